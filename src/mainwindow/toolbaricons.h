// The main toolbar's pictures, drawn in code.
#pragma once

#include <QIcon>

// Picture 1 to 14 of the main toolbar (see MainToolbarButtons()); an empty
// icon for any other number.
QIcon mainToolbarIcon(int picture);
