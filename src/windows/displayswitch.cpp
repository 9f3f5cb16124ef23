// The screen-size buttons of the options window: switch the screen to
// 800 x 600, or put back the mode that was in force before the switch.
#include "cabinet/dezeriv.h"
#include "toolkit/runtime.h"
#include "windows/vantrosoptions.h"

#include <QPointer>
#include <QScreen>

namespace windows {

void vantrosoptions::cmdlargescreen_Click()
{
    QSize size;
    if (screenSize)
        size = screenSize();
    else if (QScreen* screen = main.screen())
        size = screen->size();
    QPointer<vantrosoptions> self(this);
    if (size != QSize(800, 600)) {
        // A refused switch goes unnoticed, as the platform leaves it.
        if (platform::DisplayMode* display = main.services().display)
            display->change(800, 600);
        main.moveTwips(0, 0);
    } else {
        const int answer = tk::msgbox(QStringLiteral("Already 800 X 600 resolution !!\r"), tk::vbInformation,
                                      QStringLiteral("Slots_dezeriv"));
        // The game ended while the box was open: the window is not closed
        // (its close would write the record again).
        if (answer == tk::vbEnded || !self)
            return;
    }
    unload();
}

void vantrosoptions::cmdorigonal_Click()
{
    // Only a switch made by this program is undone; without one the screen
    // stays as it is.
    if (platform::DisplayMode* display = main.services().display)
        display->restore();
    main.moveTwips(0, 0);
    unload();
}

} // namespace windows
