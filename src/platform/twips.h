// Screen units and colours of the window layouts: lengths in twips (15 to
// the pixel) and colours as &H00BBGGRR numbers.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QWidget;

constexpr int twipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
constexpr int tw(int twips) { return (twips >= 0 ? twips + 7 : twips - 7) / twipsPerPixel; }
inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

// &H00BBGGRR -> QColor; system colours (&H80000000 + n) map to the palette.
QColor vbColor(quint32 bgr);
// QColor -> &H00BBGGRR
quint32 toVbColor(const QColor &c);

// A widget's own colours: the background it fills itself with, and the
// colour of its text.
void setBackColour(QWidget *widget, const QColor &colour);
void setTextColour(QWidget *widget, const QColor &colour);

// "Arial" in the given size, with the usual fallbacks when it is missing.
QFont arialFont(double pointSize, bool bold = false, bool italic = false);
