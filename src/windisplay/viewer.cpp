// The payline viewer: a mode of the main window in which the reels and the
// control panel are hidden and moving the pointer over a number tab draws
// that tab's payline across the empty reel area.
#include "cabinet/dezeriv.h"
#include "reels/tables.h"
#include "toolkit/checked.h"

namespace cabinet {

namespace {

// A completed free-spin series whose total waits for the take-win button.
bool seriesAwaitsCollection(const dezeriv& w)
{
    return w.freespinmode == tk::False && w.freespinsawarded > 0;
}

} // namespace

void dezeriv::viewpaylines_Click()
{
    playsound(sndmenu);
    takewin->hide();
    tmrlineflash->setEnabled(false);
    tmrautospin->setEnabled(false);
    for (formloop = 1; formloop <= reels::kMaxSegments; ++formloop)
        Lineflash(formloop)->setVisible(false);
    // At each yield the exit may have run: the viewer then opens no further.
    if (!tk::doevents())
        return;

    panfreespin->hide();
    for (int reel = 1; reel <= reels::kReels; ++reel)
        reelstrip(reel)->hide();
    for (int reel = 1; reel <= reels::kReels; ++reel)
        reelwindow(reel)->hide();
    for (int tab = 1; tab <= reels::kTabs; ++tab) {
        lin(tab)->setEnabled(true);
        lin(tab)->show();
    }
    if (!tk::doevents())
        return;

    // Stopped once more: whatever ran inside the yields may have started it.
    tmrlineflash->setEnabled(false);
    Timerscatters->setEnabled(false);
    for (int k = 1; k <= reels::kCells; ++k)
        flasher(k)->hide();
    KeyPreview = false;
    Btnreturn2game->show();
    if (!tk::doevents())
        return;
    menupic->hide();
}

void dezeriv::lin_MouseMove(int index, int, int, int, int)
{
    if (index < 1 || index > reels::kTabs)
        return;
    const int line = reels::lineOfTab(index);
    drawpayline(line);
    const int n = reels::paylinedrawing[line - 1].segmentcount;
    for (int s = 1; s <= reels::kMaxSegments; ++s)
        if (tk::Line* seg = Lineflash(s))
            seg->setVisible(s <= n);
}

void dezeriv::Btnreturn2game_Click()
{
    // While a series runs or waits for its take-win, or the jackpot wheel
    // runs, the game itself keeps the control panel hidden and autoplay
    // paused; leaving the viewer puts that state back instead of handing the
    // player buttons (or autoplay spins) that could lose the waiting money.
    // The game keeps the control panel hidden and autoplay paused while the
    // jackpot wheel runs; the prize show's end brings both back.
    const bool wheel = wheelrunning();
    const bool awaitingTakeWin = seriesAwaitsCollection(*this);
    const bool holdPanel = wheel || awaitingTakeWin || freespinmode == tk::True;

    tmrlineflash->setEnabled(true);
    if (autoplaymode > 0 && !wheel && freespinmode != tk::True)
        tmrautospin->setEnabled(true);
    for (formloop = 1; formloop <= reels::kMaxSegments; ++formloop)
        Lineflash(formloop)->setVisible(false);
    for (int reel = 1; reel <= reels::kReels; ++reel)
        reelstrip(reel)->show();
    for (int reel = 1; reel <= reels::kReels; ++reel)
        reelwindow(reel)->show();
    for (int k = 1; k <= reels::kCells; ++k)
        flasher(k)->hide();
    if (!holdPanel)
        panfreespin->show();
    if (awaitingTakeWin) {
        takewin->setEnabled(true);
        takewin->show();
    }
    KeyPreview = true;
    Btnreturn2game->hide();
    for (int tab = 1; tab <= reels::kLines; ++tab) {
        lin(tab)->setEnabled(false);
        lin(tab)->show();
    }
    lin(reels::kTabs)->show();
}

} // namespace cabinet
