#pragma once
// The whole game state of the slot machine: plain data with fixed widths.
// Money is a signed 32-bit count of cents; flags are 16-bit with True = -1.
// Arrays are indexed from 0 although index 0 is never used, so the index is
// the design's index.
#include <QString>
#include <array>
#include <cstdint>

namespace cabinet {

// Program-wide variables: the credit, the statistics, the options, the
// progressive jackpots and the current player. The options window reads and
// writes them too. All 0 (text empty) when the program starts.
struct ProgramState {
    int32_t bank = 0;             // credit, cents
    int32_t amountinvested = 0;   // money inserted, cents
    int32_t games = 0;            // paid spins
    int32_t wager = 0;            // total wagered, cents
    int32_t total = 0;            // total won, cents, jackpot money not included
    int16_t howmanyspins = 0;     // free-spin features won
    int32_t jackpotbank = 0;      // jackpot money paid by the wheel, cents
    int16_t grandwon = 0, majorwon = 0, minorwon = 0;
    int32_t grand = 0, major = 0, minor = 0;   // progressive jackpots, cents
    int16_t machinepay = 0;       // payout level N: 4, 3 or 2
    int16_t reelspeed = 0;        // 1, 2, 4, 8 or 10; 1 the fastest
    int16_t winroll = 0;          // 1 counts wins up, 0 shows them at once
    int16_t soundonoff = 0;       // -1 sounds on; anything else off
    QString currentplayer;        // the player's name
    QString playerslot;           // "1".."6"
    int32_t wheelprize = 0;       // the jackpot wheel's prize, cents
    // One variable under two names: the loop counter of the payline loops and
    // the blink phase of the line flash. Every loop leaves it above 1, so the
    // next flash tick runs in phase 0.
    int16_t lineloop = 0;
    int16_t& flashphase = lineloop;

    ProgramState() = default;
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;
};

// Variables of the main window: the bet selection, the result of the spin
// just settled, the free-spin series, the presentation counters and the
// jackpot wheel's run. All 0 when the window loads.
struct WindowState {
    int16_t linesplayed = 0;      // 1, 5, 10, 15 or 25
    int16_t coinsperline = 0;     // 1, 2, 3, 5, 10 or 20
    int16_t autoplaymode = 0;     // 10 on, 0 off
    int16_t autopause = 0;        // clock ticks autoplay waits after a spin
    int16_t tickcount = 0;        // clock ticks since the last reset
    int16_t tickcycle = 0;        // cyclic 1..50
    int16_t keycount = 0;         // space-bar repeat guard
    int16_t freespinmode = 0;     // flag: a series runs
    int16_t freespinsawarded = 0;
    int16_t freespinsplayed = 0;
    int32_t freespinwin = 0;      // series total, cents
    int32_t freespinstake = 0;    // collected series total offered to the gamble
    int32_t lastwin = 0;          // win of the spin just settled, cents
    int32_t gamblestake = 0;      // amount at risk in the gamble, cents
    int16_t countstep = 0;        // step of the win counter
    int32_t wincounted = 0;       // amount counted up so far
    int16_t currentline = 0;      // payline evaluated or shown
    int16_t symbolframe = 0;      // frame of the bell show and the scatter animation
    int16_t winframe = 0;         // frame 1..5 of the wild animation
    int16_t coinflip = 0;         // 1 or 2: 1 makes the reel-3 logo count as a bell
    std::array<std::array<int16_t, 26>, 10> linetally{};   // [kind][line]
    std::array<int16_t, 26> runlength{};
    std::array<int16_t, 26> winline{};
    std::array<int16_t, 16> wildcell{};
    std::array<int16_t, 16> litcell{};
    std::array<int16_t, 6> scattercell{};
    std::array<int16_t, 6> jackpotcell{};
    int16_t scattercount = 0;
    int16_t jackpotcount = 0;
    std::array<int32_t, 6> reeltop{};    // [reel 1..5] rest Top of each strip, twips
    std::array<int16_t, 6> reelstop{};   // [reel 1..5] drawn stop 1..22
    // The jackpot wheel's run.
    int16_t ballpos = 0, balltarget = 0, balllaps = 0, ballinterval = 0, balldecided = 0;
    int16_t ballleft = 0, balltop = 0;
    int16_t formloop = 0;         // loop counter of the window's loops
    int16_t flashtick = 0;        // ticks of the line being flashed
};

} // namespace cabinet
