#pragma once
// The screen's display mode through XRandR. Only X11 offers a mode switch;
// on every other windowing system change() refuses and restore() does
// nothing.
#include "platform/services.h"

#include <QSize>

struct _XDisplay;

namespace platform {

class RealDisplayMode : public DisplayMode {
public:
    RealDisplayMode() = default;
    ~RealDisplayMode() override;
    RealDisplayMode(const RealDisplayMode&) = delete;
    RealDisplayMode& operator=(const RealDisplayMode&) = delete;

    // Switches the screen to a size of exactly width x height that it
    // offers; false when there is none or the switch is refused. The mode
    // in force before the first switch is remembered for restore().
    bool change(int width, int height) override;
    void restore() override;
    bool switched() const override { return isSwitched; }

    // Whether the screen's mode can be switched here (X11 with RandR).
    bool available();
    // The screen's size in pixels as the display server has it now; an
    // invalid size when the mode cannot be read.
    QSize currentSize();

private:
    _XDisplay* display();

    _XDisplay* ownDisplay = nullptr;   // opened when Qt's own is not reachable
    bool isSwitched = false;
    // The mode in force before the first switch (unrotated size).
    int savedWidth = 0;
    int savedHeight = 0;
    int savedRotation = 0;
    short savedRate = 0;
};

} // namespace platform
