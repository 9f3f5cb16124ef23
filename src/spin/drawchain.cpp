// The draw chain of a spin: the spin reset, then the draw of each reel's stop
// from its strip, reel by reel, ending in the settlement. The outcome is
// drawn before anything moves; the strips move only once the settlement has
// accepted the draw.
#include "cabinet/dezeriv.h"
#include "reels/evaluate.h"
#include "reels/tables.h"
#include "toolkit/checked.h"

#include <algorithm>

namespace cabinet {

namespace {

// Clears everything the previous spin left behind: the presentation timers,
// the cell overlays and marks, the tallies, the tabs and the segments.
// Returns false when the exit has run at one of its yields.
bool spinreset(dezeriv& w)
{
    w.doublebutton->setEnabled(false);
    w.pannomoney->hide();

    w.tmrlineflash->setEnabled(false);
    w.Timerscatters->setEnabled(false);
    w.tmrtick->setEnabled(false);
    w.Timer4->setEnabled(false);

    for (w.currentline = 1; w.currentline <= reels::kReels; ++w.currentline) {
        w.scattercell[w.currentline] = 0;
        w.jackpotcell[w.currentline] = 0;
    }
    w.scattercount = 0;
    w.jackpotcount = 0;
    w.coinflip = 0;
    w.symbolframe = 0;

    const QPixmap blank = w.ImageList2(6);
    for (int n = 1; n <= reels::kCells; ++n) {
        w.litcell[n] = 0;
        if (auto* f = w.flasher(n)) {
            f->hide();
            f->setPicture(blank);
        }
        w.wildcell[n] = 0;
    }
    // The frames of the occasional animations (scatters, logo and bells,
    // prize banners, the gamble's cards) are decoded again when next shown,
    // so that over a long session memory holds only the pictures shown
    // at every spin rather than every picture ever shown.
    w.ImageList1.release();
    w.morphing.release();
    w.jackpotwin.release();
    w.imagelistcards.release();
    // So are the pictures of whatever is hidden by now (the wheel's frame and
    // balls, the gamble's panel, the banners of a free-spin run) and the
    // lines drawn for the last win; the memory they took goes back to the
    // system, so that it does not stay with the program once the feature
    // that needed it is over.
    tk::letGoOfHiddenPictures(&w);
    w.client()->letGoOfLinePictures();
    tk::returnFreeMemory();

    for (w.currentline = 1; w.currentline <= reels::kLines; ++w.currentline) {
        for (auto& tally : w.linetally)
            tally[w.currentline] = 0;
        w.runlength[w.currentline] = 0;
    }

    w.Timerrespin->setEnabled(false);

    for (w.currentline = 1; w.currentline <= reels::kLines; ++w.currentline)
        if (auto* tab = w.lin(w.currentline))
            tab->show();
    // Counted in the shared loop counter, which the loop leaves at 26: the
    // first line-flash tick after the spin then runs in blink phase 0.
    for (w.lineloop = static_cast<int16_t>(std::max<int>(w.linesplayed, 0) + 1); w.lineloop <= reels::kLines;
         ++w.lineloop)
        if (auto* tab = w.lin(w.lineloop))
            tab->show();

    for (int k = 1; k <= reels::kMaxSegments; ++k)
        if (auto* segment = w.Lineflash(k))
            segment->setVisible(false);

    // Let pending events run before any stop of the new draw exists.
    for (int i = 0; i < 3; ++i)
        if (!tk::doevents())
            return false;
    return true;
}

// Draws the stop of one reel (1..22, uniform) and records its rest offset.
void drawstop(dezeriv& w, int reel)
{
    const int stop = w.services().random->pick(reels::kMaxStop);
    tk::assign(w.reelstop[reel], stop);
    tk::assign(w.reeltop[reel], reels::stripTop(w.reelstop[reel]));
}

// Records what the five stops bring into view: the line tallies, the wild
// cells, the scatters and the bells and logo. The reset has cleared them all.
void recordview(dezeriv& w)
{
    const std::array<int16_t, 5> stops{w.reelstop[1], w.reelstop[2], w.reelstop[3], w.reelstop[4],
                                       w.reelstop[5]};
    const reels::Evaluation view =
        reels::evaluate(stops, w.linesplayed, w.coinsperline, w.coinflip, w.freespinmode != tk::False);
    // Both keep the kinds in pay-table order.
    for (size_t k = 0; k < w.linetally.size(); ++k)
        for (int line = 1; line <= reels::kLines; ++line)
            w.linetally[k][line] = view.linetally[k][line];
    for (int n = 1; n <= reels::kCells; ++n)
        w.wildcell[n] = view.wildcell[n];
    for (int r = 1; r <= reels::kReels; ++r) {
        w.scattercell[r] = view.scattercell[r];
        w.jackpotcell[r] = view.jackpotcell[r];
    }
    w.scattercount = view.scattercount;
    w.jackpotcount = view.jackpotcount;
}

} // namespace

// The spin reset and reel 1's draw, then the rest of the chain. A draw that
// the payout control voids is drawn again here, reset included, until the
// settlement accepts one; nothing of a voided draw is shown.
void dezeriv::drawreel1()
{
    do {
        drawvoided = false;
        // The exit has run at one of the reset's yields: the record is
        // written, no draw follows.
        if (!spinreset(*this))
            return;
        drawstop(*this, 1);
        drawreel2();
    } while (drawvoided);
}

void dezeriv::drawreel2()
{
    drawstop(*this, 2);
    drawreel3();
}

// Reel 3 draws its coin flip first: 1 makes the logo count as a bell.
void dezeriv::drawreel3()
{
    coinflip = static_cast<int16_t>(services().random->pick(2));
    drawstop(*this, 3);
    drawreel4();
}

void dezeriv::drawreel4()
{
    drawstop(*this, 4);
    drawreel5();
}

void dezeriv::drawreel5()
{
    drawstop(*this, 5);
    recordview(*this);
    settlespin();
}

} // namespace cabinet
