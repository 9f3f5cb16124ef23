#pragma once
// The evaluation of one draw of the five reels: what the stops bring into
// view (line tallies, wild cells, scatters, bells and the logo) and what the
// draw pays (scatter pay and line pays). Pure C++: no Qt, nothing allocated.
// The settlement takes the bet, applies the payout control and books the
// result; this only reads the tables.
#include <array>
#include <cstdint>

#include "reels/tables.h"

namespace reels {

struct Evaluation {
    // [kind in linepaytable order][line 1..25]: the sum of the weights of the
    // reels whose cell on the line shows the kind or a wild. Entry 0 of each
    // kind belongs to no line and stays 0.
    std::array<std::array<int16_t, 26>, 10> linetally{};
    std::array<int16_t, 16> wildcell{};                  // [cell 1..15]: n or 0
    std::array<int16_t, 6> scattercell{};                // [reel 1..5]: cell or 0
    std::array<int16_t, 6> jackpotcell{};                // [reel 1..5]: cell or 0
    int16_t scattercount = 0, jackpotcount = 0;
    int32_t lastwin = 0;                                 // scatter pay + line pays, coins
    std::array<int16_t, 26> winline{}, runlength{};      // [line 1..25]
};

// Evaluates the draw with the given stops (reels 1..5, each 1..22).
// linesplayed: lines 1..linesplayed are paid (1, 5, 10, 15 or 25);
// coinsperline: coins bet on each played line; coinflip: reel 3's coin flip
// (the logo counts as a bell only when it is 1); freespinmode: in a free spin
// bells and the logo are recorded in jackpotcell but not counted.
//
// lastwin = coinsperline x scatter multiplier x linesplayed
//         + for each played line and each kind whose tally is 21, 31, 41 or 51,
//           the kind's pay per coin for its run x coinsperline.
// winline(l) = l for each played line that pays in any kind; runlength(l) is
// the run of the last paying kind in pay-table order. Unplayed lines never
// pay, although their tallies are built.
Evaluation evaluate(const std::array<int16_t, 5>& stops, int16_t linesplayed,
                    int16_t coinsperline, int16_t coinflip, bool freespinmode);

} // namespace reels
