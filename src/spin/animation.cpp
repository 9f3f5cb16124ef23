// The reel animation: scrolls the five strips to the stops the draw has
// decided and lands them one after another, left to right, with a short
// overshoot. The motion is paced by blocking pauses only; each placement is
// painted before the pause that follows it (tk::pause flushes the paints).
#include "cabinet/dezeriv.h"
#include "reels/tables.h"
#include "toolkit/checked.h"

#include <array>

namespace cabinet {

namespace {

// One row per speed setting. A pass runs the scroll position from the
// reference reel's rest - 4050 up to the rest in steps of `step`; every
// placement is followed by a pause of addend + speed milliseconds.
struct SpeedRow {
    int16_t speed;
    int step;     // scroll step, twips
    int addend;   // added to the speed for the pause per step, ms
    int passes;   // passes of each reel after the first
};
constexpr std::array<SpeedRow, 5> reelspeedtable{{
    {1, 1875, 1, 10},
    {2, 1000, 2, 6},
    {4, 800, 3, 6},
    {8, 600, 4, 7},
    {10, 400, 5, 3},
}};

// The row of a speed setting. The options give only the five tabled values;
// any other value (an altered settings store) animates as speed 1, so that a
// negative value cannot ask for a huge pause nor a missing row for a pass
// that never ends. The stored setting itself is left as it is.
const SpeedRow& speedrow(int16_t speed)
{
    for (const SpeedRow& row : reelspeedtable)
        if (row.speed == speed)
            return row;
    return reelspeedtable[0];
}

constexpr int kRunUp = 4050;          // a pass starts this far above the rest
constexpr int kRunUpPasses = 6;       // passes of all five strips together
constexpr int kOvershoot = 600;       // a strip lands from this far below its rest
constexpr int kCreep = 20;            // and creeps back up by this much a step
// Where reel k runs during its own passes, relative to the pass position.
constexpr std::array<int, 6> kOwnOffset{0, 0, 600, 600, 0, 2980};

// The landing sounds of a reel, started as its own passes end.
void landingsounds(dezeriv& w, int reel)
{
    if (w.soundonoff != tk::True || w.freespinmode != tk::False)
        return;
    static constexpr std::array<Sound, 6> scattersound{sndreelstop, sndscatterreel1, sndscatterreel2,
                                                       sndscatterreel3, sndscatterreel4, sndscatterreel5};
    const bool scatter = w.scattercell[reel] > 0;
    if (reel == 1) {
        w.playsound(scatter ? sndscatterreel1 : sndreelstop);
        return;
    }
    w.playsound(sndreelstop);
    // Reels 4 and 5 announce their scatter only when it can pay with another.
    if (scatter && (reel <= 3 || w.scattercount >= 2))
        w.playsound(scattersound[reel]);
}

} // namespace

void dezeriv::spinreels()
{
    // In paid play the meters show the credit with the bet taken and the win
    // not yet added.
    if (freespinmode == tk::False) {
        PANELBANK->setCaption(digits(bank));
        Lblcredit->setCaption(money(bank));
    }

    // The exit has run at the yield: the strips stay where they stand and the
    // settlement ends the spin.
    if (!tk::doevents())
        return;

    // From here to the end nothing yields: the pauses block the thread.
    const SpeedRow& row = speedrow(reelspeed);
    const int pausems = row.addend + row.speed;
    const std::array<int32_t, 6> rest = reeltop;

    // The spin's first placement gets a whole pause; the later ones keep its
    // beat, so painting the strips does not lengthen the animation.
    bool first = true;
    auto beat = [&] {
        if (first)
            tk::pause(pausems);
        else
            tk::pauseInRun(pausems);
        first = false;
    };

    auto place = [this](int reel, int32_t top) {
        if (tk::Image* strip = reelstrip(reel))
            strip->setTop(top);
    };
    // One pass with reel `ref` as the reference: at each position, place(p)
    // then pause.
    auto pass = [&](int ref, auto&& placeAll) {
        for (int32_t p = rest[ref] - kRunUp; p <= rest[ref]; p += row.step) {
            placeAll(p);
            beat();
        }
    };

    // Run-up: all five strips together, on reel 1's positions.
    for (int i = 0; i < kRunUpPasses; ++i)
        pass(1, [&](int32_t p) {
            for (int r = 1; r <= reels::kReels; ++r)
                place(r, p);
        });

    int32_t target = rest[1] + kOvershoot;   // landing of the reel that stopped last
    int offset = 0;
    landingsounds(*this, 1);

    for (int k = 2; k <= reels::kReels; ++k) {
        for (int i = 0; i < row.passes; ++i)
            pass(k, [&](int32_t p) {
                if (offset < kOvershoot) {
                    offset += kCreep;
                    place(k - 1, target - offset);
                }
                place(k, p + kOwnOffset[k]);
                for (int r = k + 1; r <= reels::kReels; ++r)
                    place(r, p);
            });
        target = rest[k] + kOvershoot;
        offset = 0;
        landingsounds(*this, k);
    }

    // Reel 5 lands on its own: rest + 600 back up to the rest.
    for (offset = 0; offset <= kOvershoot; offset += kCreep) {
        place(5, target - offset);
        beat();
    }
}

} // namespace cabinet
