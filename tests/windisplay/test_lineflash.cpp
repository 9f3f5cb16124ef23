// The line flash over the winning lines and the wild animation.
#include <QtTest>

#include "common/machine.h"
#include "common/testmain.h"
#include "reels/tables.h"

using cabinet::dezeriv;

namespace {

// What the draw reset and the settlement leave for the presentation: no cell
// frame shown, tabs 1..25 shown, no segment shown, the flash position one
// past the last played line and the loop counter (the blink phase) at 26.
void settle(dezeriv& w, std::initializer_list<std::pair<int, int>> wins, int linesplayed = 25)
{
    w.linesplayed = linesplayed;
    w.winline.fill(0);
    w.runlength.fill(0);
    w.wildcell.fill(0);
    w.litcell.fill(0);
    for (auto [line, run] : wins) {
        w.winline[line] = line;
        w.runlength[line] = run;
    }
    w.currentline = linesplayed + 1;
    w.lineloop = 26;
    for (int k = 1; k <= 15; ++k)
        w.flasher(k)->hide();
    for (int t = 1; t <= 26; ++t)
        w.lin(t)->show();
    for (int s = 1; s <= 6; ++s)
        w.Lineflash(s)->setVisible(false);
    w.tmrlineflash->setEnabled(true);
}

void tick(dezeriv& w, int times)
{
    for (int i = 0; i < times; ++i)
        w.tmrlineflash->tick();
}

} // namespace

class LineFlashTest : public QObject {
    Q_OBJECT
private slots:
    void twoLines_data();
    void twoLines();
    void noPlayedWinningLineStopsAtOnce();
    void wildInRunIsHandedToTheWildAnimation();
    void lineOneBlinksBothTabs();
    void shorterLineLeavesHigherSegmentsAlone();
    void fewerLinesPlayedMovesToLowestRemaining();
    void firstTickAfterARealSpinRunsInPhaseZero();
    void wildAnimationFrames();
    void wildAnimationWithoutLitCells();
};

// Lines 3 (one segment, run of 3 on cells 3, 4, 9) and 14 (six segments, run
// of 5 on cells 1, 5, 7, 11, 13) won.
void LineFlashTest::twoLines_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("flashtick");
    QTest::addColumn<int>("phase");
    QTest::newRow("first tick after a spin") << 1 << 3 << 1 << 0;
    QTest::newRow("tick 2") << 2 << 3 << 2 << 1;
    QTest::newRow("tick 3") << 3 << 3 << 3 << 0;
    QTest::newRow("tick 4") << 4 << 3 << 4 << 1;
    QTest::newRow("fifth tick ends hidden") << 5 << 3 << 5 << 0;
    QTest::newRow("next line, first tick") << 6 << 14 << 1 << 1;
    QTest::newRow("next line, tick 2") << 7 << 14 << 2 << 0;
    QTest::newRow("next line, tick 4") << 9 << 14 << 4 << 0;
    QTest::newRow("next line, fifth tick") << 10 << 14 << 5 << 0;
    QTest::newRow("wraps to the lowest line") << 11 << 3 << 1 << 1;
}

void LineFlashTest::twoLines()
{
    QFETCH(int, ticks);
    QFETCH(int, line);
    QFETCH(int, flashtick);
    QFETCH(int, phase);
    testsupport::Machine m;
    dezeriv& w = m.start();
    settle(w, {{3, 3}, {14, 5}});

    tick(w, ticks);

    QCOMPARE(int(w.currentline), line);
    QCOMPARE(int(w.flashtick), flashtick);
    QCOMPARE(int(w.flashphase), phase);
    QCOMPARE(int(w.lineloop), phase);
    QVERIFY(w.tmrlineflash->isEnabled());

    const bool lit = phase == 1;
    const int n = line == 3 ? 1 : 6;
    for (int s = 1; s <= 6; ++s)
        QCOMPARE(w.Lineflash(s)->isVisible(), s <= n && lit);
    QCOMPARE(w.Lineflash(1)->Y1, line == 3 ? 5750.0 : 1420.0);
    QCOMPARE(w.lin(line)->isHidden(), lit);
    const int other = line == 3 ? 14 : 3;
    QVERIFY(!w.lin(other)->isHidden());   // a line ends with its tab shown

    const QList<int> run = line == 3 ? QList<int>{3, 4, 9} : QList<int>{1, 5, 7, 11, 13};
    for (int k = 1; k <= 15; ++k)
        QCOMPARE(!w.flasher(k)->isHidden(), run.contains(k) && lit);
    QCOMPARE(w.litcell, (std::array<int16_t, 16>{}));

    // Every tick yields and then pauses 100 ms.
    QCOMPARE(m.doubles.clock.pauses, QList<int>(ticks, 100));
}

void LineFlashTest::noPlayedWinningLineStopsAtOnce()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    // Line 20 won, but only 15 lines are played now.
    settle(w, {{20, 3}}, 15);
    w.Lineflash(1)->setVisible(true);
    w.lin(20)->hide();

    w.tmrlineflash->tick();

    QVERIFY(!w.tmrlineflash->isEnabled());
    QCOMPARE(int(w.currentline), 16);
    QCOMPARE(int(w.flashtick), 0);
    QCOMPARE(int(w.lineloop), 26);
    QVERIFY(w.Lineflash(1)->isVisible());
    QVERIFY(w.lin(20)->isHidden());
    QVERIFY(m.doubles.clock.pauses.isEmpty());
}

void LineFlashTest::wildInRunIsHandedToTheWildAnimation()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    settle(w, {{3, 3}});
    w.wildcell[4] = 4;     // reel 2 of line 3: inside the run
    w.wildcell[10] = 10;   // reel 4 of line 3: beyond the run of 3

    for (int t = 1; t <= 6; ++t) {
        w.tmrlineflash->tick();
        QVERIFY2(!w.flasher(4)->isHidden(), qPrintable(QString("tick %1").arg(t)));
        QCOMPARE(w.flasher(3)->isHidden(), w.flashphase != 1);
        QCOMPARE(int(w.litcell[4]), 1);
        QVERIFY(w.flasher(10)->isHidden());
        QCOMPARE(int(w.litcell[10]), 0);
    }
}

void LineFlashTest::lineOneBlinksBothTabs()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    settle(w, {{1, 5}});

    w.tmrlineflash->tick();   // phase 0: tabs shown, segment hidden
    QVERIFY(!w.lin(1)->isHidden());
    QVERIFY(!w.lin(26)->isHidden());
    QVERIFY(!w.Lineflash(1)->isVisible());

    w.tmrlineflash->tick();   // phase 1
    QVERIFY(w.lin(1)->isHidden());
    QVERIFY(w.lin(26)->isHidden());
    QVERIFY(w.Lineflash(1)->isVisible());
    QCOMPARE(w.Lineflash(1)->borderColor(), QColor(0, 255, 255));
}

void LineFlashTest::shorterLineLeavesHigherSegmentsAlone()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    settle(w, {{4, 3}, {14, 4}});

    tick(w, 5);   // line 4's five ticks
    tick(w, 4);   // line 14 up to its fourth tick
    QCOMPARE(int(w.currentline), 14);
    w.Lineflash(6)->setVisible(true);   // seen on the last tick of line 14
    tick(w, 1);   // line 14's fifth tick hides all six
    QVERIFY(!w.Lineflash(6)->isVisible());

    tick(w, 2);   // line 4 again, segments shown on its first tick
    QCOMPARE(int(w.currentline), 4);
    QCOMPARE(int(w.flashtick), 2);
    tick(w, 1);   // phase 1 again
    QVERIFY(w.Lineflash(1)->isVisible());
    QVERIFY(w.Lineflash(2)->isVisible());
    for (int s = 3; s <= 6; ++s)
        QVERIFY(!w.Lineflash(s)->isVisible());
    // Segments 3..6 keep line 14's ends and colour.
    QCOMPARE(w.Lineflash(6)->X1, 10100.0);
    QCOMPARE(w.Lineflash(6)->Y2, 1420.0);
    QCOMPARE(w.Lineflash(3)->borderColor(), tk::bgr(0xFFC0FF));
    QCOMPARE(w.Lineflash(2)->borderColor(), tk::bgr(0xC000C0));
}

void LineFlashTest::fewerLinesPlayedMovesToLowestRemaining()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    settle(w, {{3, 3}, {14, 5}});
    tick(w, 7);   // line 14, tick 2
    QCOMPARE(int(w.currentline), 14);

    // A lines button chooses 10 lines; its tab loops leave the counter at 16.
    w.linesplayed = 10;
    w.lineloop = 16;
    w.tmrlineflash->tick();

    QCOMPARE(int(w.currentline), 3);
    QCOMPARE(int(w.flashtick), 1);
    QCOMPARE(int(w.flashphase), 0);
    QVERIFY(w.tmrlineflash->isEnabled());
}

// Through a whole paid spin: the spin request's tab loop leaves the shared
// counter at 26, so the flash's first tick on the lowest winning line shows
// its tabs and hides its segment and plain cells; the second tick lights them.
void LineFlashTest::firstTickAfterARealSpinRunsInPhaseZero()
{
    testsupport::Machine m;
    m.store("bank", "10000");
    dezeriv& w = m.start();
    // Stops 17, 1, 4, 21, 4 (coin flip 2, payout draw 1): emblem2 runs three
    // on lines 1, 15, 17, 22 and 23; reel 2 is all wild.
    m.doubles.random.push({17, 1, 2, 4, 21, 4, 1});
    w.play(1)->setValue(1);
    QCOMPARE(w.lastwin, 250);
    QVERIFY(w.tmrlineflash->isEnabled());
    QVERIFY(w.Timer4->isEnabled());
    QCOMPARE(int(w.currentline), 26);
    QCOMPARE(int(w.lineloop), 26);

    // Line 1 (middle row) runs over cells 2, 5 and 8; cell 5 is a wild.
    w.tmrlineflash->tick();
    QCOMPARE(int(w.currentline), 1);
    QCOMPARE(int(w.flashtick), 1);
    QCOMPARE(int(w.flashphase), 0);
    QVERIFY(!w.Lineflash(1)->isVisible());
    QVERIFY(!w.lin(1)->isHidden());
    QVERIFY(!w.lin(26)->isHidden());
    QVERIFY(w.flasher(2)->isHidden());
    QVERIFY(w.flasher(8)->isHidden());
    QVERIFY(!w.flasher(5)->isHidden());
    QCOMPARE(int(w.litcell[5]), 1);

    w.tmrlineflash->tick();
    QCOMPARE(int(w.flashphase), 1);
    QVERIFY(w.Lineflash(1)->isVisible());
    QVERIFY(w.lin(1)->isHidden());
    QVERIFY(w.lin(26)->isHidden());
    QVERIFY(!w.flasher(2)->isHidden());
    QVERIFY(!w.flasher(8)->isHidden());
}

void LineFlashTest::wildAnimationFrames()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    w.litcell[4] = 1;
    w.litcell[13] = 1;
    w.winframe = 0;
    const qint64 blank = w.flasher(5)->picture().cacheKey();

    const int frames[] = {1, 2, 3, 4, 5, 1, 2};
    for (int expected : frames) {
        w.Timer4->tick();
        QCOMPARE(int(w.winframe), expected);
        for (int k : {4, 13}) {
            QVERIFY(!w.flasher(k)->isHidden());
            QCOMPARE(w.flasher(k)->picture().cacheKey(), w.ImageList2(expected).cacheKey());
        }
        QVERIFY(w.flasher(5)->isHidden());
        QCOMPARE(w.flasher(5)->picture().cacheKey(), blank);
    }
    QVERIFY(m.doubles.clock.pauses.isEmpty());
    QVERIFY(m.doubles.sound.calls.isEmpty());
}

void LineFlashTest::wildAnimationWithoutLitCells()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    w.winframe = 5;
    w.Timer4->tick();
    QCOMPARE(int(w.winframe), 1);
    for (int k = 1; k <= 15; ++k)
        QVERIFY(w.flasher(k)->isHidden());
}

SLOTS_TEST_MAIN(LineFlashTest)
#include "test_lineflash.moc"
