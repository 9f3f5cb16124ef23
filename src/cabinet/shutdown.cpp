// The one exit routine of the machine and its three entries.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"
#include "toolkit/runtime.h"

#include <QApplication>

#include <cstdio>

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

namespace {

// The gamble stake at risk goes back to the credit, counted in the total won
// as the chicken-out counts it. Whatever the screen shows (the window may be
// hidden), the stake is at risk exactly while it is above 0. False when the
// credit cannot take it.
bool creditstake(int32_t& credit, int32_t& won, int32_t stake, int32_t taken)
{
    if (stake <= 0 || !tk::add(credit, stake))
        return false;
    tk::add(won, static_cast<long long>(stake) - taken);
    return true;
}

// A free-spin total that was not collected yet: a series runs, or has ended
// without its take-win.
bool creditseriestotal(int32_t& credit, int32_t seriestotal, int16_t seriesmode, int16_t awarded)
{
    return seriestotal > 0 && (seriesmode != 0 || awarded > 0) && tk::add(credit, seriestotal);
}

} // namespace

dezeriv::Books dezeriv::books() const
{
    Books b;
    b.credit = bank;
    b.won = total;
    b.jackpotbank = jackpotbank;
    b.grand = grand;
    b.major = major;
    b.minor = minor;
    b.grandwon = grandwon;
    b.majorwon = majorwon;
    b.minorwon = minorwon;
    return b;
}

dezeriv::Books dezeriv::exitbooks() const
{
    // In the order creditpendingmoney() books them. The record is kept only
    // between games: no jackpot growth, coin count or spin win is in flight.
    Books b = books();
    creditstake(b.credit, b.won, gamblestake, gambletaken);
    creditseriestotal(b.credit, freespinwin, freespinmode, freespinsawarded);
    wheelbooks(b);
    return b;
}

void dezeriv::creditpendingmoney()
{
    if (creditstake(bank, total, gamblestake, gambletaken))
        gamblestake = 0;
    if (creditseriestotal(bank, freespinwin, freespinmode, freespinsawarded))
        freespinwin = 0;
    // The jackpots grow by the paid spin the exit interrupted, before a wheel
    // that spin won is settled: the wheel pays a jackpot as it stands then.
    growjackpots();
    // The prize of a wheel started but not yet paid: the ball still runs
    // (its stop is decided now), its show still runs, or the credit could not
    // take it yet.
    settlewheel();
    // Coins of an insertion still being counted in.
    if (tmrcoins->isEnabled())
        finishcoins();
    // The win of a spin the exit interrupted: its settlement has decided it
    // and booked it in the total won, but it has not reached the credit yet.
    creditspinwin();
}

void dezeriv::creditspinwin()
{
    if (spinwin == SpinWin::inlastwin && lastwin > 0) {
        if (tk::add(bank, lastwin))
            spinwin = SpinWin::none;
    } else if (spinwin == SpinWin::inseriestotal && freespinwin > 0) {
        // A new series' first win, already in its total before the series
        // flag is set (a running series' total is credited above).
        if (tk::add(bank, freespinwin)) {
            freespinwin = 0;
            spinwin = SpinWin::none;
        }
    } else {
        spinwin = SpinWin::none;
    }
}

void dezeriv::quitgame(ExitCause cause)
{
    // Runs once: the close request that the unload raises finds it running,
    // and so does a second signal.
    if (quitting)
        return;
    quitting = true;
    // From here every yield and message box tells its caller that the game
    // is ending, and the caller returns: the handlers interrupted by the exit
    // go no further.
    tk::setEnding(true);
    const bool display = cause != ExitCause::DisplayLost;

    if (display)
        playsoundAlways(sndclick);
    // Everything in flight reaches the credit first, then the record is
    // written once; nothing may change the credit after that.
    creditpendingmoney();
    for (tk::Timer* t : std::as_const(timersByName))
        t->setEnabled(false);
    // A request that came before the start-up read the record ends the game
    // without writing: there is nothing of this session to keep.
    emit savingrecord(true);
    const bool saved = !recordread || saveplayer();
    emit savingrecord(false);
    if (!saved) {
        if (cause == ExitCause::Player)
            tellsavefailed();
        else
            std::fprintf(stderr, "%s\n",
                         qPrintable(savefailedtext().replace(QStringLiteral("\n\n"), QStringLiteral(" ")).remove(QChar(0x2060))));
    }
    if (!display)
        return;
    if (svc.display)
        svc.display->restore();

    unload();
    emit ended();
}

} // namespace cabinet
