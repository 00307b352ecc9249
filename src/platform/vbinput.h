// Mouse buttons and modifier keys as the event procedures take them: the
// Button argument (1 left, 2 right, 4 middle) and the Shift argument (1
// Shift, 2 Ctrl, 4 Alt, added together).
#pragma once

#include <Qt>

inline int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

inline int vbShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
