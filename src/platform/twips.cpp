/*
 * Converts colour numbers in the &H00BBGGRR form to QColor and back, builds an Arial font with
 * fallback families, and sets a widget's own background or text colour through its palette.
 * vbColor and toVbColor are not exact inverses, because system colours come back as plain RGB.
 */
#include "twips.h"

#include <QApplication>
#include <QWidget>
#include <QPalette>

QColor vbColor(quint32 v)
{
    // When the top bit is set, the low byte picks a palette role. For example, 0x80000008 gives
    // the palette's Text colour.
    if (v & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFF) {
        case 0x05: return pal.color(QPalette::Base);           // window background
        case 0x08: return pal.color(QPalette::Text);           // window text
        case 0x0D: return pal.color(QPalette::Highlight);      // highlight
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);         // button face
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
        // Any other system index, including ones not listed, falls back to the window colour.
        default: return pal.color(QPalette::Window);
        }
    }
    // Red is the low byte. For example, 0x000080FF gives red 255, green 128, blue 0.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

quint32 toVbColor(const QColor &c)
{
    // The top byte stays zero and alpha is dropped, so a palette colour from vbColor comes back as
    // an ordinary RGB number.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QFont arialFont(double pointSize, bool bold, bool italic)
{
    QFont f(QStringLiteral("Arial"));
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Sans Serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void setBackColour(QWidget *widget, const QColor &colour)
{
    // Without auto-fill the widget does not paint its Window role, and the new colour would not
    // show.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}
