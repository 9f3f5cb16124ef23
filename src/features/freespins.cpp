// The free-spin series: the banner blink, the scatter animation, the re-spin
// pacing and the collection of the series total.
#include "cabinet/dezeriv.h"
#include "reels/tables.h"
#include "toolkit/checked.h"

namespace cabinet {

namespace {

// Ticks of the banner blink, and the blink's length in phases.
constexpr int16_t kBannerTicks = 20;
constexpr int16_t kBannerPhases = 4;
// Frames of the scatter animation (ImageList1 1..17).
constexpr int16_t kScatterFrames = 17;
// Clock ticks (tenths of a second) the machine rests before the next free spin.
constexpr int16_t kRespinPause = 25;

} // namespace

// Blinks the free-spins banner (two ticks shown, two hidden) for two seconds
// after its slide-in, then shows the spins-left panel with the spins to come.
void dezeriv::tmrfrees_Timer()
{
    tk::add(bannerticks, 1);
    tk::add(bannerphase, 1);
    if (bannerphase >= kBannerPhases)
        bannerphase = 0;

    if (bannerticks >= kBannerTicks) {
        tmrfrees->setEnabled(false);
        ctlfrees1->hide();
        bannerticks = 0;
        bannerphase = 0;
        ctrlfreesleft1->show();
        spinsleft->show();
        int16_t left = freespinsawarded;
        if (tk::sub(left, freespinsplayed))
            spinsleft->setCaption(digits(left));
    }

    ctlfrees1->setVisible(bannerphase >= 2);
}

// Shows the next frame of the scatter animation on the cell of every scatter
// in view; a reel without a scatter is left alone.
void dezeriv::Timerscatters_Timer()
{
    tk::add(symbolframe, 1);
    if (symbolframe > kScatterFrames)
        symbolframe = 1;

    for (int r = 1; r <= reels::kReels; ++r) {
        const int cell = scattercell[r];
        if (cell < 3 * r - 2 || cell > 3 * r)
            continue;
        flasher(cell)->setPicture(ImageList1(symbolframe));
        flasher(cell)->show();
    }
}

// Starts the next free spin once the machine has rested 2.5 s since the last
// settled spin, by pressing the play button of the current coins per line.
void dezeriv::Timerrespin_Timer()
{
    // The yield may have run the exit (the record is written: no spin may
    // follow) or may sit inside a spin that has not settled yet (a second spin
    // must not start inside it; the next tick tries again).
    if (!tk::doevents() || spinning)
        return;

    tk::CommandButton* button = play(reels::betSizeIndex(coinsperline));
    if (tickcount < kRespinPause)
        return;

    // The spins left after the one about to start.
    int16_t left = freespinsawarded;
    if (tk::sub(left, 1) && tk::sub(left, freespinsplayed))
        spinsleft->setCaption(digits(left));
    Lblcurrentwin->setCaption(QString());
    tickcount = 0;
    if (button)
        button->setValue(1);
    KeyPreview = false;
}

// Collects the total of a completed series into the credit, offers it to the
// next gamble and puts the play screen back.
void dezeriv::takewin_Click()
{
    playsound(sndwin150);
    keycount = 0;
    freespinmode = tk::False;
    wincounted = 0;
    countstep = 0;
    tickcount = 0;

    LABWIN->setCaption(digits(freespinwin));
    lblwin->setCaption(money(freespinwin));

    // The credit never wraps: a total that does not fit is not credited. It
    // then stays uncollected, shown on the win meters, with the series kept in
    // its completed state so that the exit routine still credits it if it
    // fits by then; it is neither zeroed nor handed to the gamble, which may
    // only stake money that is in the credit.
    const bool collected = tk::add(bank, freespinwin);
    PANELBANK->setCaption(digits(bank));
    Lblcredit->setCaption(money(bank));
    if (collected) {
        freespinsplayed = 0;
        freespinsawarded = 0;
        freespinstake = freespinwin;
        freespinwin = 0;
    }

    spinsleft->hide();
    setbetbuttons(true);

    freespinscompleted1->hide();
    panfreespin->show();
    autoplayoff->show();
    LABLASTBET->show();
    lbllast->show();
    LABTHISWIN->hide();
    Lblcurrentwin->hide();

    setcreditbuttons(true);
    // The gamble stakes the collected total. It is not offered for a total
    // that stayed out of the credit, nor under autoplay: the autoplay timer
    // would start the next paid spin over the open gamble and lose its stake.
    doublebutton->setEnabled(collected && autoplaymode == 0);

    takewin->setEnabled(false);
    takewin->hide();

    if (autoplaymode > 0) {
        btnoptions->setEnabled(false);
        autoplayoff->setEnabled(true);
        autoplayon->hide();
    } else if (autoplaymode == 0) {
        btnoptions->setEnabled(true);
        autoplayon->setEnabled(true);
        coinsin->show();
        setcreditbuttons(true);
        tmrautospin->setEnabled(false);
        doublebutton->show();
        takewin->setEnabled(false);
        KeyPreview = true;
    }
    keeprecord();
}

} // namespace cabinet
