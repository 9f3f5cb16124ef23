// The constant game data: strips, windows, cells, paylines, row lists,
// weights, strip pictures, pay tables and the payline drawing.
#include <QtTest>

#include <algorithm>
#include <map>
#include <set>

#include "cabinet/layout.h"
#include "common/testmain.h"
#include "reels/tables.h"

using namespace reels;

namespace {

// Short names as the strip tables are written: E1..E6, K, Q, J, 9, W, S, B, L.
Symbol parseSymbol(const QString& name)
{
    // qFatal stops the whole run on an unknown name, so a mistyped table row fails loudly instead
    // of comparing against a default symbol.
    static const QHash<QString, Symbol> names{
        {"E1", emblem1}, {"E2", emblem2}, {"E3", emblem3}, {"E4", emblem4}, {"E5", emblem5},
        {"E6", emblem6}, {"K", king},     {"Q", queen},    {"J", jack},     {"9", nine},
        {"W", wild},     {"S", scatter},  {"B", bell},     {"L", logo},
    };
    const auto it = names.find(name);
    if (it == names.end())
        qFatal("unknown symbol %s", qPrintable(name));
    return it.value();
}

QList<Symbol> parseSymbols(const QString& text)
{
    QList<Symbol> out;
    // SkipEmptyParts keeps doubled spaces from producing empty names, which would reach qFatal.
    for (const QString& name : text.split(' ', Qt::SkipEmptyParts))
        out.append(parseSymbol(name));
    return out;
}

int rowOfLetter(QChar c)
{
    // Any letter other than T or M gives bottom; the payline row strings use only T, M and B.
    return c == 'T' ? top : c == 'M' ? middle : bottom;
}

// The y of a drawn line at x, from its segments (window units).
double lineYAt(const PaylineDrawing& d, double x)
{
    // The first segment whose x range holds x gives the answer, so at a shared end point the
    // earlier segment wins. If no segment covers x the result is -1, which lies outside every row
    // band.
    for (int k = 0; k < d.segmentcount; ++k) {
        const Segment& s = d.segments[k];
        const double xa = std::min(s.x1, s.x2), xb = std::max(s.x1, s.x2);
        if (x >= xa && x <= xb) {
            // t is measured from x1 rather than from the smaller end, so a segment stored right to
            // left still interpolates. For example, x1 = 100, x2 = 0 and x = 25 give t = 0.75,
            // near y2.
            const double t = (x - s.x1) / double(s.x2 - s.x1);
            return s.y1 + t * (s.y2 - s.y1);
        }
    }
    return -1;
}

} // namespace

// Each _data slot fills the rows for its partner slot. The rest check the constant tables against
// values written out by hand or against one another.
class TestTables : public QObject {
    Q_OBJECT

private slots:
    void kindCountsOnStrips_data();
    void kindCountsOnStrips();
    void windowAtStop_data();
    void windowAtStop();
    void wildStackInView_data();
    void wildStackInView();
    void reelNeverShowsTwoBellsScattersOrLogos();
    void cellNumbers();
    void paylineTable_data();
    void paylineTable();
    void rowListsAgreeWithPaylineTable();
    void rowListSlotCounts_data();
    void rowListSlotCounts();
    void weightSumsAreDistinct();
    void tallyMeanings_data();
    void tallyMeanings();
    void stripPicture_data();
    void stripPicture();
    void stripTopAtRestShowsTheWindow();
    void linePayTable();
    void scatterAwardJackpotAndBetTables();
    void paylineDrawing_data();
    void paylineDrawing();
    void paylineDrawingJoinsAndEnds();
    void paylineDrawingCrossesItsRows();
    void lineTabs();
};

void TestTables::kindCountsOnStrips_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("counts");
    // The counts are per reel, 1 to 5. Each reel's counts add up to 24, the strip length implied
    // by stripPicture's cells 2 to 25.
    QTest::newRow("emblem1") << "E1" << QList<int>{1, 1, 1, 2, 2};
    QTest::newRow("emblem2") << "E2" << QList<int>{2, 1, 2, 2, 1};
    QTest::newRow("emblem3") << "E3" << QList<int>{2, 2, 1, 1, 1};
    QTest::newRow("emblem4") << "E4" << QList<int>{1, 2, 2, 3, 3};
    QTest::newRow("emblem5") << "E5" << QList<int>{2, 1, 3, 2, 3};
    QTest::newRow("emblem6") << "E6" << QList<int>{2, 2, 1, 2, 2};
    QTest::newRow("king") << "K" << QList<int>{1, 1, 1, 2, 2};
    QTest::newRow("queen") << "Q" << QList<int>{2, 3, 2, 1, 1};
    QTest::newRow("jack") << "J" << QList<int>{3, 3, 2, 1, 2};
    QTest::newRow("nine") << "9" << QList<int>{2, 2, 3, 4, 3};
    QTest::newRow("wild") << "W" << QList<int>{3, 3, 3, 3, 3};
    QTest::newRow("scatter") << "S" << QList<int>{1, 1, 2, 1, 1};
    QTest::newRow("bell") << "B" << QList<int>{2, 2, 0, 0, 0};
    QTest::newRow("logo") << "L" << QList<int>{0, 0, 1, 0, 0};
}

void TestTables::kindCountsOnStrips()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, counts);
    const Symbol s = parseSymbol(kind);
    for (int reel = 1; reel <= kReels; ++reel) {
        int n = 0;
        // Strip positions are 1-based, running from 1 to kStripLength.
        for (int p = 1; p <= kStripLength; ++p)
            n += symbol(reel, p) == s;
        QCOMPARE(n, counts[reel - 1]);
    }
}

void TestTables::windowAtStop_data()
{
    QTest::addColumn<int>("reel");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("shown");
    // Stop 22 shows positions 22 to 24, the last three, so a window never runs past the strip's
    // end.
    QTest::newRow("reel 1 stop 1") << 1 << 1 << "E2 J W";
    QTest::newRow("reel 1 stop 22") << 1 << 22 << "E1 9 E5";
    QTest::newRow("reel 2 stop 1") << 2 << 1 << "W W W";
    QTest::newRow("reel 3 stop 1") << 3 << 1 << "S 9 Q";
    QTest::newRow("reel 3 stop 4") << 3 << 4 << "E5 E2 L";
    QTest::newRow("reel 4 stop 21") << 4 << 21 << "E4 Q E5";
    QTest::newRow("reel 5 stop 22") << 5 << 22 << "J 9 E5";
}

void TestTables::windowAtStop()
{
    QFETCH(int, reel);
    QFETCH(int, stop);
    QFETCH(QString, shown);
    const QList<Symbol> expected = parseSymbols(shown);
    // window(stop) gives the three positions stop, stop+1 and stop+2 for top, middle and bottom,
    // the same on every reel.
    const auto positions = window(stop);
    const auto symbols = windowSymbols(reel, stop);
    for (int row = 0; row < kRows; ++row) {
        QCOMPARE(positions[row], stop + row);
        QCOMPARE(windowPosition(stop, row), stop + row);
        QCOMPARE(symbols[row], expected[row]);
        QCOMPARE(symbol(reel, positions[row]), expected[row]);
    }
}

// fullStop is the stop where a reel's stack of three wilds fills the window. Moving by d loses |d|
// wilds: d = ±1 leaves 2, ±2 leaves 1, ±3 none.
void TestTables::wildStackInView_data()
{
    QTest::addColumn<int>("reel");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("wilds");
    const struct {
        int reel, fullStop;
    } stacks[] = {{1, 3}, {2, 1}, {3, 10}, {4, 10}, {5, 13}};
    for (const auto& st : stacks) {
        for (int d = -3; d <= 3; ++d) {
            const int stop = st.fullStop + d;
            // Shifted stops outside 1 to kMaxStop are skipped. For example, reel 2's stack at stop
            // 1 is tested only from below.
            if (stop < 1 || stop > kMaxStop)
                continue;
            // Each reel has three wilds in all, so these counts say that its wilds stand together
            // in one stack.
            const int wilds = std::max(0, 3 - std::abs(d));
            QTest::addRow("reel %d stop %d", st.reel, stop) << st.reel << stop << wilds;
        }
    }
}

void TestTables::wildStackInView()
{
    QFETCH(int, reel);
    QFETCH(int, stop);
    QFETCH(int, wilds);
    const auto shown = windowSymbols(reel, stop);
    QCOMPARE(int(std::count(shown.begin(), shown.end(), wild)), wilds);
}

// Each window shows at most one bell, logo or scatter. Summing each reel's largest count bounds
// what one draw can hold.
void TestTables::reelNeverShowsTwoBellsScattersOrLogos()
{
    int maxJackpotSymbols = 0, maxScatters = 0;
    for (int reel = 1; reel <= kReels; ++reel) {
        int reelMaxJackpot = 0, reelMaxScatter = 0;
        for (int stop = 1; stop <= kMaxStop; ++stop) {
            const auto shown = windowSymbols(reel, stop);
            const int bells = int(std::count(shown.begin(), shown.end(), bell));
            const int logos = int(std::count(shown.begin(), shown.end(), logo));
            const int scatters = int(std::count(shown.begin(), shown.end(), scatter));
            QVERIFY2(bells <= 1 && logos <= 1 && scatters <= 1,
                     qPrintable(QString("reel %1 stop %2").arg(reel).arg(stop)));
            reelMaxJackpot = std::max(reelMaxJackpot, bells + logos);
            reelMaxScatter = std::max(reelMaxScatter, scatters);
        }
        // Bells and the logo stand only on reels 1 to 3, so reels 4 and 5 must never show one.
        if (reel <= 3)
            maxJackpotSymbols += reelMaxJackpot;
        else
            QCOMPARE(reelMaxJackpot, 0);
        maxScatters += reelMaxScatter;
    }
    // Three jackpot symbols and five scatters at most: one per reel for the reels that carry them.
    QCOMPARE(maxJackpotSymbols, 3);
    QCOMPARE(maxScatters, 5);

    // Where they stand: bells of reel 1 at 8 and 17, of reel 2 at 16 and 19;
    // reel 3's scatters at 1 and 16, its logo at 6.
    QCOMPARE(symbol(1, 8), bell);
    // Reel 1's bells are nine positions apart, more than a window's three, so they never share a
    // window; the other pairs likewise.
    QCOMPARE(symbol(1, 17), bell);
    QCOMPARE(symbol(2, 16), bell);
    QCOMPARE(symbol(2, 19), bell);
    QCOMPARE(symbol(3, 1), scatter);
    QCOMPARE(symbol(3, 16), scatter);
    QCOMPARE(symbol(3, 6), logo);
}

// Cells are numbered 1 to 15 across the reels. reelOfCell and rowOfCell must invert cell()
// exactly.
void TestTables::cellNumbers()
{
    // Snake order: reel 1 down, reel 2 up, reel 3 down, reel 4 up, reel 5 down.
    const int expected[kReels][kRows] = {{1, 2, 3}, {6, 5, 4}, {7, 8, 9}, {12, 11, 10}, {13, 14, 15}};
    std::set<int> seen;
    for (int reel = 1; reel <= kReels; ++reel) {
        for (int row = 0; row < kRows; ++row) {
            const int c = cell(reel, row);
            QCOMPARE(c, expected[reel - 1][row]);
            QCOMPARE(reelOfCell(c), reel);
            QCOMPARE(rowOfCell(c), row);
            // Each reel owns three consecutive numbers, 3r-2 to 3r; reel 2 owns 4 to 6, running
            // upward.
            QVERIFY(c >= 3 * reel - 2 && c <= 3 * reel);
            seen.insert(c);
        }
    }
    QCOMPARE(int(seen.size()), kCells);
}

void TestTables::paylineTable_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QList<int>>("cells");
    QTest::newRow("1") << 1 << "MMMMM" << QList<int>{2, 5, 8, 11, 14};
    QTest::newRow("2") << 2 << "TTTTT" << QList<int>{1, 6, 7, 12, 13};
    QTest::newRow("3") << 3 << "BBBBB" << QList<int>{3, 4, 9, 10, 15};
    QTest::newRow("4") << 4 << "TMBMT" << QList<int>{1, 5, 9, 11, 13};
    QTest::newRow("5") << 5 << "BMTMB" << QList<int>{3, 5, 7, 11, 15};
    QTest::newRow("6") << 6 << "TTMTT" << QList<int>{1, 6, 8, 12, 13};
    QTest::newRow("7") << 7 << "BBMBB" << QList<int>{3, 4, 8, 10, 15};
    QTest::newRow("8") << 8 << "MTTTM" << QList<int>{2, 6, 7, 12, 14};
    QTest::newRow("9") << 9 << "MBBBM" << QList<int>{2, 4, 9, 10, 14};
    QTest::newRow("10") << 10 << "MMTMM" << QList<int>{2, 5, 7, 11, 14};
    QTest::newRow("11") << 11 << "MMBMM" << QList<int>{2, 5, 9, 11, 14};
    QTest::newRow("12") << 12 << "TMMMT" << QList<int>{1, 5, 8, 11, 13};
    QTest::newRow("13") << 13 << "BMMMB" << QList<int>{3, 5, 8, 11, 15};
    QTest::newRow("14") << 14 << "TMTMT" << QList<int>{1, 5, 7, 11, 13};
    QTest::newRow("15") << 15 << "MTMTM" << QList<int>{2, 6, 8, 12, 14};
    QTest::newRow("16") << 16 << "BMBMB" << QList<int>{3, 5, 9, 11, 15};
    QTest::newRow("17") << 17 << "MBMBM" << QList<int>{2, 4, 8, 10, 14};
    QTest::newRow("18") << 18 << "TBTBT" << QList<int>{1, 4, 7, 10, 13};
    QTest::newRow("19") << 19 << "BTBTB" << QList<int>{3, 6, 9, 12, 15};
    QTest::newRow("20") << 20 << "MTBTM" << QList<int>{2, 6, 9, 12, 14};
    QTest::newRow("21") << 21 << "MBTBM" << QList<int>{2, 4, 7, 10, 14};
    QTest::newRow("22") << 22 << "MTMBM" << QList<int>{2, 6, 8, 10, 14};
    QTest::newRow("23") << 23 << "MBMTM" << QList<int>{2, 4, 8, 12, 14};
    QTest::newRow("24") << 24 << "TTTMB" << QList<int>{1, 6, 7, 11, 15};
    QTest::newRow("25") << 25 << "BBBMT" << QList<int>{3, 4, 9, 11, 13};
}

void TestTables::paylineTable()
{
    QFETCH(int, line);
    QFETCH(QString, rows);
    QFETCH(QList<int>, cells);
    for (int reel = 1; reel <= kReels; ++reel) {
        // rowOfLetter turns the row string's letter for this reel into a row index.
        const int row = rowOfLetter(rows[reel - 1]);
        QCOMPARE(lineRow(line, reel), row);
        QCOMPARE(lineCell(line, reel), cells[reel - 1]);
        QCOMPARE(int(lineCells(line)[reel - 1]), cells[reel - 1]);
        // The cell column says the same as the row column.
        QCOMPARE(cell(reel, row), cells[reel - 1]);
    }
}

// For each reel and row, rowLines must list, in ascending order and padded with zeros, exactly the
// lines that take that row.
void TestTables::rowListsAgreeWithPaylineTable()
{
    for (int reel = 1; reel <= kReels; ++reel) {
        // Indexed by line number, so slot 0 stays unused. Each line must appear once per reel, in
        // exactly one row.
        std::array<int, kLines + 1> seen{};
        for (int row = 0; row < kRows; ++row) {
            QList<int> expected;
            for (int line = 1; line <= kLines; ++line)
                if (lineRow(line, reel) == row)
                    expected.append(line);
            const auto& rowList = rowLines(reel, row);
            // A row cannot list more lines than there are slots; otherwise some lines would be
            // dropped.
            QVERIFY(expected.size() <= kRowListSlots);
            for (int slot = 0; slot < kRowListSlots; ++slot) {
                const int want = slot < expected.size() ? expected[slot] : 0;
                QVERIFY2(rowList[slot] == want,
                         qPrintable(QString("reel %1 row %2 slot %3: %4, want %5")
                                        .arg(reel).arg(row).arg(slot + 1).arg(rowList[slot]).arg(want)));
                if (rowList[slot] != 0)
                    ++seen[rowList[slot]];
            }
        }
        for (int line = 1; line <= kLines; ++line)
            QCOMPARE(seen[line], 1);
    }
}

void TestTables::rowListSlotCounts_data()
{
    QTest::addColumn<int>("reel");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("emptySlots");
    // Reel 1's middle row carries 11 lines (1, 8 to 11, 15, 17, 20 to 23) and leaves no slot
    // empty, so there are 11 slots. Its top and bottom rows carry 7 lines each and leave 4 empty.
    const int empty[kReels][kRows] = {{4, 0, 4}, {3, 2, 3}, {3, 2, 3}, {4, 0, 4}, {4, 0, 4}};
    const char* rowName[] = {"top", "middle", "bottom"};
    for (int reel = 1; reel <= kReels; ++reel)
        for (int row = 0; row < kRows; ++row)
            QTest::addRow("reel %d %s", reel, rowName[row]) << reel << row << empty[reel - 1][row];
}

void TestTables::rowListSlotCounts()
{
    QFETCH(int, reel);
    QFETCH(int, row);
    QFETCH(int, emptySlots);
    const auto& rowList = rowLines(reel, row);
    // The row lists hold int8_t, so zero is counted as int8_t.
    QCOMPARE(int(std::count(rowList.begin(), rowList.end(), int8_t{0})), emptySlots);
    // The lines fill the first slots, ascending.
    for (int slot = 1; slot < kRowListSlots; ++slot)
        QVERIFY(rowList[slot] == 0 || rowList[slot] > rowList[slot - 1]);
}

// With weights 8, 7, 6, 10 and 20, all 32 subsets of reels give different sums. A tally therefore
// names exactly which reels showed the kind or a wild.
void TestTables::weightSumsAreDistinct()
{
    QCOMPARE(reelWeight(1), 8);
    QCOMPARE(reelWeight(2), 7);
    QCOMPARE(reelWeight(3), 6);
    QCOMPARE(reelWeight(4), 10);
    QCOMPARE(reelWeight(5), 20);
    std::set<int> sums;
    // Bit r-1 of set stands for reel r.
    for (int set = 0; set < 32; ++set) {
        int sum = 0;
        for (int reel = 1; reel <= kReels; ++reel)
            if (set & (1 << (reel - 1)))
                sum += reelWeight(reel);
        QVERIFY(sum >= 0 && sum <= kMaxTally);
        sums.insert(sum);
        // The sums in which reels 1, 2 and 3 all take part are exactly the
        // four that pay.
        const bool firstThree = (set & 7) == 7;
        // Only tallies that include reels 1, 2 and 3 map to a run. Those four sums are 21, 31, 41
        // and 51.
        QCOMPARE(runOfTally(sum) != 0, firstThree);
    }
    QCOMPARE(int(sums.size()), 32);
    // All five weights together give the largest sum: 8+7+6+10+20 = 51.
    QCOMPARE(*sums.rbegin(), 51);
}

void TestTables::tallyMeanings_data()
{
    QTest::addColumn<int>("tally");
    QTest::addColumn<int>("run");
    QTest::newRow("reels 1-3") << 21 << 3;
    QTest::newRow("reels 1-4") << 31 << 4;
    // 41 means reels 1 to 3 and reel 5. Reel 4 is missing, so the run stops at three.
    QTest::newRow("reels 1-3 and 5") << 41 << 3;
    QTest::newRow("all five") << 51 << 5;
    QTest::newRow("nothing") << 0 << 0;
    QTest::newRow("reels 1-2") << 15 << 0;
    // 43 = 7+6+10+20, the kind on reels 2 to 5. Without reel 1 it pays nothing.
    QTest::newRow("reels 2-5") << 43 << 0;
    QTest::newRow("reels 1, 2, 4, 5") << 45 << 0;
    QTest::newRow("reels 1, 3, 4, 5") << 44 << 0;
    QTest::newRow("reel 5 alone") << 20 << 0;
}

void TestTables::tallyMeanings()
{
    QFETCH(int, tally);
    QFETCH(int, run);
    QCOMPARE(runOfTally(tally), run);
}

// Picture cell 1 is the symbol just above position 1. Cells 2 to 25 are positions 1 to 24, and
// cells 26 to 29 the four below.
void TestTables::stripPicture_data()
{
    QTest::addColumn<int>("reel");
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("below");
    QTest::newRow("reel 1") << 1 << "9" << "E4 Q K E5";
    QTest::newRow("reel 2") << 2 << "K" << "S K Q J";
    QTest::newRow("reel 3") << 3 << "E5" << "E4 Q E5 E3";
    QTest::newRow("reel 4") << 4 << "S" << "E3 K E4 J";
    QTest::newRow("reel 5") << 5 << "K" << "Q S E6 Q";
}

void TestTables::stripPicture()
{
    QFETCH(int, reel);
    QFETCH(QString, above);
    QFETCH(QString, below);
    QCOMPARE(stripPictureCell(reel, 1), parseSymbol(above));
    for (int k = 1; k <= kStripLength; ++k)
        QCOMPARE(stripPictureCell(reel, k + 1), symbol(reel, k));
    const QList<Symbol> tail = parseSymbols(below);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(stripPictureCell(reel, 26 + i), tail[i]);
    // Twenty-nine picture cells give 3625 pixels, so a cell is 125 pixels. At 15 twips per pixel
    // that is 1875 twips.
    QCOMPARE(kStripCells * kCellPixels, 3625);
    QCOMPARE(kCellTwips, 15 * kCellPixels);
}

// stripTop(stop) is -1875 x stop: stop 1 gives -1875 and stop 22 gives -41250.
void TestTables::stripTopAtRestShowsTheWindow()
{
    QCOMPARE(stripTop(1), -1875);
    QCOMPARE(stripTop(22), -41250);
    for (int reel = 1; reel <= kReels; ++reel) {
        for (int stop = 1; stop <= kMaxStop; ++stop) {
            // The picture cell at the window's top edge, and the two below it.
            const int firstCell = -stripTop(stop) / kCellTwips + 1;
            const auto shown = windowSymbols(reel, stop);
            for (int row = 0; row < kRows; ++row)
                QCOMPARE(stripPictureCell(reel, firstCell + row), shown[row]);
        }
    }
}

// linepaytable's order fixes the kind index i. linePay(i, run) gives the pay a coin for a run of
// three, four or five.
void TestTables::linePayTable()
{
    const struct {
        Symbol kind;
        int three, four, five;
    } expected[kLineKinds] = {
        {emblem4, 20, 50, 75},  {emblem1, 300, 600, 1500}, {emblem3, 30, 75, 125},
        {emblem6, 15, 25, 50},  {emblem2, 50, 100, 300},   {nine, 5, 10, 50},
        {king, 10, 25, 50},     {queen, 10, 15, 50},       {emblem5, 20, 50, 75},
        {jack, 5, 10, 50},
    };
    for (int i = 0; i < kLineKinds; ++i) {
        QCOMPARE(linepaytable[i].kind, expected[i].kind);
        QCOMPARE(linePay(i, 3), expected[i].three);
        QCOMPARE(linePay(i, 4), expected[i].four);
        QCOMPARE(linePay(i, 5), expected[i].five);
        QCOMPARE(linePayIndex(expected[i].kind), i);
        QVERIFY(isLineKind(expected[i].kind));
    }
    // Wild, scatter, bell and logo have no line pay. Their index is -1.
    for (Symbol s : {wild, scatter, bell, logo}) {
        QCOMPARE(linePayIndex(s), -1);
        QVERIFY(!isLineKind(s));
    }
}

// Both tables are indexed by the number of scatters, 0 to 5. Fewer than three scatters award no
// free spins, and fewer than two pay nothing.
void TestTables::scatterAwardJackpotAndBetTables()
{
    const int scatterPay[6] = {0, 0, 1, 5, 10, 20};
    const int award[6] = {0, 0, 0, 11, 16, 21};
    for (int n = 0; n <= 5; ++n) {
        QCOMPARE(int(scatterpaytable[n]), scatterPay[n]);
        QCOMPARE(int(freespinaward[n]), award[n]);
    }
    QCOMPARE(kGrandFloor, 2000000);
    QCOMPARE(kMajorFloor, 200000);
    QCOMPARE(kMinorFloor, 2000);
    QCOMPARE(kGrandGrowth, 50);
    QCOMPARE(kMajorGrowth, 30);
    QCOMPARE(kMinorGrowth, 20);

    const int sizes[6] = {1, 2, 3, 5, 10, 20};
    for (int k = 1; k <= 6; ++k) {
        QCOMPARE(int(betsizetable[k - 1]), sizes[k - 1]);
        // betSizeIndex gives the 1-based place of a size in betsizetable.
        QCOMPARE(betSizeIndex(sizes[k - 1]), k);
    }
    // Sizes not in the table, such as 4 or 0, give 0.
    QCOMPARE(betSizeIndex(4), 0);
    QCOMPARE(betSizeIndex(0), 0);
}

void TestTables::paylineDrawing_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("segments");
    const uint colour[kLines] = {0xFFFF00, 0x00FF00, 0xC0C0FF, 0xC000C0, 0xFF0000, 0x0040C0, 0x0000FF,
                                 0xFFC0C0, 0xC00000, 0xC0E0FF, 0xFF00FF, 0x808000, 0x00C0C0, 0xFFC0FF,
                                 0x404080, 0x000080, 0xC0C000, 0x0080FF, 0x00FFFF, 0xC000C0, 0xC000C0,
                                 0xC000C0, 0xC000C0, 0xC000C0, 0xC000C0};
    const int segments[kLines] = {1, 1, 1, 2, 2, 4, 4, 5, 5, 4, 4, 5, 5,
                                  6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 2, 2};
    for (int line = 1; line <= kLines; ++line)
        QTest::addRow("line %d", line) << line << colour[line - 1] << segments[line - 1];
}

// Each drawing's colour and segment count must match the row exactly.
void TestTables::paylineDrawing()
{
    QFETCH(int, line);
    QFETCH(uint, colour);
    QFETCH(int, segments);
    const PaylineDrawing& d = paylinedrawing[line - 1];
    QCOMPARE(uint(d.colour), colour);
    QCOMPARE(int(d.segmentcount), segments);
}

void TestTables::paylineDrawingJoinsAndEnds()
{
    // Line 1: one cyan segment across the reels.
    const Segment& one = paylinedrawing[0].segments[0];
    QCOMPARE(one.x1, 870);
    QCOMPARE(one.y1, 3825);
    QCOMPARE(one.x2, 11160);
    QCOMPARE(one.y2, 3825);

    for (int line = 1; line <= kLines; ++line) {
        const PaylineDrawing& d = paylinedrawing[line - 1];
        QCOMPARE(int(d.segments[0].x1), line == 6 ? 720 : 870);
        QCOMPARE(int(d.segments[d.segmentcount - 1].x2), 11160);
        for (int k = 1; k < d.segmentcount; ++k) {
            const Segment& a = d.segments[k - 1];
            const Segment& b = d.segments[k];
            // Consecutive segments share their x at the join.
            QCOMPARE(b.x1, a.x2);
            if (line == 23 && k == 2) {
                QCOMPARE(a.y2, 5755);
                QCOMPARE(b.y1, 5750);
            } else if (line == 24 && k == 1) {
                QCOMPARE(a.y2, 1920);
                QCOMPARE(b.y1, 1890);
            } else {
                QCOMPARE(b.y1, a.y2);
            }
        }
    }
}

// Rows are 1875 twips tall and start at y 1050, so row r spans 1050 + 1875r to 1050 + 1875(r+1).
void TestTables::paylineDrawingCrossesItsRows()
{
    // At the centre of each reel window a drawn line lies in the cell of the
    // row it takes there. Reel windows' rows: y 1050-2925, 2925-4800, 4800-6675.
    const double centres[kReels] = {1894, 3915, 5915, 7935, 9924};
    for (int line = 1; line <= kLines; ++line) {
        for (int reel = 1; reel <= kReels; ++reel) {
            const double y = lineYAt(paylinedrawing[line - 1], centres[reel - 1]);
            const int row = lineRow(line, reel);
            const double from = 1050 + 1875 * row, to = from + 1875;
            // A -1 from lineYAt, where no segment covers the centre, fails here too.
            QVERIFY2(y >= from && y <= to,
                     qPrintable(QString("line %1 reel %2: y %3").arg(line).arg(reel).arg(y)));
        }
    }
}

// The tabs' places in the table are where the main window's layout stands
// its tabs lin(1..26): tabs 1..13 share the left column, 14..26 the right
// one, clear of each other.
void TestTables::lineTabs()
{
    const int top[kTabs] = {3620, 1860, 5380, 980, 6260, 1420, 5820, 2740, 4500, 3120, 4060, 2300, 4940,
                            1420, 2300, 5380, 4940, 1860, 5820, 4060, 3180, 2740, 4500, 6260, 980, 3620};
    std::map<int, cabinet::ControlSpec> laidOut;
    // The map is keyed by tab index, and emplace keeps the first entry. A duplicate index would
    // leave fewer than kTabs entries and fail the size check.
    for (const cabinet::ControlSpec& spec : cabinet::mainWindowLayout())
        if (qstrcmp(spec.name, "lin") == 0)
            laidOut.emplace(spec.index, spec);
    QCOMPARE(int(laidOut.size()), kTabs);
    for (int tab = 1; tab <= kTabs; ++tab) {
        QVERIFY(laidOut.count(tab));
        const cabinet::ControlSpec& spec = laidOut.at(tab);
        QCOMPARE(lineTabTop(tab), top[tab - 1]);
        QCOMPARE(lineTabLeft(tab), spec.left);
        QCOMPARE(lineTabTop(tab), spec.top);
        QCOMPARE(kTabWidth, spec.width);
        QCOMPARE(kTabHeight, spec.height);
        // Every tab shares its column's left edge: tab 1's for the left column and tab 26's for
        // the right.
        QCOMPARE(lineTabLeft(tab), lineTabLeft(tab <= 13 ? 1 : kTabs));
        QCOMPARE(lineOfTab(tab), tab == 26 ? 1 : tab);
    }
    // The left column's right edge lies short of the right column's left edge, so the columns
    // never overlap.
    QVERIFY(lineTabLeft(1) + kTabWidth < lineTabLeft(kTabs));
    QCOMPARE(lineTabTop(26), lineTabTop(1));
    // Both columns step by 440 twips from 980 to 6260, except tab 10 (3120)
    // on the left and tab 21 (3180) on the right.
    for (int column = 0; column < 2; ++column) {
        std::set<int> tops;
        for (int i = 1; i <= 13; ++i)
            tops.insert(lineTabTop(column * 13 + i));
        QCOMPARE(int(tops.size()), 13);
        for (int t : tops) {
            // 980 + 440k is the grid. 3120 - 980 = 2140 is not a multiple of 440, so tab 10 needs
            // its own exception, as does 3180.
            const bool onGrid = (t - 980) % 440 == 0;
            QVERIFY(onGrid || t == (column == 0 ? 3120 : 3180));
        }
    }
}

SLOTS_TEST_MAIN(TestTables)
#include "test_tables.moc"
