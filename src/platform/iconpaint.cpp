/*
 * Provides the colours, pens and small figures that toolbar pictures share, and an icon engine
 * that turns a paint function drawn on a 16 by 16 grid into pixmaps. icon() wraps the paint
 * function in a PaintedIconEngine owned by the returned QIcon. When a size is asked for, the
 * engine paints a square pixmap, scaling the grid to that side, and keeps it in a hash keyed by
 * side and mode. Modes other than Normal are made by the application style from the Normal pixmap
 * of the same side, which is painted once and shared.
 */
#include "iconpaint.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace iconpaint {

const QColor kInk(40, 48, 64);
const QColor kPaper(252, 252, 248);
const QColor kSky(150, 200, 240);
const QColor kHill(70, 150, 70);
const QColor kBlue(40, 100, 190);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 50, 40);
const QColor kYellow(240, 200, 80);

QPen ink(qreal width, const QColor &c)
{
    QPen p(c, width);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

void landscape(QPainter &p, const QRectF &r)
{
    p.setPen(ink(0.8));
    p.setBrush(kSky);
    p.drawRect(r);
    QPolygonF hill;
    hill << QPointF(r.left(), r.bottom()) << QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45)
         << QPointF(r.left() + r.width() * 0.65, r.top() + r.height() * 0.7)
         << QPointF(r.right() - r.width() * 0.1, r.top() + r.height() * 0.5) << QPointF(r.right(), r.bottom());
    // The hill is filled without a pen so its slopes carry no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(kHill);
    p.drawPolygon(hill);
    // The frame is stroked again because the hill polygon runs along the bottom edge and would
    // otherwise cover that part of it.
    p.setPen(ink(0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void page(QPainter &p, const QRectF &r)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(r);
}

void note(QPainter &p)
{
    // In grid units: two filled heads, a stem rising from the right edge of each, and a thick beam
    // joining the stem tops.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QRectF(1.8, 10.5, 5, 3.8));
    p.drawEllipse(QRectF(9.3, 8.8, 5, 3.8));
    p.setPen(ink(1.3));
    p.drawLine(QPointF(6.3, 12.2), QPointF(6.3, 3));
    p.drawLine(QPointF(13.8, 10.5), QPointF(13.8, 1.5));
    p.setPen(ink(2.2));
    p.drawLine(QPointF(6.3, 3.2), QPointF(13.8, 1.7));
}

namespace {

// Paints its picture only when a size of it is first asked for, then keeps
// that size: most pictures of a window are not shown at once (a hidden tab's
// toolbar), and a window is built faster without them.
class PaintedIconEngine final : public QIconEngine {
public:
    explicit PaintedIconEngine(std::function<void(QPainter &)> paint) : m_paint(std::move(paint)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A painter with no device counts as ratio 1. On a 2.0 screen a 16 by 16 rect asks for a
        // 32 by 32 pixmap; marking it as ratio 2 makes drawPixmap fill the logical rect with
        // device pixels, unscaled.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // The smaller dimension is used and clamped to 1, so an empty size still yields a 1 by 1
        // pixmap rather than a null one.
        const int side = std::max(1, std::min(size.width(), size.height()));
        // Side in the high bits, mode in the low 8: side 24 in Disabled mode (1) gives 24 * 256 +
        // 1 = 6145. The state is not part of the key, so On and Off share one pixmap.
        const quint64 key = (quint64(side) << 8) | quint64(mode);
        if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
            return *it;
        // For other modes the Normal pixmap of the same side comes through this same method, so it
        // is painted and cached once.
        QPixmap pm = mode == QIcon::Normal ? picture(side) : pixmap(QSize(side, side), QIcon::Normal, QIcon::Off);
        if (mode != QIcon::Normal) {
            // Disabled, active and selected looks as the style makes them.
            if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
                QStyleOption opt;
                opt.palette = QApplication::palette();
                pm = app->style()->generatedIconPixmap(mode, pm, &opt);
            }
        }
        m_cache.insert(key, pm);
        return pm;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // Only a hint for QIcon; pixmap() paints any other side as well.
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
    }

    QString key() const override { return QStringLiteral("iconpaint"); }
    // The copy takes the paint function and the pixmaps cached so far.
    QIconEngine *clone() const override { return new PaintedIconEngine(*this); }

private:
    QPixmap picture(int side) const
    {
        QPixmap pm(side, side);
        // A new QPixmap's content is undefined, so it is cleared before the figure is painted over
        // it.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 16-unit grid onto side pixels: side 24 gives a factor of 1.5, so grid point
        // (16, 16) lands at (24, 24).
        p.scale(side / 16.0, side / 16.0);
        m_paint(p);
        // The painter is ended so the pixmap is no longer being painted on when it is returned.
        p.end();
        return pm;
    }

    std::function<void(QPainter &)> m_paint;
    QHash<quint64, QPixmap> m_cache;
};

}  // namespace

// The QIcon takes ownership of the engine and copies it through clone() as it needs.
QIcon icon(const std::function<void(QPainter &)> &paint) { return QIcon(new PaintedIconEngine(paint)); }

}  // namespace iconpaint
