#include "photofiles.h"

#include "globals.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>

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
    return QDir(gImagesDir).filePath(QString::number(photoId) + QLatin1Char('.') + imageType);
}

QString ThumbFilePath(qint64 photoId)
{
    if (gThumbsDir.isEmpty())
        return {};
    return QDir(gThumbsDir).filePath(QString::number(photoId) + QStringLiteral("t.bmp"));
}

namespace {
struct ClaimedThumbnails {
    QMutex mutex;
    QWaitCondition released;
    QSet<qint64> photos;
};

ClaimedThumbnails &claimed()
{
    static ClaimedThumbnails state;
    return state;
}
}  // namespace

ThumbnailClaim::ThumbnailClaim(qint64 photoId) : m_id(photoId)
{
    ClaimedThumbnails &s = claimed();
    QMutexLocker lock(&s.mutex);
    while (s.photos.contains(m_id))
        s.released.wait(&s.mutex);
    s.photos.insert(m_id);
}

ThumbnailClaim::~ThumbnailClaim()
{
    ClaimedThumbnails &s = claimed();
    QMutexLocker lock(&s.mutex);
    s.photos.remove(m_id);
    s.released.wakeAll();
}
