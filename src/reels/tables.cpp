/*
 * Holds the fixed data of the five reels and the lookups built on it: the symbol strips, strip
 * pictures derived from them at compile time, the grid cell of each reel row, the 25 paylines by
 * row and by cell, the reverse lists of lines through each row, the pay per coin for each line
 * kind and run, and the drawing of each line. The lookups count reels, lines, positions, picture
 * cells and tabs from 1 and rows from 0, and do not check their arguments. celltable, paylinetable
 * and rowlists state the same geometry three ways, so a changed line must be changed in all three.
 */
#include "reels/tables.h"

namespace reels {

namespace {

// One- and two-letter aliases keep each strip on a single row of the table.
constexpr Symbol E1 = emblem1, E2 = emblem2, E3 = emblem3, E4 = emblem4, E5 = emblem5,
                 E6 = emblem6, K = king, Q = queen, J = jack, N = nine, W = wild,
                 S = scatter, B = bell, L = logo;

// The strips, position 1 at the top.
constexpr std::array<std::array<Symbol, kStripLength>, kReels> kStrips{{
    {E2, J, W, W, W, J, E4, B, Q, E6, N, S, J, E6, Q, E3, B, E2, K, E5, E3, E1, N, E5},
    {W, W, W, Q, N, J, Q, E6, S, E4, E2, Q, J, E3, K, B, E5, E3, B, J, E1, E6, N, E4},
    {S, N, Q, E5, E2, L, E4, E5, E6, W, W, W, E5, J, Q, S, E1, E3, N, E4, J, K, E2, N},
    {E4, E2, E6, K, N, E6, S, E4, E2, W, W, W, N, K, E5, N, J, E1, E3, N, E4, Q, E5, E1},
    {N, E5, K, Q, E2, E4, J, E1, S, E4, N, E6, W, W, W, E5, E4, E3, E1, E6, K, J, N, E5},
}};

// The extra symbols of the strip pictures: picture cell 1, then cells 26..29.
constexpr std::array<std::array<Symbol, 5>, kReels> kPictureExtras{{
    {N, E4, Q, K, E5},
    {K, S, K, Q, J},
    {E5, E4, Q, E5, E3},
    {S, E3, K, E4, J},
    {K, Q, S, E6, Q},
}};

// Lays out each picture as follows: cell 1 is extra 0, cells 2..25 are strip positions 1..24, and
// cells 26..29 are extras 1..4. For reel 1 that gives cell 1 nine, cell 2 emblem2 (strip position
// 1) and cell 29 emblem5.
constexpr std::array<std::array<Symbol, kStripCells>, kReels> buildStripPictures()
{
    std::array<std::array<Symbol, kStripCells>, kReels> pictures{};
    for (int r = 0; r < kReels; ++r) {
        pictures[r][0] = kPictureExtras[r][0];
        for (int p = 0; p < kStripLength; ++p)
            pictures[r][p + 1] = kStrips[r][p];
        for (int k = 0; k < 4; ++k)
            pictures[r][kStripLength + 1 + k] = kPictureExtras[r][k + 1];
    }
    return pictures;
}

// These short row names keep paylinetable's rows readable.
constexpr int8_t T = top, M = middle, D = bottom;

} // namespace

// evaluate reads these strips at windowPosition(stop, row) - 1.
const std::array<std::array<Symbol, kStripLength>, kReels> reelstrips = kStrips;

const std::array<std::array<Symbol, kStripCells>, kReels> strippicture = buildStripPictures();

const std::array<std::array<int8_t, kRows>, kReels> celltable{{
    {1, 2, 3},
    {6, 5, 4},
    {7, 8, 9},
    {12, 11, 10},
    {13, 14, 15},
}};

const std::array<Payline, kLines> paylinetable{{
    {{M, M, M, M, M}, {2, 5, 8, 11, 14}},    // 1
    {{T, T, T, T, T}, {1, 6, 7, 12, 13}},    // 2
    {{D, D, D, D, D}, {3, 4, 9, 10, 15}},    // 3
    {{T, M, D, M, T}, {1, 5, 9, 11, 13}},    // 4
    {{D, M, T, M, D}, {3, 5, 7, 11, 15}},    // 5
    {{T, T, M, T, T}, {1, 6, 8, 12, 13}},    // 6
    {{D, D, M, D, D}, {3, 4, 8, 10, 15}},    // 7
    {{M, T, T, T, M}, {2, 6, 7, 12, 14}},    // 8
    {{M, D, D, D, M}, {2, 4, 9, 10, 14}},    // 9
    {{M, M, T, M, M}, {2, 5, 7, 11, 14}},    // 10
    {{M, M, D, M, M}, {2, 5, 9, 11, 14}},    // 11
    {{T, M, M, M, T}, {1, 5, 8, 11, 13}},    // 12
    {{D, M, M, M, D}, {3, 5, 8, 11, 15}},    // 13
    {{T, M, T, M, T}, {1, 5, 7, 11, 13}},    // 14
    {{M, T, M, T, M}, {2, 6, 8, 12, 14}},    // 15
    {{D, M, D, M, D}, {3, 5, 9, 11, 15}},    // 16
    {{M, D, M, D, M}, {2, 4, 8, 10, 14}},    // 17
    {{T, D, T, D, T}, {1, 4, 7, 10, 13}},    // 18
    {{D, T, D, T, D}, {3, 6, 9, 12, 15}},    // 19
    {{M, T, D, T, M}, {2, 6, 9, 12, 14}},    // 20
    {{M, D, T, D, M}, {2, 4, 7, 10, 14}},    // 21
    {{M, T, M, D, M}, {2, 6, 8, 10, 14}},    // 22
    {{M, D, M, T, M}, {2, 4, 8, 12, 14}},    // 23
    {{T, T, T, M, D}, {1, 6, 7, 11, 15}},    // 24
    {{D, D, D, M, T}, {3, 4, 9, 11, 13}},    // 25
}};

const std::array<std::array<std::array<int8_t, kRowListSlots>, kRows>, kReels> rowlists{{
    {{
        {2, 4, 6, 12, 14, 18, 24, 0, 0, 0, 0},
        {1, 8, 9, 10, 11, 15, 17, 20, 21, 22, 23},
        {3, 5, 7, 13, 16, 19, 25, 0, 0, 0, 0},
    }},
    {{
        {2, 6, 8, 15, 19, 20, 22, 24, 0, 0, 0},
        {1, 4, 5, 10, 11, 12, 13, 14, 16, 0, 0},
        {3, 7, 9, 17, 18, 21, 23, 25, 0, 0, 0},
    }},
    {{
        {2, 5, 8, 10, 14, 18, 21, 24, 0, 0, 0},
        {1, 6, 7, 12, 13, 15, 17, 22, 23, 0, 0},
        {3, 4, 9, 11, 16, 19, 20, 25, 0, 0, 0},
    }},
    {{
        {2, 6, 8, 15, 19, 20, 23, 0, 0, 0, 0},
        {1, 4, 5, 10, 11, 12, 13, 14, 16, 24, 25},
        {3, 7, 9, 17, 18, 21, 22, 0, 0, 0, 0},
    }},
    {{
        {2, 4, 6, 12, 14, 18, 25, 0, 0, 0, 0},
        {1, 8, 9, 10, 11, 15, 17, 20, 21, 22, 23},
        {3, 5, 7, 13, 16, 19, 24, 0, 0, 0, 0},
    }},
}};

// pay[0..2] is the pay per coin for runs 3, 4 and 5. For example, emblem1 with a run of 4 pays 600
// per coin, which is 1200 at 2 coins per line. The row order fixes the index used by linetally,
// and because the last paying kind in this order sets runlength, reordering changes which run is
// reported.
const std::array<LinePay, kLineKinds> linepaytable{{
    {emblem4, {20, 50, 75}},
    {emblem1, {300, 600, 1500}},
    {emblem3, {30, 75, 125}},
    {emblem6, {15, 25, 50}},
    {emblem2, {50, 100, 300}},
    {nine, {5, 10, 50}},
    {king, {10, 25, 50}},
    {queen, {10, 15, 50}},
    {emblem5, {20, 50, 75}},
    {jack, {5, 10, 50}},
}};

// Colours are &HBBGGRR. Lines 23 and 24 each have one place where the end
// of a segment and the start of the next differ by a few units; both lie
// well inside the stroke and are kept as designed.
const std::array<PaylineDrawing, kLines> paylinedrawing{{
    {0xFFFF00, 1, {{{870, 3825, 11160, 3825}}}},                                   // 1
    {0x00FF00, 1, {{{870, 1920, 11160, 1920}}}},                                   // 2
    {0xC0C0FF, 1, {{{870, 5750, 11160, 5750}}}},                                   // 3
    {0xC000C0, 2, {{{870, 870, 6000, 5750}, {6000, 5750, 11160, 870}}}},           // 4
    {0xFF0000, 2, {{{870, 6690, 6000, 1920}, {6000, 1920, 11160, 6690}}}},         // 5
    {0x0040C0, 4, {{{720, 1450, 4000, 1450}, {4000, 1450, 6000, 3850},
                    {6000, 3850, 8000, 1450}, {8000, 1450, 11160, 1450}}}},        // 6
    {0x0000FF, 4, {{{870, 6200, 4000, 6200}, {4000, 6200, 6000, 3850},
                    {6000, 3850, 8000, 6200}, {8000, 6200, 11160, 6200}}}},        // 7
    {0xFFC0C0, 5, {{{870, 3000, 2000, 3000}, {2000, 3000, 4000, 1920},
                    {4000, 1920, 8000, 1920}, {8000, 1920, 9600, 3000},
                    {9600, 3000, 11160, 3000}}}},                                  // 8
    {0xC00000, 5, {{{870, 4600, 2000, 4600}, {2000, 4600, 4000, 5750},
                    {4000, 5750, 8000, 5750}, {8000, 5750, 9600, 4600},
                    {9600, 4600, 11160, 4600}}}},                                  // 9
    {0xC0E0FF, 4, {{{870, 3350, 4000, 3350}, {4000, 3350, 6000, 1920},
                    {6000, 1920, 8000, 3350}, {8000, 3350, 11160, 3350}}}},        // 10
    {0xFF00FF, 4, {{{870, 4300, 4000, 4300}, {4000, 4300, 6000, 5750},
                    {6000, 5750, 8000, 4300}, {8000, 4300, 11160, 4300}}}},        // 11
    {0x808000, 5, {{{870, 2200, 2000, 2200}, {2000, 2200, 4000, 3350},
                    {4000, 3350, 8000, 3350}, {8000, 3350, 9600, 2200},
                    {9600, 2200, 11160, 2200}}}},                                  // 12
    {0x00C0C0, 5, {{{870, 5450, 2000, 5450}, {2000, 5450, 4000, 4300},
                    {4000, 4300, 8000, 4300}, {8000, 4300, 9600, 5450},
                    {9600, 5450, 11160, 5450}}}},                                  // 13
    {0xFFC0FF, 6, {{{870, 1420, 2000, 1420}, {2000, 1420, 4000, 3825},
                    {4000, 3825, 6000, 1860}, {6000, 1860, 8000, 3825},
                    {8000, 3825, 10100, 1420}, {10100, 1420, 11160, 1420}}}},      // 14
    {0x404080, 6, {{{870, 3825, 2000, 3825}, {2000, 3825, 4000, 1860},
                    {4000, 1860, 6000, 3825}, {6000, 3825, 8000, 1860},
                    {8000, 1860, 10100, 3825}, {10100, 3825, 11160, 2520}}}},      // 15
    {0x000080, 6, {{{870, 5750, 2000, 5750}, {2000, 5750, 4000, 3825},
                    {4000, 3825, 6000, 5750}, {6000, 5750, 8000, 3825},
                    {8000, 3825, 10100, 5750}, {10100, 5750, 11160, 5750}}}},      // 16
    {0xC0C000, 6, {{{870, 3825, 2000, 3825}, {2000, 3825, 4000, 5750},
                    {4000, 5750, 6000, 3825}, {6000, 3825, 8000, 5750},
                    {8000, 5750, 10100, 3825}, {10100, 3825, 11160, 5070}}}},      // 17
    {0x0080FF, 6, {{{870, 1920, 2000, 1920}, {2000, 1920, 4000, 5750},
                    {4000, 5750, 6000, 1860}, {6000, 1860, 8000, 5750},
                    {8000, 5750, 10100, 1920}, {10100, 1920, 11160, 1920}}}},      // 18
    {0x00FFFF, 6, {{{870, 6200, 2000, 6200}, {2000, 6200, 4000, 1860},
                    {4000, 1860, 6000, 5750}, {6000, 5750, 8000, 1860},
                    {8000, 1860, 10100, 6200}, {10100, 6200, 11160, 6200}}}},      // 19
    {0xC000C0, 6, {{{870, 4300, 2000, 4300}, {2000, 4300, 4000, 1860},
                    {4000, 1860, 6000, 5750}, {6000, 5750, 8000, 1860},
                    {8000, 1860, 10100, 4300}, {10100, 4300, 11160, 4300}}}},      // 20
    {0xC000C0, 6, {{{870, 3350, 2000, 3350}, {2000, 3350, 4000, 5750},
                    {4000, 5750, 6000, 1890}, {6000, 1890, 8000, 5750},
                    {8000, 5750, 10100, 3350}, {10100, 3350, 11160, 3350}}}},      // 21
    {0xC000C0, 5, {{{870, 3000, 2000, 3000}, {2000, 3000, 4000, 1890},
                    {4000, 1890, 8000, 5750}, {8000, 5750, 10100, 3000},
                    {10100, 3000, 11160, 3000}}}},                                 // 22
    {0xC000C0, 5, {{{870, 4600, 2000, 4600}, {2000, 4600, 4000, 5755},
                    {4000, 5750, 8000, 1890}, {8000, 1890, 10100, 4600},
                    {10100, 4600, 11160, 4600}}}},                                 // 23
    {0xC000C0, 2, {{{870, 1920, 6000, 1920}, {6000, 1890, 11160, 6500}}}},         // 24
    {0xC000C0, 2, {{{870, 5750, 6000, 5750}, {6000, 5750, 11160, 1100}}}},         // 25
}};

// Read through lineTabTop with tabs counted from 1.
const std::array<int16_t, kTabs> linetabtop{
    3620, 1860, 5380, 980,  6260, 1420, 5820, 2740, 4500, 3120, 4060, 2300, 4940,   // 1..13
    1420, 2300, 5380, 4940, 1860, 5820, 4060, 3180, 2740, 4500, 6260, 980,  3620,   // 14..26
};

// The names are indexed by the Symbol value, so their order must follow the enum's order. The
// index is not checked.
const char* symbolName(Symbol s)
{
    static constexpr const char* names[kSymbolKinds] = {
        "emblem1", "emblem2", "emblem3", "emblem4", "emblem5", "emblem6", "king",
        "queen",   "jack",    "nine",    "wild",    "scatter", "bell",    "logo"};
    return names[int(s)];
}

// position must be 1..24.
Symbol symbol(int reel, int position)
{
    return reelstrips[reel - 1][position - 1];
}

// pictureCell must be 1..29, following the layout from buildStripPictures.
Symbol stripPictureCell(int reel, int pictureCell)
{
    return strippicture[reel - 1][pictureCell - 1];
}

// stop is the position shown in the top row, so the window holds positions stop, stop+1 and
// stop+2. Stops 1..22 therefore stay within the 24 positions. For example, reel 1 at stop 3 shows
// wild, wild, wild.
std::array<Symbol, kRows> windowSymbols(int reel, int stop)
{
    const auto& strip = reelstrips[reel - 1];
    return {strip[stop - 1], strip[stop], strip[stop + 1]};
}

int cell(int reel, int row)
{
    return celltable[reel - 1][row];
}

// Searches the column of the reel that reelOfCell gives, and answers -1 when no row there holds
// the cell.
int rowOfCell(int cell)
{
    const auto& cells = celltable[reelOfCell(cell) - 1];
    for (int row = 0; row < kRows; ++row)
        if (cells[row] == cell)
            return row;
    return -1;
}

// line must be 1..25 and reel 1..5.
int lineRow(int line, int reel)
{
    return paylinetable[line - 1].rows[reel - 1];
}

int lineCell(int line, int reel)
{
    return paylinetable[line - 1].cells[reel - 1];
}

// The reference points into a table that lasts for the whole program.
const std::array<int8_t, kReels>& lineCells(int line)
{
    return paylinetable[line - 1].cells;
}

// The list is padded with zeros; stop reading at the first zero.
const std::array<int8_t, kRowListSlots>& rowLines(int reel, int row)
{
    return rowlists[reel - 1][row];
}

// run must be 3..5, which selects pay[0..2].
int linePay(int payIndex, int run)
{
    return linepaytable[payIndex].pay[run - 3];
}

// A linear search over the 10 line kinds. Wild, scatter, bell and logo are not in the table and
// answer -1. evaluate caches these results once in PayIndexOf.
int linePayIndex(Symbol kind)
{
    for (int i = 0; i < kLineKinds; ++i)
        if (linepaytable[i].kind == kind)
            return i;
    return -1;
}

// tab must be 1..26.
int lineTabTop(int tab)
{
    return linetabtop[tab - 1];
}

} // namespace reels
