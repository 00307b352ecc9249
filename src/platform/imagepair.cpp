/*
 * Implements StretchImage, which draws its image pixel for pixel or scaled to its rectangle, and
 * ImagePair, which alternates two StretchImage holders in a box and feeds them pictures decoded
 * either on the spot or through one FittedLoader. m_decoding records whether the loader's request
 * is for the screen or for a picture decoded ahead; a decode ahead asked for while a screen
 * picture is pending waits in m_aheadNext and starts from pictureReady. Every picture reaches the
 * screen through present, which fills the holder chosen by the shared index, shows and raises it,
 * then moves the index on and hides the other holder.
 */
#include "imagepair.h"

#include "fittedloader.h"
#include "picture.h"
#include "twips.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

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
    // Only an image that carries the widget's ratio and exactly the widget's device size, as
    // DeviceSize computes it, is drawn unscaled; any other image is smoothly scaled to the
    // widget's rectangle.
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
    // The base handler runs for every button, after the signal.
    QWidget::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------------------
// ImagePair

struct ImagePair::Ahead {
    // Path, box and ratio are what the picture was decoded for; showFileAhead requires all three
    // to match.
    QString path;
    QSize box;  // twips
    qreal dpr = 0;
    // False while the decode is in flight; pictureReady sets it together with picture.
    bool ready = false;
    FittedPicture picture;
};

ImagePair::ImagePair(QWidget *box, int *bufferIndex)
    : m_box(box), m_index(bufferIndex), m_loader(std::make_unique<FittedLoader>())
{
    // Both holders are children of the box and start hidden; only present shows one.
    for (auto &h : m_holders) {
        h = new StretchImage(box);
        h->hide();
    }
    // The connection ends with the loader, which this ImagePair owns, so the captured this is not
    // reached after destruction.
    QObject::connect(m_loader.get(), &FittedLoader::ready, m_loader.get(),
                     [this](const FittedPicture &picture) { pictureReady(picture); });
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
    m_decoding = Decoding::Nothing;
    dropAhead();
    m_holders[0]->hide();
    m_holders[1]->hide();
}

QSize ImagePair::boxTwips() const
{
    // A width or height left at 0 comes from the box: 400 pixels at the header's 15 twips per
    // pixel give 6000 twips.
    return {m_boxWidth > 0 ? m_boxWidth : m_box->width() * twipsPerPixel,
            m_boxHeight > 0 ? m_boxHeight : m_box->height() * twipsPerPixel};
}

bool ImagePair::showFile(const QString &path, OnFailure onFailure)
{
    m_loader->cancel();  // a picture still being decoded would come too late
    m_decoding = Decoding::Nothing;
    dropAhead();
    const QSize box = boxTwips();
    // Decoded here on the window's thread; present applies onFailure when the image is null.
    return present(LoadFittedPicture(path, box.width(), box.height(), m_box->devicePixelRatio()), onFailure);
}

void ImagePair::showFileLater(const QString &path, OnFailure onFailure)
{
    // An empty path goes through showFile, so it fails at once and also cancels any loader
    // request.
    if (path.isEmpty()) {
        showFile(path, onFailure);
        return;
    }
    dropAhead();
    m_laterFailure = onFailure;
    // Marks the request so pictureReady presents it, with the failure rule saved just above.
    m_decoding = Decoding::ForScreen;
    const QSize box = boxTwips();
    m_loader->request(path, box.width(), box.height(), m_box->devicePixelRatio());
}

void ImagePair::decodeAhead(const QString &path)
{
    dropAhead();
    if (path.isEmpty())
        return;
    // One decode at a time: the picture due on the screen first.
    if (m_decoding == Decoding::ForScreen)
        m_aheadNext = path;
    else
        requestAhead(path);
}

void ImagePair::showFileAhead(const QString &path, OnFailure onFailure)
{
    // The ratio is compared exactly. A box resized or moved to another screen since decodeAhead
    // falls through to showFileLater, which drops the old decode.
    if (m_ahead && m_ahead->path == path && m_ahead->box == boxTwips() && m_ahead->dpr == m_box->devicePixelRatio()) {
        if (m_ahead->ready) {
            // Moved out first, because reset destroys the Ahead that holds it.
            const FittedPicture picture = std::move(m_ahead->picture);
            m_ahead.reset();
            present(picture, onFailure);
            return;
        }
        // Still being decoded: it goes on the screen when it is ready.
        m_ahead.reset();
        m_laterFailure = onFailure;
        m_decoding = Decoding::ForScreen;
        return;
    }
    showFileLater(path, onFailure);
}

void ImagePair::requestAhead(const QString &path)
{
    const QSize box = boxTwips();
    const qreal dpr = m_box->devicePixelRatio();
    m_ahead = std::make_unique<Ahead>(Ahead{path, box, dpr, false, {}});
    m_decoding = Decoding::Ahead;
    m_loader->request(path, box.width(), box.height(), dpr);
}

void ImagePair::dropAhead()
{
    m_aheadNext.clear();
    if (!m_ahead)
        return;
    // The loader is cancelled only when its request is the ahead one; a decode for the screen goes
    // on, and only m_aheadNext is forgotten.
    if (m_decoding == Decoding::Ahead) {
        m_loader->cancel();
        m_decoding = Decoding::Nothing;
    }
    m_ahead.reset();
}

void ImagePair::pictureReady(const FittedPicture &picture)
{
    // Reset before acting, so the requestAhead below can set Ahead again.
    const Decoding was = std::exchange(m_decoding, Decoding::Nothing);
    if (was == Decoding::Ahead) {
        if (m_ahead) {
            m_ahead->picture = picture;
            m_ahead->ready = true;
        }
        return;
    }
    // A screen result, including one taken over by showFileAhead, is shown under the failure rule
    // saved when it was requested.
    present(picture, m_laterFailure);
    // The decode ahead deferred by decodeAhead starts now that the loader is free.
    if (!m_aheadNext.isEmpty())
        requestAhead(std::exchange(m_aheadNext, QString()));
}

bool ImagePair::present(const FittedPicture &picture, OnFailure onFailure)
{
    // On failure the index is not moved; with KeepShown the screen is left as it was.
    if (picture.image.isNull()) {
        if (onFailure == OnFailure::HideBoth)
            hideBoth();
        return false;
    }
    int &index = *m_index;
    // Masking with 1 maps any index onto a holder: index 3 picks holder 1, then the index becomes
    // 0 and holder 0 is hidden.
    StretchImage *h = m_holders[size_t(index & 1)];
    h->setPicture(picture.image);
    h->setGeometry(picture.place);
    h->show();
    // Shown and raised before the other holder is hidden, so the box never stands empty between
    // two pictures.
    h->raise();
    index = (index + 1) & 1;
    m_holders[size_t(index)]->hide();
    // Raising the holder put it above this widget, so the widget is raised again.
    if (m_keepOnTop)
        m_keepOnTop->raise();
    return true;
}
