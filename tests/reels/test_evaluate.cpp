// The evaluation of a draw: tallies through the row lists, cell marks, the
// scatter and bell counts, and the scatter and line pays. The expected pays
// of the table below were worked out by hand from the strips and pay tables;
// the comments show the working.
#include <QtTest>

#include "common/testmain.h"
#include "reels/evaluate.h"

using namespace reels;

namespace {

std::array<int16_t, 5> toStops(const QList<int>& stops)
{
    std::array<int16_t, 5> out{};
    for (int i = 0; i < 5; ++i)
        out[i] = static_cast<int16_t>(stops[i]);
    return out;
}

Evaluation eval(const QList<int>& stops, int lines, int coins, int flip = 1, bool free = false)
{
    return evaluate(toStops(stops), static_cast<int16_t>(lines), static_cast<int16_t>(coins),
                    static_cast<int16_t>(flip), free);
}

// Lines 1..25.
QList<int> everyLine()
{
    QList<int> lines;
    for (int l = 1; l <= kLines; ++l)
        lines.append(l);
    return lines;
}

// The same run on all 25 lines.
QList<int> runOnEveryLine(int run)
{
    return QList<int>(kLines, run);
}

// A small fixed sequence of stop sets covering every stop of every reel.
std::array<int16_t, 5> sampleStops(int i)
{
    uint32_t x = 2654435761u * uint32_t(i + 1);
    std::array<int16_t, 5> stops{};
    for (int r = 0; r < 5; ++r) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        stops[r] = static_cast<int16_t>(x % 22 + 1);
    }
    return stops;
}

} // namespace

class TestEvaluate : public QObject {
    Q_OBJECT

private slots:
    void draws_data();
    void draws();
    void workedExample();
    void cellMarks_data();
    void cellMarks();
    void tallyIsTheSumOfWeightsOnTheLine();
    void resultInvariants();
};

void TestEvaluate::draws_data()
{
    QTest::addColumn<QList<int>>("stops");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("coins");
    QTest::addColumn<int>("coinflip");
    QTest::addColumn<bool>("freespin");
    QTest::addColumn<int>("lastwin");
    QTest::addColumn<QList<int>>("winlines");
    QTest::addColumn<QList<int>>("runs");
    QTest::addColumn<int>("scatters");
    QTest::addColumn<int>("bells");

    // Stops 17, 1, 4, 21, 4: reel 1 B E2 K, reel 2 W W W, reel 3 E5 E2 L,
    // reel 4 E4 Q E5, reel 5 Q E2 E4. Only emblem2 can run (reel 1 middle,
    // reel 3 middle): lines 1, 15, 17, 22, 23 take both middles, and all five
    // take reel 5's middle E2 and miss reel 4's: tally 8+7+6+20 = 41, run of
    // three, 50 a coin. 5 x 50 x 2 coins = 500. Bell in cell 1, logo in cell 9.
    const QList<int> worked{17, 1, 4, 21, 4};
    const QList<int> workedLines{1, 15, 17, 22, 23};
    const QList<int> threes{3, 3, 3, 3, 3};
    QTest::newRow("worked example, coin flip 1")
        << worked << 25 << 2 << 1 << false << 500 << workedLines << threes << 0 << 2;
    QTest::newRow("worked example, coin flip 2")
        << worked << 25 << 2 << 2 << false << 500 << workedLines << threes << 0 << 1;
    QTest::newRow("worked example, free spin")
        << worked << 25 << 2 << 1 << true << 500 << workedLines << threes << 0 << 0;

    // Stops 1, 4, 2, 4, 1: reel 1 E2 J W, reel 2 Q 9 J, reel 3 9 Q E5,
    // reel 4 K 9 E6, reel 5 9 E5 K. Line 5 (B M T M B): W 9 9 9 K, the wild
    // stands in for nine: tally 8+7+6+10 = 31, run of four, 10 a coin.
    // Reel 1's E2 and J find no partner on reels 2 and 3.
    const QList<int> wildOnReel1{1, 4, 2, 4, 1};
    QTest::newRow("wild on reel 1 substitutes")
        << wildOnReel1 << 5 << 3 << 1 << false << 30 << QList<int>{5} << QList<int>{4} << 0 << 0;
    QTest::newRow("win on an unplayed line pays nothing")
        << wildOnReel1 << 1 << 3 << 1 << false << 0 << QList<int>{} << QList<int>{} << 0 << 0;

    // Stops 3, 1, 10, 3, 2: reels 1 to 3 all wild; reel 4 E6 K 9, reel 5 E5 K Q.
    // Line 1: W W W K K: king five (50) + the nine other kinds three
    // (20+300+30+15+50+5+10+20+5 = 455) = 505 a coin; jack pays last, run 3.
    const QList<int> wwwkk{3, 1, 10, 3, 2};
    QTest::newRow("W W W K K on one line")
        << wwwkk << 1 << 1 << 1 << false << 505 << QList<int>{1} << QList<int>{3} << 0 << 0;
    QTest::newRow("W W W K K at 2 coins")
        << wwwkk << 1 << 2 << 1 << false << 1010 << QList<int>{1} << QList<int>{3} << 0 << 0;
    // All 25 lines: every line pays all ten kinds at least three (465 a
    // line); reel 4's kind gets its run of four (E6 +10, K +15, 9 +5) or, with
    // K on reel 5 too, five (+40). Lines 1, 10, 11: 505; lines 4, 5, 12, 13,
    // 14, 16, 24, 25 (K, not K): 480; lines 2, 6, 8, 15, 19, 20, 23 (E6): 475;
    // lines 3, 7, 9, 17, 18, 21, 22 (9): 470. 3x505 + 8x480 + 7x475 + 7x470
    // = 11970. Jack pays last everywhere, run 3.
    QTest::newRow("reels 1 to 3 wild, 25 lines")
        << wwwkk << 25 << 1 << 1 << false << 11970 << everyLine() << runOnEveryLine(3) << 0 << 0;

    // Stops 3, 1, 10, 16, 6: reel 4 9 J E1, reel 5 E4 J E1. Line 1: W W W J J:
    // jack five (50) + the other nine three (465 - 5 = 460) = 510; jack pays
    // last with its run of five.
    QTest::newRow("W W W J J: runlength is the last kind's")
        << QList<int>{3, 1, 10, 16, 6} << 1 << 1 << 1 << false << 510 << QList<int>{1}
        << QList<int>{5} << 0 << 0;

    // Stops 3, 1, 10, 10, 13: all fifteen cells wild. Every line pays the
    // five of all ten kinds: 75+1500+125+50+300+50+50+50+75+50 = 2325 a coin.
    const QList<int> allWild{3, 1, 10, 10, 13};
    QTest::newRow("five wilds on one line")
        << allWild << 1 << 1 << 1 << false << 2325 << QList<int>{1} << QList<int>{5} << 0 << 0;
    QTest::newRow("fifteen wilds, 25 lines at 20 coins")
        << allWild << 25 << 20 << 1 << false << 2325 * 25 * 20 << everyLine() << runOnEveryLine(5) << 0 << 0;

    // Stops 18, 11, 5, 20, 5: reel 1 E2 K E5, reel 2 E2 Q J, reel 3 E2 L E4,
    // reel 4 9 E4 Q, reel 5 E2 E4 J. Line 2 (top row): E2 E2 E2 9 E2, tally
    // 8+7+6+20 = 41: run of three, 50. Line 24 (T T T M B): E2 E2 E2 E4 J,
    // tally 21: 50. The logo (cell 8) counts with coin flip 1.
    const QList<int> skip4{18, 11, 5, 20, 5};
    QTest::newRow("tally 41 pays a run of three")
        << skip4 << 5 << 5 << 1 << false << 250 << QList<int>{2} << QList<int>{3} << 0 << 1;
    QTest::newRow("tallies 41 and 21 on 25 lines")
        << skip4 << 25 << 1 << 1 << false << 100 << QList<int>{2, 24} << QList<int>{3, 3} << 0 << 1;

    // Stops 18, 6, 2, 21, 3: line 1 shows K Q Q Q Q: queen on reels 2 to 5
    // (tally 43). Reel 1's E2 K E5 have no partner on reel 2 (J Q E6).
    QTest::newRow("kind on reels 2 to 5 pays nothing")
        << QList<int>{18, 6, 2, 21, 3} << 25 << 1 << 1 << false << 0 << QList<int>{}
        << QList<int>{} << 0 << 0;
    // Stops 14, 6, 19, 21, 3: line 1 shows Q Q E4 Q Q (tally 45); reel 1's
    // E6 and reel 2's E6 (top, bottom: line 18) meet no E6 on reel 3 (9 E4 J).
    QTest::newRow("kind on reels 1, 2, 4, 5 pays nothing")
        << QList<int>{14, 6, 19, 21, 3} << 25 << 1 << 1 << false << 0 << QList<int>{}
        << QList<int>{} << 0 << 0;

    // Scatters: reel 1 at stop 12 (top), reel 2 at 9 (top), reel 3 at 16 or 1
    // (top), reel 4 at 7 (top), reel 5 at 9 (top). Reel 1 shows S J E6 and
    // reel 2 S E4 E2: no line can run.
    QTest::newRow("five scatters: 20 x bet")
        << QList<int>{12, 9, 16, 7, 9} << 25 << 2 << 1 << false << 20 * 50 << QList<int>{}
        << QList<int>{} << 5 << 0;
    QTest::newRow("four scatters: 10 x bet")
        << QList<int>{12, 9, 16, 7, 10} << 25 << 1 << 1 << false << 10 * 25 << QList<int>{}
        << QList<int>{} << 4 << 0;
    QTest::newRow("three scatters: 5 x bet")
        << QList<int>{12, 9, 16, 13, 10} << 10 << 3 << 1 << false << 5 * 30 << QList<int>{}
        << QList<int>{} << 3 << 0;
    QTest::newRow("three scatters, reel 3's first")
        << QList<int>{12, 9, 1, 13, 10} << 25 << 1 << 1 << false << 5 * 25 << QList<int>{}
        << QList<int>{} << 3 << 0;
    QTest::newRow("two scatters: 1 x bet")
        << QList<int>{12, 9, 17, 13, 10} << 15 << 5 << 1 << false << 75 << QList<int>{}
        << QList<int>{} << 2 << 0;
    QTest::newRow("two scatters, 25 lines at 2 coins")
        << QList<int>{12, 9, 17, 13, 10} << 25 << 2 << 1 << false << 50 << QList<int>{}
        << QList<int>{} << 2 << 0;
    QTest::newRow("two scatters in a free spin")
        << QList<int>{12, 9, 17, 13, 10} << 25 << 2 << 1 << true << 50 << QList<int>{}
        << QList<int>{} << 2 << 0;
    QTest::newRow("two scatters off the one line played")
        << QList<int>{12, 9, 17, 13, 10} << 1 << 1 << 1 << false << 1 << QList<int>{}
        << QList<int>{} << 2 << 0;
    // Stops 10, 20, 2, 1, 1: one scatter (reel 1 bottom); reel 1 E6 9 S,
    // reel 2 J E1 E6 (E6 top/bottom: line 18) but reel 3 shows 9 Q E5.
    QTest::newRow("one scatter pays nothing")
        << QList<int>{10, 20, 2, 1, 1} << 25 << 1 << 1 << false << 0 << QList<int>{}
        << QList<int>{} << 1 << 0;

    // Stops 11, 4, 19, 7, 7: reel 1 9 S J, reel 2 Q 9 J, reel 3 9 E4 J,
    // reel 4 S E4 E2, reel 5 J E1 S. Line 3 (bottoms): J J J E2 S, tally 21:
    // jack 5. Line 14 (T M T M T): 9 9 9 E4 J, tally 21: nine 5. Line 25
    // (B B B M T): J J J E4 J, tally 41: jack 5. Three scatters (cells 2, 12,
    // 15): 5 x bet. At 25 x 2: 250 + 15 x 2 = 280; at 10 x 2 only line 3 is
    // played: 100 + 10 = 110.
    const QList<int> mixed{11, 4, 19, 7, 7};
    QTest::newRow("scatter pay and line pays")
        << mixed << 25 << 2 << 1 << false << 280 << QList<int>{3, 14, 25} << QList<int>{3, 3, 3}
        << 3 << 0;
    QTest::newRow("scatter pay and line pays, 10 lines")
        << mixed << 10 << 2 << 1 << false << 110 << QList<int>{3} << QList<int>{3} << 3 << 0;

    // Stops 6, 16, 5, 1, 1: bell on reel 1 (bottom), bell on reel 2 (top),
    // logo on reel 3 (middle). No line pays (reel 1 J E4 B, reel 2 B E5 E3).
    const QList<int> bells{6, 16, 5, 1, 1};
    QTest::newRow("bells, coin flip 1")
        << bells << 25 << 1 << 1 << false << 0 << QList<int>{} << QList<int>{} << 0 << 3;
    QTest::newRow("bells, coin flip 2")
        << bells << 25 << 1 << 2 << false << 0 << QList<int>{} << QList<int>{} << 0 << 2;
    QTest::newRow("bells in a free spin")
        << bells << 25 << 1 << 1 << true << 0 << QList<int>{} << QList<int>{} << 0 << 0;
}

void TestEvaluate::draws()
{
    QFETCH(QList<int>, stops);
    QFETCH(int, lines);
    QFETCH(int, coins);
    QFETCH(int, coinflip);
    QFETCH(bool, freespin);
    QFETCH(int, lastwin);
    QFETCH(QList<int>, winlines);
    QFETCH(QList<int>, runs);
    QFETCH(int, scatters);
    QFETCH(int, bells);

    const Evaluation ev = eval(stops, lines, coins, coinflip, freespin);
    QCOMPARE(ev.lastwin, lastwin);
    QCOMPARE(int(ev.scattercount), scatters);
    QCOMPARE(int(ev.jackpotcount), bells);

    QList<int> gotLines, gotRuns;
    for (int l = 1; l <= kLines; ++l) {
        if (ev.winline[l] != 0) {
            QCOMPARE(int(ev.winline[l]), l);
            gotLines.append(l);
            gotRuns.append(ev.runlength[l]);
        } else {
            QCOMPARE(int(ev.runlength[l]), 0);
        }
    }
    QCOMPARE(gotLines, winlines);
    QCOMPARE(gotRuns, runs);
    QCOMPARE(int(ev.winline[0]), 0);
    QCOMPARE(int(ev.runlength[0]), 0);
}

void TestEvaluate::workedExample()
{
    // Played on one line only: the tallies of the other lines are built all
    // the same, but only line 1 pays.
    const Evaluation ev = eval({17, 1, 4, 21, 4}, 1, 1, 1, false);
    const int e2 = linePayIndex(emblem2), q = linePayIndex(queen);
    for (int k = 0; k < kLineKinds; ++k) {
        const int expected = k == e2 ? 41 : k == q ? 17 : 7;
        QCOMPARE(int(ev.linetally[k][1]), expected);
        QCOMPARE(int(ev.linetally[k][0]), 0);
    }
    QCOMPARE(int(ev.linetally[e2][15]), 41);
    QCOMPARE(int(ev.winline[15]), 0);
    QCOMPARE(ev.lastwin, 50);
    QCOMPARE(int(ev.winline[1]), 1);
    QCOMPARE(int(ev.runlength[1]), 3);

    for (int n = 0; n <= kCells; ++n)
        QCOMPARE(int(ev.wildcell[n]), (n >= 4 && n <= 6) ? n : 0);
    QCOMPARE(int(ev.jackpotcell[1]), 1);
    QCOMPARE(int(ev.jackpotcell[2]), 0);
    QCOMPARE(int(ev.jackpotcell[3]), 9);
    QCOMPARE(int(ev.jackpotcount), 2);
    for (int r = 0; r <= kReels; ++r)
        QCOMPARE(int(ev.scattercell[r]), 0);
}

void TestEvaluate::cellMarks_data()
{
    QTest::addColumn<QList<int>>("stops");
    QTest::addColumn<bool>("freespin");
    QTest::addColumn<QList<int>>("wilds");
    QTest::addColumn<QList<int>>("scattercells");   // reels 1..5
    QTest::addColumn<QList<int>>("jackpotcells");   // reels 1..5
    QTest::addColumn<int>("bells");

    QList<int> all;
    for (int n = 1; n <= kCells; ++n)
        all.append(n);
    QTest::newRow("fifteen wilds") << QList<int>{3, 1, 10, 10, 13} << false << all
                                   << QList<int>{0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0} << 0;
    // Scatters in the top rows: cells 1, 6, 7, 12, 13.
    QTest::newRow("five scatters") << QList<int>{12, 9, 16, 7, 9} << false << QList<int>{}
                                   << QList<int>{1, 6, 7, 12, 13} << QList<int>{0, 0, 0, 0, 0} << 0;
    // Reel 1 middle (cell 2), reel 4 top (12), reel 5 bottom (15); reel 4's
    // stop 7 shows S E4 E2, no wild.
    QTest::newRow("three scatters") << QList<int>{11, 4, 19, 7, 7} << false << QList<int>{}
                                    << QList<int>{2, 0, 0, 12, 15} << QList<int>{0, 0, 0, 0, 0} << 0;
    // Bell at reel 1 bottom (3), reel 2 top (6), logo at reel 3 middle (8).
    QTest::newRow("bells and logo") << QList<int>{6, 16, 5, 1, 1} << false << QList<int>{}
                                    << QList<int>{0, 0, 0, 0, 0} << QList<int>{3, 6, 8, 0, 0} << 3;
    QTest::newRow("bells and logo, free spin")
        << QList<int>{6, 16, 5, 1, 1} << true << QList<int>{} << QList<int>{0, 0, 0, 0, 0}
        << QList<int>{3, 6, 8, 0, 0} << 0;
    // Reel 4 at stop 8 shows E4 E2 W: wild in its bottom cell, 10; reel 3 at
    // stop 6 shows its logo on top (cell 7) and reel 1 at stop 17 its bell on
    // top (cell 1).
    QTest::newRow("wild on reel 4, logo on top")
        << QList<int>{17, 4, 6, 8, 1} << false << QList<int>{10} << QList<int>{0, 0, 0, 0, 0}
        << QList<int>{1, 0, 7, 0, 0} << 2;
}

void TestEvaluate::cellMarks()
{
    QFETCH(QList<int>, stops);
    QFETCH(bool, freespin);
    QFETCH(QList<int>, wilds);
    QFETCH(QList<int>, scattercells);
    QFETCH(QList<int>, jackpotcells);
    QFETCH(int, bells);

    const Evaluation ev = eval(stops, 25, 1, 1, freespin);
    for (int n = 0; n <= kCells; ++n)
        QCOMPARE(int(ev.wildcell[n]), wilds.contains(n) ? n : 0);
    QCOMPARE(int(ev.scattercell[0]), 0);
    QCOMPARE(int(ev.jackpotcell[0]), 0);
    int scatters = 0;
    for (int r = 1; r <= kReels; ++r) {
        QCOMPARE(int(ev.scattercell[r]), scattercells[r - 1]);
        QCOMPARE(int(ev.jackpotcell[r]), jackpotcells[r - 1]);
        scatters += scattercells[r - 1] != 0;
    }
    QCOMPARE(int(ev.scattercount), scatters);
    QCOMPARE(int(ev.jackpotcount), bells);
}

void TestEvaluate::tallyIsTheSumOfWeightsOnTheLine()
{
    // The tallies are fed through the row lists; here they are rebuilt from
    // the payline table's cells instead, for a spread of draws.
    for (int i = 0; i < 4000; ++i) {
        const auto stops = sampleStops(i);
        const Evaluation ev = evaluate(stops, 25, 1, 1, false);
        for (int line = 1; line <= kLines; ++line) {
            for (int k = 0; k < kLineKinds; ++k) {
                int expected = 0;
                for (int reel = 1; reel <= kReels; ++reel) {
                    const Symbol s = windowSymbols(reel, stops[reel - 1])[lineRow(line, reel)];
                    if (s == linepaytable[k].kind || s == wild)
                        expected += reelWeight(reel);
                }
                if (ev.linetally[k][line] != expected)
                    QFAIL(qPrintable(QString("stops %1 %2 %3 %4 %5 line %6 kind %7: %8, want %9")
                                         .arg(stops[0]).arg(stops[1]).arg(stops[2]).arg(stops[3])
                                         .arg(stops[4]).arg(line).arg(k)
                                         .arg(ev.linetally[k][line]).arg(expected)));
            }
        }
        for (int k = 0; k < kLineKinds; ++k)
            QCOMPARE(int(ev.linetally[k][0]), 0);
    }
}

void TestEvaluate::resultInvariants()
{
    const int lineChoices[] = {1, 5, 10, 15, 25};
    for (int i = 0; i < 4000; ++i) {
        const auto stops = sampleStops(i);
        const int lines = lineChoices[i % 5];
        const Evaluation one = evaluate(stops, int16_t(lines), 1, 1, false);
        const Evaluation twenty = evaluate(stops, int16_t(lines), 20, 2, false);
        // Pays scale with the coins per line; the coin flip touches no pay.
        QCOMPARE(twenty.lastwin, 20 * one.lastwin);
        QVERIFY(one.lastwin >= 0);
        const bool scatterPays = one.scattercount >= 2;
        bool anyLine = false;
        for (int l = 1; l <= kLines; ++l) {
            QCOMPARE(twenty.winline[l], one.winline[l]);
            QCOMPARE(twenty.runlength[l], one.runlength[l]);
            if (l > lines) {
                QCOMPARE(int(one.winline[l]), 0);
                QCOMPARE(int(one.runlength[l]), 0);
            } else if (one.winline[l] != 0) {
                QCOMPARE(int(one.winline[l]), l);
                QVERIFY(one.runlength[l] >= 3 && one.runlength[l] <= 5);
                anyLine = true;
            } else {
                QCOMPARE(int(one.runlength[l]), 0);
            }
        }
        QCOMPARE(one.lastwin > 0, scatterPays || anyLine);
        // At most one scatter per reel, and bells and the logo on reels 1 to 3 only.
        QVERIFY(one.scattercount >= 0 && one.scattercount <= 5);
        QVERIFY(one.jackpotcount >= 0 && one.jackpotcount <= 3);
        QCOMPARE(int(one.jackpotcell[4]), 0);
        QCOMPARE(int(one.jackpotcell[5]), 0);
    }
}

SLOTS_TEST_MAIN(TestEvaluate)
#include "test_evaluate.moc"
