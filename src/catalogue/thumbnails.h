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
// exists afterwards.  Runs on the calling thread (the folders are read from
// the globals here); ThumbnailQueue makes thumbnails on the workers.
bool MakeThumbnail(qint64 photoId, const QString &imageType);

// Decodes a thumbnail's picture from its open reader at the given size.
using ThumbnailDecoder = std::function<QImage(qint64 photoId, PictureReader &reader, QSize size)>;

// One thumbnail to make, with everything it needs: a maker on a worker
// thread reads nothing else.
struct ThumbnailJob {
    qint64 photoId = 0;
    QString picture;          // the stored picture; empty when refused
    QString thumbnail;        // where its thumbnail goes; empty when unset
    ThumbnailDecoder decode;  // empty: PictureReader::read
};

// The job for a photo, from the catalogue's folders (the globals) and the
// stand-in decoder, if any: made on the requesting thread.
ThumbnailJob ThumbnailJobFor(qint64 photoId, const QString &imageType);

// Makes the job's thumbnail, on any thread, by a rule that leaves no
// thumbnail of a picture that is no longer in place, whatever another
// program does meanwhile and without waiting for anyone: the maker notes
// which file it reads (FileIdentity of the open picture), writes the
// thumbnail under a temporary name and renames it into place (never over a
// file there), then looks at the picture's path again; when the picture is
// gone or another file, or changed, it removes the thumbnail it placed
// (only that very file).  Whoever replaces or deletes a picture removes its
// thumbnail after the picture: a store renames the new picture into place
// first, a delete unlinks the picture first, change tracking removes the
// thumbnail once it found the picture changed.  So a thumbnail left in
// place was made from the picture now in place.  Returns MakeThumbnail's
// answer.
bool MakeThumbnailFile(const ThumbnailJob &job);

// Puts a stand-in decoder in place for the thumbnails asked for from now
// on (an empty function puts the real decode back).  Tests use it; the
// program never calls it.
void setThumbnailDecoder(ThumbnailDecoder decoder);

// A thumbnail asked for: the photo and the image type of its picture.
struct ThumbnailRequest {
    qint64 photoId = 0;
    QString imageType;
};
