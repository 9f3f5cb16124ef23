// The one exit routine of the machine and its three entries.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

#include <QApplication>

namespace cabinet {

void dezeriv::Form_QueryUnload(int16_t& cancel, int unloadMode)
{
    Q_UNUSED(unloadMode);
    // While the options, about or paytable window is open the main window
    // waits for it: its close request is refused until that window closes.
    // The exit's own unload, and an exit asked for by the system, go through.
    if (!quitting && (optionsWindow || aboutWindow || paysWindow)) {
        cancel = 1;
        return;
    }
    quitgame();
}

void dezeriv::Image2_Click() { quitgame(); }

void dezeriv::xit_Click() { quitgame(); }

void dezeriv::creditpendingmoney()
{
    // The gamble stake at risk goes back to the credit, counted in the total
    // won as the chicken-out counts it. Whatever the screen shows (the window
    // may be hidden), the stake is at risk exactly while it is above 0.
    if (gamblestake > 0) {
        if (tk::add(bank, gamblestake)) {
            tk::add(total, static_cast<long long>(gamblestake) - gambletaken);
            gamblestake = 0;
        }
    }
    // A free-spin total that was not collected yet.
    if (freespinwin > 0 && (freespinmode != 0 || freespinsawarded > 0)) {
        if (tk::add(bank, freespinwin))
            freespinwin = 0;
    }
    // The prize of a wheel started but not yet paid: the ball still runs
    // (its stop is decided now), its show still runs, or the credit could not
    // take it yet.
    settlewheel();
    // Coins of an insertion still being counted in.
    if (tmrcoins->isEnabled())
        finishcoins();
}

void dezeriv::quitgame()
{
    // Runs once: the close request that the unload raises finds it running.
    if (quitting)
        return;
    quitting = true;

    playsoundAlways(sndclick);
    creditpendingmoney();
    // Nothing may change the credit once the record is written.
    for (tk::Timer* t : std::as_const(timersByName))
        t->setEnabled(false);
    saveplayer();
    if (svc.display)
        svc.display->restore();

    unload();
    emit ended();
}

} // namespace cabinet
