/*
 * Shrinks a font in fixed steps until every sample text fits a pixel width, measuring each
 * sample's horizontal advance.
 */
#include "textfit.h"

#include <QFontMetrics>

namespace mainwin {

bool textFits(const QFont &font, const QStringList &samples, int width)
{
    const QFontMetrics fm(font);
    for (const QString &s : samples)
        if (fm.horizontalAdvance(s) > width)
            return false;
    return true;
}

QFont fontToFit(const QFont &font, const QStringList &samples, int width)
{
    if (textFits(font, samples, width))
        return font;
    QFont f = font;
    // A font sized in pixels reports no point size, so it is stepped by whole pixels down to 7
    // instead.
    const bool inPixels = font.pointSizeF() <= 0;
    const double start = inPixels ? font.pixelSize() : font.pointSizeF();
    const double floor = inPixels ? 7 : 5;
    const double step = inPixels ? 1 : 0.5;
    // A 10 pt font tries 9.5, 9, … 5 and returns the first that fits; a font already at or below
    // the floor is returned unchanged.
    for (double size = start - step; size >= floor; size -= step) {
        if (inPixels)
            f.setPixelSize(int(size));
        else
            f.setPointSizeF(size);
        if (textFits(f, samples, width))
            return f;
    }
    return f;  // the smallest; what still does not fit is cut
}

}  // namespace mainwin
