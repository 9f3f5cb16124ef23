// Start-up of the main window.
#include "cabinet/dezeriv.h"
#include "platform/exitsignals.h"

namespace cabinet {

void dezeriv::Form_Load()
{
    // Top-left of the screen, then shown.
    moveTwips(0, 0);
    show();
    if (startupStep)
        startupStep("shown");

    loadsoundbank();
    if (startupStep)
        startupStep("sound bank");

    // A termination request that came before the record is read ends the
    // game without reading or writing it.
    if (platform::exitRequested())
        return;
    // Slot 1 is always current at start-up.
    playerslot = QStringLiteral("1");
    loadplayer(1);
    recordread = true;
    if (startupStep)
        startupStep("player record");

    setCaption(QStringLiteral("Current Player       ") + shownname(currentplayer));
    writemeters();
    tk::setScreenMousePointer(0);

    if (machinepay == 0)
        machinepay = 4;
    if (reelspeed < 1)
        reelspeed = 1;

    linesplayed = 25;
    coinsperline = 1;

    // Payline tabs: all lit and disabled; the unplayed ones grey; tab 26
    // repeats line 1 on the right.
    for (lineloop = 1; lineloop <= 25; ++lineloop) {
        lin(lineloop)->setPicture(linepics(lineloop));
        lin(lineloop)->setEnabled(false);
    }
    lineloop = 0;
    for (lineloop = linesplayed + 1; lineloop <= 25; ++lineloop)
        lin(lineloop)->setPicture(linepics(lineloop + 25));
    lin(26)->setPicture(linepics(1));

    playsound(sndtune);

    for (int k = 1; k <= 15; ++k)
        flasher(k)->setPicture(ImageList2(6));
}

} // namespace cabinet
