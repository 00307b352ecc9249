// The thumbnail maker behind frmMain's CreateThumbnail, and the paths of
// stored pictures and thumbnails.  No window is needed: the gallery writers
// call it as well.
#pragma once

#include <QSize>
#include <QString>

// A thumbnail slot, in twips.
constexpr int kThumbBoxWidth = 2535;
constexpr int kThumbBoxHeight = 1935;

// True when an image type may be used in a file name: 1 to 3 ASCII letters
// or digits.  Anything else (a dot, a separator, "..") is refused.
bool IsSafeImageType(const QString &imageType);

// <gImagesDir><PhotoID>.<ImageType>; empty when the image type is refused or
// the image folder is not set.
QString ImageFilePath(qint64 photoId, const QString &imageType);

// <gThumbsDir><PhotoID>t.bmp; empty when the thumbnail folder is not set.
QString ThumbFilePath(qint64 photoId);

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
// exists afterwards.
bool MakeThumbnail(qint64 photoId, const QString &imageType);
