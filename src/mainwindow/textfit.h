// Fitting text into the fixed widths of the window's design: a font made
// smaller, step by step, until every sample text fits.
#pragma once

#include <QFont>
#include <QStringList>

namespace mainwin {

// The font itself when every sample fits into width pixels; otherwise the
// same font at the largest size (in half points, at least 5 pt) at which
// they all do.
QFont fontToFit(const QFont &font, const QStringList &samples, int width);

// True when every sample fits into width pixels in the font.
bool textFits(const QFont &font, const QStringList &samples, int width);

}  // namespace mainwin
