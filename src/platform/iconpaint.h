// Toolbar pictures drawn in code: the colours, pens and small figures the
// pictures share, and the rendering of one picture at the sizes a toolbar
// asks for.  Pictures are drawn on a 16 by 16 grid.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPen>
#include <QRectF>

#include <functional>

class QPainter;

namespace iconpaint {

extern const QColor kInk;
extern const QColor kPaper;
extern const QColor kSky;
extern const QColor kHill;
extern const QColor kBlue;
extern const QColor kGreen;
extern const QColor kRed;
extern const QColor kYellow;

// A round-jointed pen.
QPen ink(qreal width = 1.0, const QColor &c = kInk);
// A small landscape picture in the rectangle.
void landscape(QPainter &p, const QRectF &r);
// A sheet of paper.
void page(QPainter &p, const QRectF &r);
// A quaver, filling the grid.
void note(QPainter &p);

// The picture as an icon, painted (antialiased, on a transparent ground)
// at each size the first time that size is asked for.
QIcon icon(const std::function<void(QPainter &)> &paint);

}  // namespace iconpaint
