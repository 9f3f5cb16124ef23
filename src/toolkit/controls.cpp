// What every control shares: colours, twip geometry and the screen's mouse
// pointer. The controls themselves live by family: pictures.cpp (picture
// slots, surfaces, picture boxes, images), lines.cpp, captions.cpp (fonts,
// caption fitting, labels, panels) and buttons.cpp (command and option
// buttons, frames, text boxes).
#include "toolkit/controls.h"
#include "toolkit/units.h"

#include <QApplication>
#include <algorithm>

namespace tk {

QColor bgr(unsigned value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// ---- TwipGeometry ----

void TwipGeometry::setTop(int t) { top_ = t; apply(); }
void TwipGeometry::setWidth(int t) { width_ = t; apply(); }
void TwipGeometry::setHeight(int t) { height_ = t; apply(); }
void TwipGeometry::moveTo(int l, int t) { left_ = l; top_ = t; apply(); }
void TwipGeometry::setGeometryTwips(int l, int t, int w, int h)
{
    left_ = l; top_ = t; width_ = w; height_ = h;
    apply();
}
void TwipGeometry::fitPixels(QSize pixels)
{
    width_ = twips(pixels.width());
    height_ = twips(pixels.height());
    apply();
}
void TwipGeometry::apply()
{
    // Inside a bordered surface the coordinates start inside the border.
    int inset = 0;
    if (const auto* s = qobject_cast<const Surface*>(self_->parentWidget()))
        inset = s->borderInset();
    self_->setGeometry(inset + px(left_), inset + px(top_), std::max(0, px(width_)), std::max(0, px(height_)));
}

// ---- screen mouse pointer ----

static int currentPointer = 0;

void setScreenMousePointer(int shape)
{
    if (shape == currentPointer)
        return;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (shape == 11)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    currentPointer = shape == 11 ? 11 : 0;
}

int screenMousePointer() { return currentPointer; }

} // namespace tk
