// Gamble, free-spin series and jackpot wheel: the wiring of their controls,
// and the jackpot wheel's ticks.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

namespace cabinet {

void dezeriv::wireFeatures()
{
    Timerscatters->onTimer = [this] { Timerscatters_Timer(); };
    tmrfrees->onTimer = [this] { tmrfrees_Timer(); };
    Timerrespin->onTimer = [this] { Timerrespin_Timer(); };
    takewin->onClick = [this] { takewin_Click(); };
}

void dezeriv::paywheelprize()
{
    if (tk::add(bank, wheelprize))
        wheelprize = 0;
}

// The jackpot wheel's bell show, ball run and prize show are not part of this
// build yet: their timers are never wired, and their ticks do nothing.
void dezeriv::tmrbell_Timer() {}

void dezeriv::tmrdecidejackpot_Timer() {}

void dezeriv::tmrshowjackpot_Timer() {}

} // namespace cabinet
