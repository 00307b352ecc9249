// The thumbnail maker behind frmMain's CreateThumbnail, and the loading of
// a picture fitted into a box that every picture box of the main window
// uses.  No window is needed: the gallery writers call it as well.
#pragma once

#include "catalogue/photofiles.h"
#include "platform/picture.h"  // LoadFittedPicture

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// A thumbnail slot, in twips.
constexpr int kThumbBoxWidth = 2535;
constexpr int kThumbBoxHeight = 1935;

// The thumbnail bitmap's size in pixels for a picture of the given pixel
// size: the picture fitted into the slot by the fit-to-box rule, in twips,
// then 15 twips to the pixel.  Invalid when the picture cannot be fitted
// (zero height) or fits to nothing.
QSize ThumbnailPixelSize(QSize picturePixels);

// Makes the thumbnail of a stored picture when it does not exist yet: the
// picture is decoded at reduced size, fitted into the slot and painted into
// a bitmap of exactly the fitted size, which is saved as <PhotoID>t.bmp.  An
// existing thumbnail is never rewritten.  A missing or unreadable picture,
// a picture of zero size, a refused image type or a file that cannot be
// written ends it silently without a file.  Returns true when the thumbnail
// exists afterwards.  Safe on any thread: one photo's thumbnail is made by
// one caller at a time, a second caller waits for it and finds it made.
bool MakeThumbnail(qint64 photoId, const QString &imageType);

// The decode and write behind MakeThumbnail, without its wait for another
// maker of the same photo or its check for an existing file.
bool WriteThumbnail(qint64 photoId, const QString &imageType);

// Puts a stand-in for WriteThumbnail in place for the thumbnails made from
// now on (an empty function puts WriteThumbnail back).  Tests use it; the
// program never calls it.
using ThumbnailWriter = std::function<bool(qint64 photoId, const QString &imageType)>;
void setThumbnailWriter(ThumbnailWriter writer);

// MakeThumbnail for several photos at once, the pictures decoded on all
// cores: the same files as one call after the other.  Returns, in the
// order given, whether each thumbnail exists afterwards.
struct ThumbnailRequest {
    qint64 photoId = 0;
    QString imageType;
};
std::vector<bool> MakeThumbnails(const std::vector<ThumbnailRequest> &photos);

