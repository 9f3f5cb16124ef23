#pragma once
// The fixed game data shared by the reel draws, the settlement, the win
// display and the asset generator. Pure C++: no Qt, nothing allocated.
//
// Numbering follows the game: reels 1..5, strip positions 1..24, stops 1..22,
// cells 1..15 (snake order), paylines 1..25, row-list slots 1..11, tabs
// 1..26. Rows are 0 (top), 1 (middle), 2 (bottom), so that a reel at stop s
// shows strip position s + row in each row. The tables themselves are plain
// zero-based arrays; the functions take the game's numbers.
#include <array>
#include <cstdint>

namespace reels {

// The fourteen symbol kinds. The first ten are the line kinds. Their order
// here is not the order of the line pay table: Evaluation::linetally and
// linepaytable use the pay-table order (see linepaytable, linepayindex()).
enum Symbol : int8_t {
    emblem1, emblem2, emblem3, emblem4, emblem5, emblem6,
    king, queen, jack, nine,
    wild, scatter, bell, logo
};
constexpr int kLineKinds = 10;
constexpr int kSymbolKinds = 14;

// The kind's name in the names of its pictures ("emblem1", "king", ...).
const char* symbolName(Symbol s);
constexpr int kReels = 5;
constexpr int kStripLength = 24;
constexpr int kMaxStop = 22;
constexpr int kLines = 25;
constexpr int kCells = 15;
constexpr int kStripCells = 29;     // cells in one strip picture
constexpr int kCellTwips = 1875;    // one cell, 125 pixels
constexpr int kCellPixels = 125;

// reelstrips[reel-1][position-1]
extern const std::array<std::array<Symbol, kStripLength>, kReels> reelstrips;

// The symbol at strip position 1..24 of reel 1..5.
Symbol symbol(int reel, int position);

// The symbol shown in picture cell 1..29 of a reel's strip picture:
// cell k + 1 shows strip position k; cell 1 and cells 26..29 are the extra
// symbols above and below the strip.
Symbol stripPictureCell(int reel, int pictureCell);

// ---------------------------------------------------------------------------
// Symbol roles

// True for the ten kinds that pay on lines (the wild is not one of them).
constexpr bool isLineKind(Symbol s) { return s >= emblem1 && s <= nine; }

// ---------------------------------------------------------------------------
// Stops and the rows in view

constexpr int kRows = 3;
enum Row : int8_t { top = 0, middle = 1, bottom = 2 };

// The strip position shown in a row (0..2) at stop 1..22. The strip does not
// wrap: position 1 shows only as the top row of stop 1, position 24 only as
// the bottom row of stop 22.
constexpr int windowPosition(int stop, int row) { return stop + row; }

// The positions shown in the top, middle and bottom rows at a stop.
constexpr std::array<int, kRows> window(int stop) { return {stop, stop + 1, stop + 2}; }

// The symbols reel 1..5 shows at a stop, top to bottom.
std::array<Symbol, kRows> windowSymbols(int reel, int stop);

// The rest offset of a strip picture in its reel window at a stop (twips):
// -1875 at stop 1 to -41250 at stop 22. It brings picture cells stop + 1 to
// stop + 3 into the window.
constexpr int32_t stripTop(int stop) { return -kCellTwips * stop; }

// ---------------------------------------------------------------------------
// Cells: 1..15 in snake order; reel r owns cells 3r - 2 .. 3r.
//   top:    1  6  7 12 13
//   middle: 2  5  8 11 14
//   bottom: 3  4  9 10 15

// celltable[reel-1][row]
extern const std::array<std::array<int8_t, kRows>, kReels> celltable;

int cell(int reel, int row);
constexpr int reelOfCell(int cell) { return (cell + 2) / 3; }
int rowOfCell(int cell);

// ---------------------------------------------------------------------------
// Paylines: each takes one row on each reel.

struct Payline {
    std::array<int8_t, kReels> rows;    // row on reels 1..5
    std::array<int8_t, kReels> cells;   // cell on reels 1..5
};
// paylinetable[line-1]
extern const std::array<Payline, kLines> paylinetable;

int lineRow(int line, int reel);
int lineCell(int line, int reel);
const std::array<int8_t, kReels>& lineCells(int line);

// Row lists: for each reel and row, the lines that take that row on that
// reel, ascending, in 11 slots; slots after the last line hold 0. They say
// the same as paylinetable, seen from the reel; the draws feed the tallies
// through them.
constexpr int kRowListSlots = 11;
// rowlists[reel-1][row][slot-1]
extern const std::array<std::array<std::array<int8_t, kRowListSlots>, kRows>, kReels> rowlists;

// The row list of a reel's row, slot order, with its trailing zeros.
const std::array<int8_t, kRowListSlots>& rowLines(int reel, int row);

// ---------------------------------------------------------------------------
// Reel weights and the tally code

// reelweight[reel-1]. The 32 sets of reels have 32 different weight sums
// (0..51), so a line tally tells exactly which reels show a kind or a wild.
inline constexpr std::array<int16_t, kReels> reelweight{8, 7, 6, 10, 20};
constexpr int reelWeight(int reel) { return reelweight[reel - 1]; }

// The four tallies that pay; every other value pays nothing.
constexpr int kTallyRun3 = 21;        // reels 1, 2, 3
constexpr int kTallyRun4 = 31;        // reels 1, 2, 3, 4
constexpr int kTallyRun3And5 = 41;    // reels 1, 2, 3, 5 (not 4): a run of three
constexpr int kTallyRun5 = 51;        // all five
constexpr int kMaxTally = 51;

// The run from reel 1 paid for a tally: 3, 4 or 5, or 0 when it pays nothing.
constexpr int runOfTally(int tally)
{
    switch (tally) {
    case kTallyRun3:
    case kTallyRun3And5: return 3;
    case kTallyRun4: return 4;
    case kTallyRun5: return 5;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Strip pictures: 29 cells of 125 x 125 pixels per reel (125 x 3625 pixels).
// Picture cell k + 1 shows strip position k; cell 1 (above position 1) and
// cells 26..29 (below position 24) come into view only while a strip moves.

// strippicture[reel-1][pictureCell-1]
extern const std::array<std::array<Symbol, kStripCells>, kReels> strippicture;

// ---------------------------------------------------------------------------
// Pay tables

// Line pays per coin bet on the line, by run. The rows are in evaluation
// order, which is also the first index of Evaluation::linetally.
struct LinePay {
    Symbol kind;
    std::array<int16_t, 3> pay;   // runs of three, four, five
};
extern const std::array<LinePay, kLineKinds> linepaytable;

// The pay for one coin of a kind's run (index in linepaytable, run 3..5).
int linePay(int payIndex, int run);

// The index in linepaytable (and linetally) of a line kind; -1 for the wild,
// the scatter, the bell and the logo.
int linePayIndex(Symbol kind);

// Scatter pay as a multiple of the total bet, by the scatters in view (0..5).
inline constexpr std::array<int16_t, 6> scatterpaytable{0, 0, 1, 5, 10, 20};

// Spins added to freespinsawarded by the scatters in view (0..5); the count
// includes the awarding spin, so 3, 4, 5 scatters give 10, 15, 20 further
// spins.
inline constexpr std::array<int16_t, 6> freespinaward{0, 0, 0, 11, 16, 21};

// The progressive jackpots, in the order grand, major, minor: the floor a
// won jackpot returns to, and the growth per accepted paid spin (cents).
struct JackpotGrowth {
    int32_t floor;
    int32_t step;
};
constexpr int kGrand = 0, kMajor = 1, kMinor = 2;
inline constexpr std::array<JackpotGrowth, 3> jackpotgrowth{{
    {2000000, 50},
    {200000, 30},
    {2000, 20},
}};
constexpr int32_t kGrandFloor = jackpotgrowth[kGrand].floor;
constexpr int32_t kMajorFloor = jackpotgrowth[kMajor].floor;
constexpr int32_t kMinorFloor = jackpotgrowth[kMinor].floor;
constexpr int32_t kGrandGrowth = jackpotgrowth[kGrand].step;
constexpr int32_t kMajorGrowth = jackpotgrowth[kMajor].step;
constexpr int32_t kMinorGrowth = jackpotgrowth[kMinor].step;

// The jackpot wheel's 16 squares, clockwise from the top-left corner: the
// top row left to right (1..6), down the right side (7..9), the bottom row
// right to left (10..14) and up the left side (15, 16). Each has the place
// of the ball on it (Left, Top in twips inside the board) and its prize: a
// multiple of the total bet or a jackpot at its amount. The wheel places the
// ball by it; the board's picture draws each square where the ball's frame
// rings it.
enum class WheelPrize : int8_t { bet10, bet20, bet30, minor, major, grand };
struct WheelSquare {
    int16_t left;
    int16_t top;
    WheelPrize prize;
};
constexpr int kWheelSquares = 16;
// jackpotwheel[square-1]
inline constexpr std::array<WheelSquare, kWheelSquares> jackpotwheel{{
    {-50, -120, WheelPrize::bet20},
    {1700, -120, WheelPrize::bet10},
    {3300, -120, WheelPrize::bet20},
    {5050, -120, WheelPrize::grand},
    {6700, -120, WheelPrize::bet10},
    {8350, -120, WheelPrize::minor},
    {8350, 1300, WheelPrize::bet10},
    {8350, 2650, WheelPrize::bet30},
    {8350, 4050, WheelPrize::bet20},
    {6700, 4050, WheelPrize::bet10},
    {5050, 4050, WheelPrize::minor},
    {3300, 4050, WheelPrize::bet10},
    {1700, 4050, WheelPrize::major},
    {-50, 4050, WheelPrize::bet10},
    {-50, 2650, WheelPrize::bet20},
    {-50, 1300, WheelPrize::bet30},
}};

// Coins per line by the index 1..6 of the play buttons: betsizetable[index-1].
inline constexpr std::array<int16_t, 6> betsizetable{1, 2, 3, 5, 10, 20};

// The button index 1..6 of a coins-per-line value; 0 when it is not a bet size.
constexpr int betSizeIndex(int coinsperline)
{
    for (int k = 0; k < static_cast<int>(betsizetable.size()); ++k)
        if (betsizetable[k] == coinsperline)
            return k + 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Payline drawing. End points are in the main window's own units (12000 x
// 9030 over its 12300 x 9030-twip client area: one x unit is 1.025 twips, one
// y unit one twip). Segment k of a line is drawn on Lineflash(k).

constexpr int kMaxSegments = 6;

struct Segment {
    int16_t x1, y1, x2, y2;
};

struct PaylineDrawing {
    uint32_t colour;     // &HBBGGRR: red in the low byte
    int8_t segmentcount; // 1..6
    std::array<Segment, kMaxSegments> segments;   // first segmentcount used
};
// paylinedrawing[line-1]
extern const std::array<PaylineDrawing, kLines> paylinedrawing;

// The number tabs lin(1..26); tab 26 is line 1's second tab, on the right.
constexpr int kTabs = 26;
constexpr int kTabLeftColumn = 130;     // twips, tabs 1..13
constexpr int kTabRightColumn = 11234;  // twips, tabs 14..26
constexpr int kTabWidth = 780;          // design size in twips
constexpr int kTabHeight = 405;
// linetabtop[tab-1], twips
extern const std::array<int16_t, kTabs> linetabtop;

constexpr int lineTabLeft(int tab) { return tab <= 13 ? kTabLeftColumn : kTabRightColumn; }
int lineTabTop(int tab);
// The line a tab stands for: tab 26 stands for line 1.
constexpr int lineOfTab(int tab) { return tab == kTabs ? 1 : tab; }

} // namespace reels
