// Where a photo's stored picture and its thumbnail live in the catalogue.
#pragma once

#include <QString>

// True when an image type may be used in a file name: 1 to 3 ASCII letters
// or digits.  Anything else (a dot, a separator, "..") is refused.
bool IsSafeImageType(const QString &imageType);

// <gImagesDir><PhotoID>.<ImageType>; empty when the image type is refused or
// the image folder is not set.
QString ImageFilePath(qint64 photoId, const QString &imageType);

// <gThumbsDir><PhotoID>t.bmp; empty when the thumbnail folder is not set.
QString ThumbFilePath(qint64 photoId);
