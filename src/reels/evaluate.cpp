#include "reels/evaluate.h"

namespace reels {

namespace {

// The linetally index of each symbol kind (-1 for the non-line kinds).
struct PayIndexOf {
    std::array<int8_t, kSymbolKinds> index{};
    PayIndexOf()
    {
        for (int s = 0; s < kSymbolKinds; ++s)
            index[s] = static_cast<int8_t>(linePayIndex(static_cast<Symbol>(s)));
    }
};

// Adds a reel's weight to the tally of every line listed in one row list.
inline void addWeight(std::array<int16_t, 26>& tally, const std::array<int8_t, kRowListSlots>& lines,
                      int16_t weight)
{
    for (int8_t line : lines) {
        if (line == 0)
            break;   // the lines fill the first slots; the rest are empty
        tally[line] = static_cast<int16_t>(tally[line] + weight);
    }
}

// runOfTally() as a table over every possible tally (0..51).
constexpr std::array<int8_t, kMaxTally + 1> kRunOfTally = [] {
    std::array<int8_t, kMaxTally + 1> runs{};
    for (int t = 0; t <= kMaxTally; ++t)
        runs[t] = static_cast<int8_t>(runOfTally(t));
    return runs;
}();

} // namespace

Evaluation evaluate(const std::array<int16_t, 5>& stops, int16_t linesplayed,
                    int16_t coinsperline, int16_t coinflip, bool freespinmode)
{
    static const PayIndexOf payIndexOf;
    Evaluation ev;

    for (int reel = 1; reel <= kReels; ++reel) {
        // Stops are always 1..22; the bounds only keep a bad value inside the strip.
        int stop = stops[reel - 1];
        if (stop < 1)
            stop = 1;
        else if (stop > kMaxStop)
            stop = kMaxStop;
        const auto& strip = reelstrips[reel - 1];
        const int16_t weight = reelweight[reel - 1];

        for (int row = 0; row < kRows; ++row) {
            const Symbol shown = strip[windowPosition(stop, row) - 1];
            const auto& lines = rowlists[reel - 1][row];
            const int16_t c = celltable[reel - 1][row];

            // Line tallies, fed through the row list of this row.
            if (isLineKind(shown)) {
                addWeight(ev.linetally[payIndexOf.index[shown]], lines, weight);
            } else if (shown == wild) {
                for (auto& tally : ev.linetally)
                    addWeight(tally, lines, weight);
            }

            // Marks of the cell.
            switch (shown) {
            case wild:
                ev.wildcell[c] = c;
                break;
            case scatter:
                ++ev.scattercount;
                ev.scattercell[reel] = c;
                break;
            case bell:
            case logo:
                ev.jackpotcell[reel] = c;
                if (!freespinmode && (shown == bell || coinflip == 1))
                    ++ev.jackpotcount;
                break;
            default:
                break;
            }
        }
    }

    // Scatter pay: a multiple of the total bet, wherever the scatters stand.
    int32_t win = 0;
    if (ev.scattercount >= 2 && ev.scattercount < static_cast<int>(scatterpaytable.size()))
        win += int32_t{coinsperline} * scatterpaytable[ev.scattercount] * linesplayed;

    // Line pays: every kind that qualifies on a played line pays; runlength
    // ends with the run of the last paying kind in pay-table order.
    const int lastline = linesplayed < 0 ? 0 : (linesplayed > kLines ? kLines : linesplayed);
    for (int line = 1; line <= lastline; ++line) {
        for (int k = 0; k < kLineKinds; ++k) {
            const int16_t tally = ev.linetally[k][line];
            const int run = tally >= 0 && tally <= kMaxTally ? kRunOfTally[tally] : 0;
            if (run == 0)
                continue;
            win += int32_t{linepaytable[k].pay[run - 3]} * coinsperline;
            ev.winline[line] = static_cast<int16_t>(line);
            ev.runlength[line] = static_cast<int16_t>(run);
        }
    }
    ev.lastwin = win;
    return ev;
}

} // namespace reels
