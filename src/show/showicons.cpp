// The show toolbars' pictures, drawn in code.
#include "show/showwidgets.h"

#include "platform/iconpaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

using namespace iconpaint;

// The green of both play triangles; the other fill colours come from iconpaint.
const QColor kPlay(40, 150, 60);

void triangle(QPainter &p, QPointF a, QPointF b, QPointF c, const QColor &fill)
{
    QPolygonF t;
    t << a << b << c;
    p.setPen(ink(0.8));
    p.setBrush(fill);
    p.drawPolygon(t);
}

void bar(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(ink(0.8));
    p.setBrush(fill);
    p.drawRect(r);
}

// The two strokes run 2.2 back along dir and 1.8 to either side along n, which is dir turned a
// quarter turn. For example, tip (11,8) and dir (1,0) give n (0,1) and stroke ends (8.8,9.8) and
// (8.8,6.2). These lengths hold only when dir has length 1.
void arrowHead(QPainter &p, QPointF tip, QPointF dir)
{
    const QPointF n(-dir.y(), dir.x());
    p.drawLine(tip, tip - dir * 2.2 + n * 1.8);
    p.drawLine(tip, tip - dir * 2.2 - n * 1.8);
}

// n is a picture number from the button table; numbers without a case draw nothing, leaving the
// icon blank.
void paintShowPicture(QPainter &p, int n)
{
    switch (n) {
    case 1:  // play backward
        // Backward and forward are mirror images: the point sits at x 3 here and at x 13 for play
        // forward, with the same base height of 2.5 to 13.5.
        triangle(p, QPointF(3, 8), QPointF(13, 2.5), QPointF(13, 13.5), kPlay);
        break;
    case 2:  // stop
        bar(p, QRectF(3, 3, 10, 10), kRed);
        break;
    case 3:  // play forward
        triangle(p, QPointF(13, 8), QPointF(3, 2.5), QPointF(3, 13.5), kPlay);
        break;
    case 4:  // step backward
        // The step pictures pair a bar with a triangle; the bar is on the side the step moves
        // toward.
        bar(p, QRectF(2.5, 3, 2, 10), kBlue);
        triangle(p, QPointF(5, 8), QPointF(13.5, 3), QPointF(13.5, 13), kBlue);
        break;
    case 5:  // pause
        bar(p, QRectF(3.5, 3, 3, 10), kYellow);
        bar(p, QRectF(9.5, 3, 3, 10), kYellow);
        break;
    case 6:  // step forward
        triangle(p, QPointF(11, 8), QPointF(2.5, 3), QPointF(2.5, 13), kBlue);
        bar(p, QRectF(11.5, 3, 2, 10), kBlue);
        break;
    case 7: {  // play once: an arrow up to a bar
        p.setPen(ink(1.6, kBlue));
        p.drawLine(QPointF(2, 8), QPointF(11, 8));
        arrowHead(p, QPointF(11, 8), QPointF(1, 0));
        p.setPen(ink(1.6));
        p.drawLine(QPointF(13.5, 3), QPointF(13.5, 13));
        break;
    }
    case 8: {  // play repeat: a circling arrow
        p.setPen(ink(1.6, kBlue));
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        // The circle has centre (8,8) and radius 5.5. The path starts at 60 degrees and sweeps
        // 300, leaving a gap between 0 and 60 degrees.
        arc.arcMoveTo(QRectF(2.5, 2.5, 11, 11), 60);
        arc.arcTo(QRectF(2.5, 2.5, 11, 11), 60, 300);
        p.drawPath(arc);
        // The arrow's tip is the arc's start point: 8 + 5.5·cos 60° = 10.75 and 8 − 5.5·sin 60° ≈
        // 3.24.
        arrowHead(p, QPointF(10.75, 3.24), QPointF(-0.6, -0.8));
        break;
    }
    case 9: {  // full screen: a screen with arrows to its corners
        p.setPen(ink());
        p.setBrush(QColor(30, 30, 40));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(ink(1.2, Qt::white));
        p.drawLine(QPointF(5.5, 6), QPointF(3.5, 4.5));
        p.drawLine(QPointF(10.5, 6), QPointF(12.5, 4.5));
        p.drawLine(QPointF(5.5, 10), QPointF(3.5, 11.5));
        p.drawLine(QPointF(10.5, 10), QPointF(12.5, 11.5));
        break;
    }
    case 10:  // music on
        note(p);
        break;
    case 11:  // music off: the note struck through
        note(p);
        p.setPen(ink(1.8, kRed));
        p.drawLine(QPointF(1.5, 1.5), QPointF(14.5, 14.5));
        break;
    case 12: {  // setup music: the note on a sheet
        page(p, QRectF(1.5, 1.5, 13, 13));
        p.save();
        // Translating by 3 and scaling by 0.62 shrinks the note so that it sits inside the page
        // drawn above. save and restore keep this transform from reaching later drawing.
        p.translate(3, 3);
        p.scale(0.62, 0.62);
        note(p);
        p.restore();
        break;
    }
    default:
        break;
    }
}

}  // namespace

QIcon showToolbarIcon(int picture)
{
    // Numbers outside 1 to 12 give a null QIcon rather than a blank painted one.
    if (picture < 1 || picture > 12)
        return QIcon();
    // picture is captured by value, so the painting callback does not depend on this call's frame.
    return iconpaint::icon([picture](QPainter &p) { paintShowPicture(p, picture); });
}
