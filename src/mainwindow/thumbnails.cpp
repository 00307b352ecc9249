#include "thumbnails.h"

#include "catalogue/globals.h"
#include "platform/picture.h"
#include "platform/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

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

bool MakeThumbnail(qint64 photoId, const QString &imageType)
{
    const QString thumb = ThumbFilePath(photoId);
    const QString source = ImageFilePath(photoId, imageType);
    if (thumb.isEmpty() || source.isEmpty())
        return false;
    if (QFileInfo::exists(thumb))
        return true;  // never rewritten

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
