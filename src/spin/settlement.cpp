// The settlement of one draw: pays, bet and statistics, the payout control
// with its re-draw, the reel animation, the win sound, the logo morph, the
// jackpot-wheel start, the free-spin series, the jackpot growth and the hand
// over of the win to the presentation timers.
#include "cabinet/dezeriv.h"
#include "platform/exitsignals.h"
#include "reels/evaluate.h"
#include "reels/tables.h"
#include "spin/winsound.h"
#include "toolkit/checked.h"
#include "toolkit/units.h"

#include <algorithm>
#include <cmath>

namespace cabinet {

namespace {

// A free-spin series runs: the spin is free.
bool inseries(const dezeriv& w) { return w.freespinmode != tk::False; }

// The exit routine can run at any yield of the settlement; the yield then
// returns false. The exit credits the win of the draw wherever it waits
// (`spinwin`) before it writes the record, so once it has run the settlement
// goes no further: the program is ending, and nothing may change the money or
// write the store after the exit.

// ---- pays and payout control -------------------------------------------

// Books the pays of the draw into lastwin, winline and runlength: the scatter
// pay plus every kind that pays on a played line, evaluated on the five stops
// in view (the evaluation that recorded the tallies). Lines that did not pay
// keep the runlength the reset left. currentline ends at linesplayed + 1, as
// the loop over the played lines leaves it.
void bookpays(dezeriv& w)
{
    const std::array<int16_t, 5> stops{w.reelstop[1], w.reelstop[2], w.reelstop[3], w.reelstop[4],
                                       w.reelstop[5]};
    const reels::Evaluation pays =
        reels::evaluate(stops, w.linesplayed, w.coinsperline, w.coinflip, inseries(w));
    tk::assign(w.lastwin, pays.lastwin);
    for (int line = 1; line <= reels::kLines; ++line) {
        w.winline[line] = pays.winline[line];
        if (pays.winline[line] > 0)
            w.runlength[line] = pays.runlength[line];
    }
    w.currentline = static_cast<int16_t>(w.linesplayed >= 1 ? std::min<int>(w.linesplayed, reels::kLines) + 1 : 1);
}

// The payout draw: 1..machinepay; a draw of 1 lets any win stand. A level of
// 1 or less always gives 1.
bool payoutallows(dezeriv& w)
{
    return w.services().random->pick(w.machinepay) == 1;
}

// ---- win sound, logo morph, wheel start --------------------------------

void logomorph(dezeriv& w)
{
    // Only a cell of reel 3 can hold the logo; anything else is left alone.
    const int16_t c = w.jackpotcell[3];
    if (c < 7 || c > 9)
        return;
    if (auto* frame = w.flasher(c)) {
        frame->setPicture(w.morphing(w.coinflip == 1 ? 1 : 8));
        frame->show();
    }
}

// Returns false when the exit has run at its yield.
bool wheelstart(dezeriv& w)
{
    w.jackpotcount = 0;
    if (!tk::doevents())
        return false;
    w.tmrautospin->setEnabled(false);
    w.tmrlineflash->setEnabled(false);
    w.Timer4->setEnabled(false);
    w.tmrbell->setEnabled(true);
    w.wheeldue = false;
    // A prize decided but not yet paid (its show still running, or a credit
    // that could not take it) is paid, or kept owed, before the new run
    // clears it, rather than let it vanish.
    w.carrywheelprize();
    w.tmrshowjackpot->setEnabled(false);
    w.ballinterval = 0;
    w.ballleft = 0;
    w.balltop = 0;
    w.balltarget = 0;
    w.balldecided = 0;
    w.wheelprize = 0;
    w.balllaps = 0;
    w.ballpos = static_cast<int16_t>(w.services().random->pick(16));
    // The stop square is drawn with the start square, so the prize is known
    // from the start and the record kept from here holds it; the ball's run
    // and the show then play out to it.
    w.balltarget = static_cast<int16_t>(w.services().random->pick(16));
    w.jackpotball11->hide();
    w.jackpotball21->hide();
    w.jackpotball31->hide();
    return true;
}

// ---- free-spin award ---------------------------------------------------

// The banner slides in from the left in the window's own units, one unit a
// move; each move that changes the picture's place is painted at once.
// Returns false when the exit has run at its yield.
bool slidebanner(dezeriv& w)
{
    auto toTwips = [](int units) { return static_cast<int>(std::lround(tk::unitXToTwips(units))); };
    constexpr int kTop = 7400;
    w.ctlfrees1->moveTo(toTwips(-7000), kTop);
    w.ctlfrees1->show();
    for (int x = 1; x <= 1600; ++x) {
        const QPoint before = w.ctlfrees1->pos();
        w.ctlfrees1->moveTo(toTwips(x), kTop);
        // Once the program is asked to end the banner is not shown moving.
        if (w.ctlfrees1->pos() != before && !platform::exitRequested())
            tk::flushPaints();
    }
    return tk::doevents();
}

// Returns false when the exit has run at one of its yields.
bool award(dezeriv& w)
{
    tk::add(w.freespinwin, w.lastwin);
    // A running series' total is the exit's to credit; a new series' total
    // waits in the spin until the series flag is set below.
    w.spinwin = inseries(w) ? dezeriv::SpinWin::none : dezeriv::SpinWin::inseriestotal;
    tk::add(w.howmanyspins, 1);
    w.Timerrespin->setEnabled(true);
    if (!inseries(w))
        w.playsound(sndfreespins);
    if (!tk::doevents())
        return false;
    tk::pause(2000);
    w.Timerwincounter->setEnabled(false);
    w.ctrlfreesleft1->hide();
    w.spinsleft->hide();
    w.panfreespin->hide();
    if (!slidebanner(w))
        return false;
    if (!inseries(w))
        w.playsound(sndfreespins);
    w.tmrfrees->setEnabled(true);

    w.setbetbuttons(false);
    w.setcreditbuttons(false);
    w.doublebutton->setEnabled(false);
    w.autoplayoff->setEnabled(false);
    w.autoplayon->setEnabled(false);

    w.freespinmode = tk::True;
    w.spinwin = dezeriv::SpinWin::none;
    // autoplaymode keeps its value: autoplay resumes when the series ends.
    w.tmrautospin->setEnabled(false);

    w.LABLASTBET->hide();
    w.lbllast->hide();
    w.LABTHISWIN->show();
    w.Lblcurrentwin->show();
    w.LABWIN->setCaption(dezeriv::digits(w.freespinwin));
    w.lblwin->setCaption(dezeriv::money(w.lastwin));
    w.Lblcurrentwin->setCaption(dezeriv::digits(w.lastwin));

    w.btnoptions->setEnabled(false);
    w.KeyPreview = false;
    if (!tk::doevents())
        return false;

    if (w.scattercount >= 0 && w.scattercount < static_cast<int>(reels::freespinaward.size()))
        tk::add(w.freespinsawarded, reels::freespinaward[w.scattercount]);
    if (w.freespinsplayed <= 0)
        w.playsound(sndfreespinmusic, platform::SoundLoop);
    return true;
}

// ---- the end of a series, a free spin, a paid spin ---------------------

void completeseries(dezeriv& w)
{
    w.playsound(sndprize);
    if (!tk::doevents())
        return;
    w.Timerrespin->setEnabled(false);
    w.ctrlfreesleft1->hide();
    w.freespinscompleted1->show();
    w.spinsleft->hide();
    w.freespinmode = tk::False;
    w.btnoptions->setEnabled(true);

    if (w.autoplaymode == 10) {
        // The take-win click credits the series total and restores the play
        // screen before autoplay goes on.
        w.tmrautospin->setEnabled(true);
        w.takewin->setValue(1);
        w.Timerwincounter->setEnabled(true);
        return;
    }
    w.LABWIN->setCaption(dezeriv::digits(w.freespinwin));
    w.lblwin->setCaption(dezeriv::money(w.freespinwin));
    w.Lblcurrentwin->setCaption(dezeriv::digits(w.lastwin));
    w.takewin->setEnabled(true);
    w.takewin->show();
    w.tickcount = 0;
}

void freespinprogress(dezeriv& w)
{
    w.Lblcurrentwin->setCaption(dezeriv::digits(w.lastwin));
    if (w.scattercount < 3)
        tk::add(w.freespinwin, w.lastwin);
    w.spinwin = dezeriv::SpinWin::none;
    w.LABWIN->setCaption(dezeriv::digits(w.freespinwin));
    w.lblwin->setCaption(dezeriv::money(w.lastwin));

    // The spin that starts a series and a retrigger leave the count to the
    // spins-left panel of the banner.
    if (w.freespinsplayed > 0 && w.scattercount < 3) {
        w.Timerrespin->setEnabled(true);
        w.spinsleft->show();
        int16_t left = 0;
        if (tk::assign(left, int32_t{w.freespinsawarded} - 1 - w.freespinsplayed))
            w.spinsleft->setCaption(dezeriv::digits(left));
    }
    tk::add(w.freespinsplayed, 1);

    if (w.scattercount < 3 && w.freespinsplayed == w.freespinsawarded) {
        completeseries(w);
        if (!w.exiting())
            w.keeprecord();
        return;
    }
    w.Timerwincounter->setEnabled(true);
    w.tickcount = 0;
    w.keeprecord();
}

// A jackpot below its floor is set to the floor; one at or above it grows.
void growjackpot(int32_t& jackpot, const reels::JackpotGrowth& g)
{
    if (jackpot < g.floor)
        jackpot = g.floor;
    else
        tk::add(jackpot, g.step);
}

void paidspinend(dezeriv& w)
{
    w.growjackpots();

    // The meters show the new credit when the win counter ends; after a spin
    // without a win they already show it.
    tk::add(w.bank, w.lastwin);
    w.spinwin = dezeriv::SpinWin::none;
    // Wheel prize money that the credit could not take may fit now that the
    // bet has left it (a prize show still running pays its own at its end).
    if (w.wheelowed > 0 || (w.wheelprize > 0 && !w.wheelrunning()))
        w.paywheelprize();
    if (w.lastwin < 1) {
        w.LABWIN->setCaption(QStringLiteral("    No Win"));
        w.lblwin->setCaption(QString());
    } else {
        w.Timerwincounter->setEnabled(true);
    }
    if (w.lastwin > 0 && w.freespinsawarded < 1 && w.autoplaymode == 0)
        w.doublebutton->setEnabled(true);
    w.KeyPreview = true;
    w.tickcount = 0;
    w.btnoptions->setEnabled(true);
    w.keeprecord();
}

// Everything after the strips have landed, for an accepted draw. The exit
// may have run at the reel animation's yield.
void present(dezeriv& w)
{
    if (w.exiting())
        return;
    w.tmrtick->setEnabled(true);

    if (!inseries(w)) {
        if (const int sound = winsound(w.lastwin))
            w.playsound(static_cast<Sound>(sound));
        if (!tk::doevents())
            return;
        logomorph(w);
        if (w.jackpotcount > 2 && !wheelstart(w))
            return;
        w.tmrtick->setEnabled(true);
        if (!tk::doevents())
            return;
    }

    w.autopause = 15;

    if (w.lastwin >= 1) {
        w.Timer4->setEnabled(true);
        w.tmrlineflash->setEnabled(true);
    }
    if (w.scattercount >= 2)
        w.Timerscatters->setEnabled(true);

    if (w.scattercount >= 3 && !award(w))
        return;

    const int lines = std::min<int>(w.linesplayed, reels::kLines);
    for (int i = 1; i <= lines; ++i)
        if (w.runlength[i] >= 2)
            w.tmrlineflash->setEnabled(true);

    // A paid spin that has just started a series takes the series path: its
    // win stays in the series total and the jackpots do not grow.
    if (inseries(w))
        freespinprogress(w);
    else
        paidspinend(w);
}

} // namespace

void dezeriv::growjackpots()
{
    if (!jackpotgrowthdue)
        return;
    jackpotgrowthdue = false;
    growjackpot(grand, reels::jackpotgrowth[reels::kGrand]);
    growjackpot(major, reels::jackpotgrowth[reels::kMajor]);
    growjackpot(minor, reels::jackpotgrowth[reels::kMinor]);
}

// The chain runs inside the spin request: no control events to wire. The
// strip pictures are opaque cells that fill their whole picture, so a moved
// strip repaints only itself, never the window beneath it: that keeps each
// step of the reel animation down to five small repaints.
void dezeriv::wireReels()
{
    for (int r = 1; r <= reels::kReels; ++r)
        if (tk::Image* strip = reelstrip(r))
            strip->setAttribute(Qt::WA_OpaquePaintEvent);
}

void dezeriv::settlespin()
{
    // The exit has run at the yield: nothing of this draw is booked.
    if (!tk::doevents())
        return;
    if (reelspeed == 0)
        reelspeed = 1;
    const bool freespin = inseries(*this);
    if (!freespin)
        freespinwin = 0;
    lastwin = 0;
    gamblestake = 0;
    for (int line = 1; line <= reels::kLines; ++line)
        winline[line] = 0;

    bookpays(*this);
    if (lastwin > 0)
        countstep = 1;

    const int32_t bet = int32_t{coinsperline} * linesplayed;
    if (!freespin) {
        // Each booking is undone on a void only if it was made, so a
        // statistic held at its limit is not pulled down by a void.
        const bool wonBooked = tk::add(total, lastwin);
        const bool wagerBooked = tk::add(wager, bet);
        const bool gameBooked = tk::add(games, 1);
        const bool betTaken = tk::sub(bank, bet);
        if (!payoutallows(*this) && lastwin > 2 * bet) {
            if (wagerBooked)
                tk::sub(wager, bet);
            if (wonBooked)
                tk::sub(total, lastwin);
            if (betTaken)
                tk::add(bank, bet);
            if (gameBooked)
                tk::sub(games, 1);
            lastwin = 0;
            scattercount = 0;
            drawvoided = true;
            return;
        }
    } else {
        const bool wonBooked = tk::add(total, lastwin);
        if (!payoutallows(*this) && lastwin > 2 * bet) {
            if (wonBooked)
                tk::sub(total, lastwin);
            lastwin = 0;
            scattercount = 0;
            drawvoided = true;
            return;
        }
    }

    // From here the draw is decided: its win waits in lastwin until the
    // settlement hands it to the credit or to the series total.
    spinwin = SpinWin::inlastwin;
    // A paid spin grows the jackpots once it is accepted, unless it starts a
    // series (its scatters always do).
    jackpotgrowthdue = !freespin && scattercount < 3;
    // Three bells on a paid spin: the wheel is won from here, though it
    // starts only once the reels have landed.
    wheeldue = !freespin && jackpotcount > 2;
    spinreels();
    present(*this);
}

} // namespace cabinet
