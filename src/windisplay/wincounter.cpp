// The win counter: counts a paid win up on the two win meters, then shows
// the credit; in a free-spin series it shows the series total at once and
// hands over to the re-spin timer.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

#include <array>

namespace cabinet {

namespace {

struct CountBand {
    int32_t upTo;    // highest counted amount of the band, cents
    int16_t step;    // amount the next tick adds
};

// Looked up by the amount counted so far; both bounds belong to the band.
// Above the last band the step is 500; at 0 or less it is 0.
constexpr std::array<CountBand, 10> wincountersteps{{
    {100, 10},
    {120, 20},
    {150, 30},
    {200, 40},
    {300, 50},
    {450, 80},
    {600, 60},
    {700, 100},
    {1000, 150},
    {1500, 200},
}};
constexpr int16_t kTopStep = 500;

int16_t countStepFor(int32_t counted)
{
    if (counted <= 0)
        return 0;
    for (const CountBand& band : wincountersteps)
        if (counted <= band.upTo)
            return band.step;
    return kTopStep;
}

} // namespace

void dezeriv::Timerwincounter_Timer()
{
    // The exit ran in the yield: it has stopped every timer, and nothing may
    // start one again.
    if (!tk::doevents())
        return;

    if (freespinmode == tk::True) {
        // In a series the count ends at once: the series total and the
        // spin's own win, then the next free spin.
        LABWIN->setCaption(digits(freespinwin));
        lblwin->setCaption(money(freespinwin));
        Timerwincounter->setEnabled(false);
        Lblcurrentwin->setCaption(digits(lastwin));
        wincounted = 0;
        countstep = 0;
        takewin->setEnabled(false);
        if (!tk::doevents())
            return;
        Timerrespin->setEnabled(true);
        return;
    }

    if (countstep <= 0) {
        // A count without a step never advances. It is started only after a
        // series collected under autoplay, whose take-win has already written
        // the collected total to the win meters: keep that and show the
        // credit, which holds it.
        PANELBANK->setCaption(digits(bank));
        Lblcredit->setCaption(money(bank));
        Timerwincounter->setEnabled(false);
        wincounted = 0;
        return;
    }

    if (winroll == 0)
        wincounted = lastwin;
    // An addition that cannot be made ends the count rather than stalling it.
    if (!tk::add(wincounted, countstep))
        wincounted = lastwin;
    countstep = countStepFor(wincounted);

    if (wincounted >= lastwin) {
        LABWIN->setCaption(digits(lastwin));
        lblwin->setCaption(money(lastwin));
        PANELBANK->setCaption(digits(bank));
        Lblcredit->setCaption(money(bank));
        Timerwincounter->setEnabled(false);
        wincounted = 0;
    } else {
        LABWIN->setCaption(digits(wincounted));
        lblwin->setCaption(money(wincounted));
    }
}

} // namespace cabinet
