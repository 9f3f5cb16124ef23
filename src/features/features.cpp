// Gamble, free-spin series and jackpot wheel: the wiring of their controls.
#include "cabinet/dezeriv.h"

namespace cabinet {

// Each lambda captures this; timers call their handler on every tick, buttons on their click or
// press.
void dezeriv::wireFeatures()
{
    Timerscatters->onTimer = [this] { Timerscatters_Timer(); };
    tmrfrees->onTimer = [this] { tmrfrees_Timer(); };
    Timerrespin->onTimer = [this] { Timerrespin_Timer(); };
    takewin->onClick = [this] { takewin_Click(); };
    doublebutton->onMouseDown = [this](int b, int s, int x, int y) { doublebutton_MouseDown(b, s, x, y); };
    // The gamble opens on the press; the release handler does nothing.
    doublebutton->onMouseUp = [this](int b, int s, int x, int y) { doublebutton_MouseUp(b, s, x, y); };
    betred->onClick = [this] { betred_Click(); };
    betblack->onClick = [this] { betblack_Click(); };
    // k is captured by value, so each button keeps its own suit code 1 to 4: suit button 3 calls
    // suitbet_Click(3), the diamonds bet.
    for (int k = 1; k <= 4; ++k)
        suitbet(k)->onClick = [this, k] { suitbet_Click(k); };
    cancelbet->onClick = [this] { cancelbet_Click(); };
    tmrbell->onTimer = [this] { tmrbell_Timer(); };
    tmrdecidejackpot->onTimer = [this] { tmrdecidejackpot_Timer(); };
    tmrshowjackpot->onTimer = [this] { tmrshowjackpot_Timer(); };
}

} // namespace cabinet
