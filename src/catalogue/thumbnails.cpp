#include "catalogue/thumbnails.h"

#include "catalogue/globals.h"
#include "platform/picture.h"
#include "platform/twips.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <unistd.h>

QSize ThumbnailPixelSize(QSize picturePixels)
{
    if (!picturePixels.isValid())
        return {};
    const QSizeF twips = PictureTwips(picturePixels);
    const FitRect fit = FitSize(twips.width(), twips.height(), kThumbBoxWidth, kThumbBoxHeight);
    if (!fit.ok || fit.width <= 0 || fit.height <= 0)
        return {};
    // A sliver of a picture still gets one pixel, so the bitmap holds it.
    return QSize(qMax(1, tw(fit.width)), qMax(1, tw(fit.height)));
}

namespace {
// A stand-in for the decode, or empty.
struct InstalledDecoder {
    QMutex mutex;
    ThumbnailDecoder decoder;
};

InstalledDecoder &installedDecoder()
{
    static InstalledDecoder installed;
    return installed;
}

// The thumbnail of a picture: fitted into the slot and painted into a
// black box of exactly the fitted size; null when it cannot be made.
QImage paintThumbnail(qint64 photoId, PictureReader &reader, const ThumbnailDecoder &decode)
{
    // The header gives the size; the pixels are then decoded only at the
    // size of the thumbnail (a camera JPEG is never decoded in full).
    const QSize box = ThumbnailPixelSize(reader.size());
    if (!box.isValid())
        return {};
    const QImage picture = decode ? decode(photoId, reader, box) : reader.read(box);
    if (picture.isNull())
        return {};
    QImage canvas(box, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), box), picture);
    }
    return canvas;
}
}  // namespace

void setThumbnailDecoder(ThumbnailDecoder decoder)
{
    InstalledDecoder &d = installedDecoder();
    QMutexLocker lock(&d.mutex);
    d.decoder = std::move(decoder);
}

ThumbnailJob ThumbnailJobFor(qint64 photoId, const QString &imageType)
{
    ThumbnailJob job{photoId, ImageFilePath(photoId, imageType), ThumbFilePath(photoId), {}};
    InstalledDecoder &d = installedDecoder();
    QMutexLocker lock(&d.mutex);
    job.decode = d.decoder;
    return job;
}

bool MakeThumbnail(qint64 photoId, const QString &imageType)
{
    return MakeThumbnailFile(ThumbnailJobFor(photoId, imageType));
}

bool MakeThumbnailFile(const ThumbnailJob &job)
{
    if (job.thumbnail.isEmpty() || job.picture.isEmpty())
        return false;
    if (QFileInfo::exists(job.thumbnail))
        return true;  // never rewritten

    PictureReader reader(job.picture);
    const FileIdentity read = reader.identity();  // the file decoded, whatever its name holds later
    if (!read.valid)
        return false;
    const QImage thumbnail = paintThumbnail(job.photoId, reader, job.decode);
    if (thumbnail.isNull())
        return false;
    FileIdentity placed;
    if (!SaveBmpAtomically(thumbnail, job.thumbnail, &placed))
        return QFileInfo::exists(job.thumbnail);  // another maker's came first

    // Placed: is the picture still the one read?  When it was deleted or
    // replaced meanwhile (or written to), this thumbnail goes again, unless
    // the file at its name is no longer the one placed here.
    if (FileIdentity::ofPath(job.picture) == read)
        return true;
    if (FileIdentity::ofPath(job.thumbnail).sameFile(placed))
        ::unlink(QFile::encodeName(job.thumbnail).constData());
    return false;
}
