#include "iconpaint.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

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
    p.setPen(Qt::NoPen);
    p.setBrush(kHill);
    p.drawPolygon(hill);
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

QIcon icon(const std::function<void(QPainter &)> &paint)
{
    QIcon result;
    for (int size : {16, 24, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        p.end();
        result.addPixmap(pm);
    }
    return result;
}

}  // namespace iconpaint
