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

// Holds a photo's thumbnail file while it is made or removed: thumbnails are
// made on worker threads, and a second holder of the same photo, on any
// thread, waits until the first lets go (a thumbnail is never made twice at
// once, nor removed half made, to be written again after its photo changed
// or was deleted).
class ThumbnailClaim {
public:
    explicit ThumbnailClaim(qint64 photoId);
    ~ThumbnailClaim();
    ThumbnailClaim(const ThumbnailClaim &) = delete;
    ThumbnailClaim &operator=(const ThumbnailClaim &) = delete;

private:
    qint64 m_id;
};
