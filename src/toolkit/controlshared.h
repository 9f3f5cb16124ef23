#pragma once
// What the control families share among themselves, not part of the
// toolkit's interface.
#include <QList>
#include <QRect>
#include <Qt>

class QWidget;

namespace tk {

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
    int s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

// The shown windows among the siblings of `self` that lie over it, in pixels
// of the parent: for a label or an image every windowed sibling, for a
// window the windowed siblings stacked above it.
QList<QRect> coveringWindows(const QWidget* self);

} // namespace tk
