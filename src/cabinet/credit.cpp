// Credit insertion (COINS counted in by a short animation, NOTES at once) and
// the choice of the number of paylines.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

namespace cabinet {

namespace {

// One COINS press runs 30 ticks of tmrcoins: the odd ticks show the dollar
// picture, the even ticks 2..28 show the half coin and count in one step of
// 25 coins (14 steps, 350 coins), the 30th tick ends the run.
constexpr int16_t kCoinRunTicks = 30;
constexpr int32_t kCoinStep = 25;
constexpr int32_t kNote = 5000;

} // namespace

void dezeriv::coinsin_MouseDown(int, int, int, int)
{
    coinsin->hide();
    // No credit goes in while a spin runs: the spin has checked its bet
    // against the credit it found.
    if (spinning)
        return;
    // A press during a run leaves the running timer as it is.
    tmrcoins->setEnabled(true);
}

void dezeriv::coinsin_MouseUp(int, int, int, int)
{
    coinsin->show();
}

void dezeriv::tmrcoins_Timer()
{
    tmrlineflash->setEnabled(false);
    tk::add(cointick, 1);
    if (cointick >= kCoinRunTicks) {
        tmrcoins->setEnabled(false);
        cointick = 0;
        coinphase = 0;
        dollar1->hide();
        halfcoin1->hide();
        keeprecord();
        return;
    }
    tk::add(coinphase, 1);
    if (coinphase >= 3)
        coinphase = 1;
    autoplayon->setEnabled(true);
    if (coinphase == 1) {
        dollar1->show();
        halfcoin1->hide();
        return;
    }
    playsound(sndcoin);
    dollar1->hide();
    halfcoin1->show();
    pannomoney->hide();
    tk::add(bank, kCoinStep);
    tk::add(amountinvested, kCoinStep);
    PANELBANK->setCaption(digits(bank));
    Lblcredit->setCaption(money(bank));
    KeyPreview = true;
}

void dezeriv::finishcoins()
{
    // The run's coins were paid for with the press: the steps not yet counted
    // in are credited now, and the run ends.
    if (!tmrcoins->isEnabled())
        return;
    const int counted = cointick / 2;
    const int total = (kCoinRunTicks - 1) / 2;
    for (int step = counted; step < total; ++step) {
        tk::add(bank, kCoinStep);
        tk::add(amountinvested, kCoinStep);
    }
    tmrcoins->setEnabled(false);
    cointick = 0;
    coinphase = 0;
    dollar1->hide();
    halfcoin1->hide();
    PANELBANK->setCaption(digits(bank));
    Lblcredit->setCaption(money(bank));
}

void dezeriv::notes_MouseDown(int, int, int, int)
{
    notes->hide();
    if (freespinmode == tk::True || spinning)
        return;
    playsound(sndclick);
    // Ends whatever sound is playing, the click included, whatever the sound
    // switch holds.
    stopsound();
    tk::add(bank, kNote);
    pannomoney->hide();
    tk::add(amountinvested, kNote);
    PANELBANK->setCaption(digits(bank));
    Lblcredit->setCaption(money(bank));
    KeyPreview = true;
    autoplayon->setEnabled(true);
    keeprecord();
}

void dezeriv::notes_MouseUp(int, int, int, int)
{
    notes->show();
}

void dezeriv::payline_MouseDown(int index, int, int, int, int)
{
    static constexpr int16_t kLines[] = {0, 1, 5, 10, 15, 25};
    if (tk::Image* p = payline(index))
        p->hide();
    // The running spin has checked and takes the bet of the lines it found.
    if (spinning)
        return;
    if (index >= 1 && index <= 5)
        linesplayed = kLines[index];

    // Tabs of the played lines lit, the others grey; tab 26 repeats line 1.
    for (lineloop = 1; lineloop <= 25; ++lineloop)
        lin(lineloop)->setPicture(linepics(lineloop));
    lin(26)->setPicture(linepics(1));
    for (lineloop = linesplayed + 1; lineloop <= 25; ++lineloop)
        lin(lineloop)->setPicture(linepics(lineloop + 25));
    for (lineloop = 1; lineloop <= 15; ++lineloop)
        flasher(lineloop)->hide();
    // A wheel whose ball still runs pays its bet prizes at the lines played
    // when it stops: the kept record follows the change.
    if (tmrbell->isEnabled() || tmrdecidejackpot->isEnabled())
        keeprecord();
}

void dezeriv::payline_MouseUp(int index, int, int, int, int)
{
    if (tk::Image* p = payline(index))
        p->show();
}

} // namespace cabinet
