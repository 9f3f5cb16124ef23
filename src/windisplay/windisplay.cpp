// The win display's events: the presentation timers, the menu's VIEW
// PAYLINES button, the payline tabs and the viewer's return button.
#include "cabinet/dezeriv.h"

namespace cabinet {

void dezeriv::wireWinDisplay()
{
    tmrlineflash->onTimer = [this] { tmrlineflash_Timer(); };
    Timer4->onTimer = [this] { Timer4_Timer(); };
    Timerwincounter->onTimer = [this] { Timerwincounter_Timer(); };
    viewpaylines->onClick = [this] { viewpaylines_Click(); };
    for (int i = lin.lbound(); i <= lin.ubound(); ++i)
        if (tk::Image* tab = lin(i))
            tab->onMouseMove = [this, i](int b, int s, int x, int y) { lin_MouseMove(i, b, s, x, y); };
    Btnreturn2game->onClick = [this] { Btnreturn2game_Click(); };
}

} // namespace cabinet
