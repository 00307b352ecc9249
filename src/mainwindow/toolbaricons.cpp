/*
 * Paints the fourteen main-toolbar pictures as vector drawings. mainToolbarIcon checks the picture
 * number and hands iconpaint::icon a callback that runs paintPicture. paintPicture builds each
 * picture from the shared iconpaint helpers (page, landscape, note, ink and the palette colours)
 * plus its own shapes, with coordinates between about 1 and 15.5.
 */
#include "mainwindow/toolbaricons.h"

#include "platform/iconpaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

using namespace iconpaint;

// Landscapes are the pictures of the catalogue's photos.
void picture(QPainter &p, const QRectF &r) { landscape(p, r); }

void paintPicture(QPainter &p, int n)
{
    switch (n) {
    case 1: {  // Data view: a table
        page(p, QRectF(1.5, 2.5, 13, 11));
        // The blue band across the top is the header row. The two horizontal and two vertical
        // lines below it split the body into cells.
        p.fillRect(QRectF(2, 3, 12, 2.5), kBlue);
        p.setPen(ink(0.7));
        for (qreal y : {8.0, 10.5})
            p.drawLine(QPointF(2, y), QPointF(14, y));
        for (qreal x : {6.0, 10.0})
            p.drawLine(QPointF(x, 5.5), QPointF(x, 13.5));
        break;
    }
    case 2:  // Image view: four pictures
        picture(p, QRectF(1.5, 1.5, 5.5, 5.5));
        picture(p, QRectF(9, 1.5, 5.5, 5.5));
        picture(p, QRectF(1.5, 9, 5.5, 5.5));
        picture(p, QRectF(9, 9, 5.5, 5.5));
        break;
    case 3: {  // Form view: one record with its picture
        page(p, QRectF(1.5, 1.5, 13, 13));
        picture(p, QRectF(3, 3, 5, 5));
        p.setPen(ink(1.0, kBlue));
        p.drawLine(QPointF(9.5, 4), QPointF(13, 4));
        p.drawLine(QPointF(9.5, 6.5), QPointF(13, 6.5));
        for (qreal y : {10.0, 12.5})
            p.drawLine(QPointF(3, y), QPointF(13, y));
        break;
    }
    case 4: {  // Add new: a picture with a plus
        picture(p, QRectF(1.5, 1.5, 11, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        // The green disc is 7.5 across from (8, 8), so its centre is (11.75, 11.75). Both white
        // strokes of the plus cross there and reach 1.95 either side.
        p.drawEllipse(QRectF(8, 8, 7.5, 7.5));
        p.setPen(ink(1.6, Qt::white));
        p.drawLine(QPointF(11.75, 9.8), QPointF(11.75, 13.7));
        p.drawLine(QPointF(9.8, 11.75), QPointF(13.7, 11.75));
        break;
    }
    case 5: {  // Image play: a screen with a play mark
        p.setPen(ink());
        p.setBrush(QColor(30, 30, 40));
        // The dark rounded rectangle is the screen; the short vertical line and the horizontal
        // line beneath it form its stand.
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9.5), 1, 1);
        p.drawLine(QPointF(8, 12), QPointF(8, 14));
        p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
        QPolygonF tri;
        tri << QPointF(6.2, 4.5) << QPointF(11, 7.25) << QPointF(6.2, 10);
        // The pen is dropped before the green fill so the play triangle has no outline.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 210, 90));
        p.drawPolygon(tri);
        break;
    }
    case 6: {  // Exit: a door and an arrow out
        p.setPen(ink());
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setBrush(kYellow);
        p.drawEllipse(QRectF(7, 7.5, 1.4, 1.4));
        p.setPen(ink(1.8, kRed));
        // The red shaft runs from the door's edge to (14.5, 8), where both head strokes end.
        p.drawLine(QPointF(8.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
        break;
    }
    case 7: {  // Query: a funnel
        QPolygonF funnel;
        funnel << QPointF(1.5, 2) << QPointF(14.5, 2) << QPointF(9.5, 8) << QPointF(9.5, 14)
               << QPointF(6.5, 12.5) << QPointF(6.5, 8);
        p.setPen(ink());
        p.setBrush(QColor(240, 170, 60));
        p.drawPolygon(funnel);
        p.setPen(ink(0.8, QColor(255, 230, 170)));
        p.drawLine(QPointF(3.5, 3.3), QPointF(12.5, 3.3));
        break;
    }
    case 8: {  // Find: a magnifier
        p.setPen(ink(1.3));
        p.setBrush(QColor(210, 235, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 8.5, 8.5));
        p.setPen(ink(2.6, QColor(110, 70, 40)));
        p.drawLine(QPointF(9.3, 9.3), QPointF(14, 14));
        break;
    }
    case 9: {  // Get photos: a folder and an arrow down into it
        p.setPen(ink());
        p.setBrush(kYellow);
        QPainterPath folder;
        // The folder outline rises to a tab on the left: the top edge steps from y 6.5 up to 5.5
        // between x 7 and 6.
        folder.moveTo(1.5, 5.5);
        folder.lineTo(1.5, 14.5);
        folder.lineTo(14.5, 14.5);
        folder.lineTo(14.5, 6.5);
        folder.lineTo(7, 6.5);
        folder.lineTo(6, 5.5);
        folder.closeSubpath();
        p.drawPath(folder);
        p.setPen(ink(1.8, kBlue));
        // The arrow's shaft and both head strokes meet at (8, 11.5), inside the folder.
        p.drawLine(QPointF(8, 1.2), QPointF(8, 11.5));
        p.drawLine(QPointF(5.2, 8.7), QPointF(8, 11.5));
        p.drawLine(QPointF(10.8, 8.7), QPointF(8, 11.5));
        break;
    }
    case 10: {  // E-mail: an envelope
        p.setPen(ink());
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 3.5, 13, 9.5));
        // The two flap lines meet at (8, 9), in the envelope's middle.
        p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
        p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
        break;
    }
    case 11: {  // Web: a globe
        p.setPen(ink());
        p.setBrush(QColor(90, 160, 230));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(ink(0.8, Qt::white));
        // With the brush cleared, the narrow ellipse is drawn as a meridian outline and does not
        // cover the globe's middle with blue fill.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
        p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
        break;
    }
    case 12: {  // Photo list: a page of rows
        page(p, QRectF(2.5, 1.5, 11, 13));
        for (qreal y : {4.5, 7.5, 10.5}) {
            p.fillRect(QRectF(4, y - 0.9, 1.8, 1.8), kBlue);
            p.setPen(ink(1.0));
            p.drawLine(QPointF(7, y), QPointF(12, y));
        }
        break;
    }
    case 13:  // Photo gallery: a page of pictures
        page(p, QRectF(1.5, 1.5, 13, 13));
        // Four 4.5-unit pictures on a 5.5 grid leave 1 unit between them; they start at 3 and 8.5
        // on each axis.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                picture(p, QRectF(3 + c * 5.5, 3 + r * 5.5, 4.5, 4.5));
        break;
    case 14:  // Setup music: a note
        note(p);
        break;
    default:
        break;
    }
}

}  // namespace

QIcon mainToolbarIcon(int picture)
{
    // Numbers outside 1 to 14 give a null QIcon and paint nothing.
    if (picture < 1 || picture > 14)
        return QIcon();
    // The number is captured by value, so the callback has its own copy whenever iconpaint::icon
    // calls it.
    return iconpaint::icon([picture](QPainter &p) { paintPicture(p, picture); });
}
