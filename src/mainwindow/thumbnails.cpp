#include "thumbnails.h"

#include "catalogue/globals.h"
#include "platform/picture.h"
#include "platform/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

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
// A stand-in for WriteThumbnail, or empty.
struct InstalledWriter {
    QMutex mutex;
    ThumbnailWriter writer;
};

InstalledWriter &installedWriter()
{
    static InstalledWriter installed;
    return installed;
}
}  // namespace

void setThumbnailWriter(ThumbnailWriter writer)
{
    InstalledWriter &w = installedWriter();
    QMutexLocker lock(&w.mutex);
    w.writer = std::move(writer);
}

bool MakeThumbnail(qint64 photoId, const QString &imageType)
{
    const QString thumb = ThumbFilePath(photoId);
    if (thumb.isEmpty())
        return false;
    const ThumbnailClaim claim(photoId);
    if (QFileInfo::exists(thumb))
        return true;  // never rewritten
    ThumbnailWriter writer;
    {
        InstalledWriter &w = installedWriter();
        QMutexLocker lock(&w.mutex);
        writer = w.writer;
    }
    return writer ? writer(photoId, imageType) : WriteThumbnail(photoId, imageType);
}

bool WriteThumbnail(qint64 photoId, const QString &imageType)
{
    const QString thumb = ThumbFilePath(photoId);
    const QString source = ImageFilePath(photoId, imageType);
    if (thumb.isEmpty() || source.isEmpty())
        return false;

    // The header gives the size; the pixels are then decoded only at the
    // size of the thumbnail (a camera JPEG is never decoded in full).
    PictureReader reader(source);
    const QSize box = ThumbnailPixelSize(reader.size());
    if (!box.isValid())
        return false;
    const QImage picture = reader.read(box);
    if (picture.isNull())
        return false;

    // Paint the fitted picture into a black box of exactly the fitted size.
    QImage canvas(box, QImage::Format_RGB32);
    if (canvas.isNull())
        return false;
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), box), picture);
    }
    return SaveBmpAtomically(canvas, thumb);
}

std::vector<bool> MakeThumbnails(const std::vector<ThumbnailRequest> &photos)
{
    std::vector<bool> made(photos.size(), false);
    // Only the missing ones cost anything; they are shared out over the
    // cores, each worker taking the next photo as it finishes one.
    std::vector<size_t> missing;
    for (size_t k = 0; k < photos.size(); ++k) {
        const QString thumb = ThumbFilePath(photos[k].photoId);
        if (!thumb.isEmpty() && QFileInfo::exists(thumb))
            made[k] = true;
        else
            missing.push_back(k);
    }
    std::vector<char> result(photos.size(), 0);  // written by the workers
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t n = next++; n < missing.size(); n = next++) {
            const ThumbnailRequest &r = photos[missing[n]];
            result[missing[n]] = MakeThumbnail(r.photoId, r.imageType) ? 1 : 0;
        }
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min(cores, missing.size()) - (missing.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (size_t t = 0; t < helpers; ++t)
            threads.emplace_back(work);
    } catch (const std::system_error &) {
        // No more threads to be had: the ones running and this one share the work.
    }
    work();
    for (std::thread &t : threads)
        t.join();
    for (size_t k : missing)
        made[k] = result[k] != 0;
    return made;
}
