#include "imagepair.h"

#include "fittedloader.h"
#include "picture.h"
#include "twips.h"

#include <QMouseEvent>
#include <QPainter>

// ---------------------------------------------------------------------------
// StretchImage

StretchImage::StretchImage(QWidget *parent) : QWidget(parent) {}

void StretchImage::setPicture(const QImage &image)
{
    m_image = image;
    update();
}

void StretchImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    // A picture decoded for this place on this screen is drawn with its own
    // pixels, one on each of the screen's.  Stretched to the place, it would
    // be resampled at a fractional ratio, where the place's device size is
    // no whole number (641 pixels are 961.5 at 1.5) and blurred all over.
    const qreal dpr = devicePixelRatio();
    if (qFuzzyCompare(m_image.devicePixelRatio(), dpr) && m_image.size() == DeviceSize(size(), dpr)) {
        p.drawImage(QPointF(0, 0), m_image);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_image);
}

void StretchImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------------------
// ImagePair

ImagePair::ImagePair(QWidget *box, int *bufferIndex)
    : m_box(box), m_index(bufferIndex), m_loader(std::make_unique<FittedLoader>())
{
    for (auto &h : m_holders) {
        h = new StretchImage(box);
        h->hide();
    }
    QObject::connect(m_loader.get(), &FittedLoader::ready, m_loader.get(),
                     [this](const FittedPicture &picture) { present(picture, m_laterFailure); });
}

ImagePair::~ImagePair() = default;

void ImagePair::setBoxTwips(int width, int height)
{
    m_boxWidth = width;
    m_boxHeight = height;
}

void ImagePair::hideBoth()
{
    m_loader->cancel();
    m_holders[0]->hide();
    m_holders[1]->hide();
}

QSize ImagePair::boxTwips() const
{
    return {m_boxWidth > 0 ? m_boxWidth : m_box->width() * twipsPerPixel,
            m_boxHeight > 0 ? m_boxHeight : m_box->height() * twipsPerPixel};
}

bool ImagePair::showFile(const QString &path, OnFailure onFailure)
{
    m_loader->cancel();  // a picture still being decoded would come too late
    const QSize box = boxTwips();
    return present(LoadFittedPicture(path, box.width(), box.height(), m_box->devicePixelRatio()), onFailure);
}

void ImagePair::showFileLater(const QString &path, OnFailure onFailure)
{
    if (path.isEmpty()) {
        showFile(path, onFailure);
        return;
    }
    m_laterFailure = onFailure;
    const QSize box = boxTwips();
    m_loader->request(path, box.width(), box.height(), m_box->devicePixelRatio());
}

bool ImagePair::present(const FittedPicture &picture, OnFailure onFailure)
{
    if (picture.image.isNull()) {
        if (onFailure == OnFailure::HideBoth)
            hideBoth();
        return false;
    }
    int &index = *m_index;
    StretchImage *h = m_holders[size_t(index & 1)];
    h->setPicture(picture.image);
    h->setGeometry(picture.place);
    h->show();
    h->raise();
    index = (index + 1) & 1;
    m_holders[size_t(index)]->hide();
    if (m_keepOnTop)
        m_keepOnTop->raise();
    return true;
}
