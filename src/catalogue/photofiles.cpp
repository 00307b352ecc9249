/*
 * Builds the paths of a photo's stored picture and its thumbnail from the folder globals and the
 * PhotoID. IsSafeImageType guards ImageFilePath, so that no image type can lead the path out of
 * the images folder.
 */
#include "photofiles.h"

#include "globals.h"

#include <QDir>

bool IsSafeImageType(const QString &imageType)
{
    if (imageType.isEmpty() || imageType.size() > 3)
        return false;
    for (const QChar c : imageType) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!ok)
            return false;
    }
    return true;
}

QString ImageFilePath(qint64 photoId, const QString &imageType)
{
    if (gImagesDir.isEmpty() || !IsSafeImageType(imageType))
        return {};
    // Example: photo 42 of type "jpg" gives 42.jpg in the images folder.
    return QDir(gImagesDir).filePath(QString::number(photoId) + QLatin1Char('.') + imageType);
}

QString ThumbFilePath(qint64 photoId)
{
    if (gThumbsDir.isEmpty())
        return {};
    return QDir(gThumbsDir).filePath(QString::number(photoId) + QStringLiteral("t.bmp"));
}
