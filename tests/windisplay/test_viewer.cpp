// Placing paylines on the segment controls, the tab hover, and entering and
// leaving the payline viewer.
#include <QtTest>

#include "common/machine.h"
#include "common/testmain.h"
#include "toolkit/checked.h"

using cabinet::dezeriv;

namespace {

using Points = QList<QList<int>>;   // per segment: x1, y1, x2, y2

// Copies the coordinates of segments 1 to count, in that order, into int quadruples so that whole
// rows of a table can be compared at once; Lineflash is indexed from 1, and count must not exceed
// the segments the window has.
Points pointsOf(const dezeriv& w, int count)
{
    Points out;
    for (int s = 1; s <= count; ++s) {
        const tk::Line* l = w.Lineflash(s);
        out.append({int(l->X1), int(l->Y1), int(l->X2), int(l->Y2)});
    }
    return out;
}

// Always reports all six segments, including those a shorter line does not use, so that a test
// also catches a leftover segment staying visible.
QList<bool> shownSegments(const dezeriv& w)
{
    QList<bool> out;
    for (int s = 1; s <= 6; ++s)
        out << w.Lineflash(s)->isVisible();
    return out;
}

// A winning spin being presented: line flash, wild and scatter animations
// and the win counter running, a wild frame and the menu shown.
void presenting(dezeriv& w)
{
    w.winline.fill(0);
    w.runlength.fill(0);
    w.winline[3] = 3;
    w.runlength[3] = 3;
    // currentline and flashtick together are the flash position that the viewer tests expect to
    // survive entering and leaving.
    w.currentline = 3;
    w.flashtick = 2;
    w.lineloop = 1;
    w.lastwin = 100000;   // a long count, still running after the entry
    w.countstep = 1;
    w.winroll = 1;
    w.tmrlineflash->setEnabled(true);
    w.Timer4->setEnabled(true);
    w.Timerscatters->setEnabled(true);
    w.Timerwincounter->setEnabled(true);
    // A wild frame and segment 1 are made visible here so that entry can be checked for hiding
    // them.
    w.flasher(4)->show();
    w.Lineflash(1)->setVisible(true);
    w.menupic->show();
}

} // namespace

// Each case builds its own Machine and window, so no flash, timer or tab state carries over
// between cases.
class ViewerTest : public QObject {
    Q_OBJECT
private slots:
    void placesLine_data();
    void placesLine();
    void placingLeavesHigherSegments();
    void placingOtherNumbersDoesNothing();
    void hoverShowsTheLineOnly_data();
    void hoverShowsTheLineOnly();
    void hoverChangesNoOtherState();
    void entryHidesTheGame_data();
    void entryHidesTheGame();
    void returnRestoresTheGame_data();
    void returnRestoresTheGame();
    void returnResumesTheFlashWhereItStopped();
    void returnAfterLosingSpinStopsFlashAtFirstTick();
    void returnOffersTakeWinOfWaitingSeries();
    void returnKeepsPanelHiddenWhileWheelRuns();
    void returnKeepsPanelHiddenDuringSeries();
};

void ViewerTest::placesLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<unsigned>("colour");
    QTest::addColumn<Points>("points");
    // Each row gives a line number, the colour passed through tk::bgr before comparing with each
    // segment's border, and the exact segment points; the line's segment count is the number of
    // quadruples.
    QTest::newRow("1") << 1 << 0xFFFF00u << Points{{870, 3825, 11160, 3825}};
    QTest::newRow("4") << 4 << 0xC000C0u << Points{{870, 870, 6000, 5750}, {6000, 5750, 11160, 870}};
    QTest::newRow("6 starts inside the tab")
        << 6 << 0x0040C0u
        << Points{{720, 1450, 4000, 1450}, {4000, 1450, 6000, 3850}, {6000, 3850, 8000, 1450}, {8000, 1450, 11160, 1450}};
    QTest::newRow("15")
        << 15 << 0x404080u
        << Points{{870, 3825, 2000, 3825},  {2000, 3825, 4000, 1860}, {4000, 1860, 6000, 3825},
                  {6000, 3825, 8000, 1860}, {8000, 1860, 10100, 3825}, {10100, 3825, 11160, 2520}};
    QTest::newRow("23 with its offset")
        << 23 << 0xC000C0u
        << Points{{870, 4600, 2000, 4600}, {2000, 4600, 4000, 5755}, {4000, 5750, 8000, 1890},
                  {8000, 1890, 10100, 4600}, {10100, 4600, 11160, 4600}};
    QTest::newRow("24 with its offset") << 24 << 0xC000C0u
                                        << Points{{870, 1920, 6000, 1920}, {6000, 1890, 11160, 6500}};
}

void ViewerTest::placesLine()
{
    QFETCH(int, line);
    QFETCH(unsigned, colour);
    QFETCH(Points, points);
    testsupport::Machine m;
    dezeriv& w = m.start();

    w.drawpayline(line);

    // Only as many segments as the line has are compared; the rest are covered by
    // placingLeavesHigherSegments.
    QCOMPARE(pointsOf(w, points.size()), points);
    for (int s = 1; s <= points.size(); ++s)
        QCOMPARE(w.Lineflash(s)->borderColor(), tk::bgr(colour));
    // Placing shows nothing.
    QCOMPARE(shownSegments(w), QList<bool>(6, false));
}

void ViewerTest::placingLeavesHigherSegments()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    w.drawpayline(14);
    const Points before = pointsOf(w, 6);

    w.drawpayline(2);

    QCOMPARE(pointsOf(w, 1), (Points{{870, 1920, 11160, 1920}}));
    QCOMPARE(w.Lineflash(1)->borderColor(), QColor(0, 255, 0));
    QCOMPARE(pointsOf(w, 6).mid(1), before.mid(1));
    for (int s = 2; s <= 6; ++s)
        QCOMPARE(w.Lineflash(s)->borderColor(), QColor(255, 192, 255));
}

void ViewerTest::placingOtherNumbersDoesNothing()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    w.drawpayline(2);
    const Points before = pointsOf(w, 6);
    w.drawpayline(0);
    w.drawpayline(26);
    w.drawpayline(-3);
    QCOMPARE(pointsOf(w, 6), before);
}

void ViewerTest::hoverShowsTheLineOnly_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("y1");
    // Tab 26 draws the same single segment as tab 1, at y 3825.
    QTest::newRow("tab 1") << 14 << 1 << 1 << 3825;
    QTest::newRow("tab 26 is line 1") << 14 << 26 << 1 << 3825;
    QTest::newRow("line 4 after line 14") << 14 << 4 << 2 << 870;
    QTest::newRow("line 14 after line 4") << 4 << 14 << 6 << 1420;
    QTest::newRow("line 21 after line 1") << 1 << 21 << 6 << 3350;
    QTest::newRow("line 13") << 14 << 13 << 5 << 5450;
    // Hovering the tab that is already drawn must leave its four segments shown.
    QTest::newRow("same line again") << 10 << 10 << 4 << 3350;
}

void ViewerTest::hoverShowsTheLineOnly()
{
    QFETCH(int, before);
    QFETCH(int, tab);
    QFETCH(int, segments);
    QFETCH(int, y1);
    testsupport::Machine m;
    dezeriv& w = m.start();
    // The viewer is entered first, so the hovers run with the game hidden, as a player would use
    // them.
    w.viewpaylines_Click();
    w.lin_MouseMove(before, 0, 0, 300, 200);

    w.lin_MouseMove(tab, 0, 0, 300, 200);

    QList<bool> expected;
    for (int s = 1; s <= 6; ++s)
        expected << (s <= segments);
    QCOMPARE(shownSegments(w), expected);
    // y1 checks that segment 1 holds the hovered line's start, not the previous line's; the last
    // used segment must end at the right edge, x 11160.
    QCOMPARE(int(w.Lineflash(1)->Y1), y1);
    QCOMPARE(int(w.Lineflash(segments)->X2), 11160);
}

// Hovering while a win is being presented, without entering the viewer, must leave the line flash,
// the animations, the tab pictures, sound and the clock untouched.
void ViewerTest::hoverChangesNoOtherState()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    w.soundonoff = -1;
    presenting(w);
    w.litcell[4] = 1;
    w.linesplayed = 5;   // line 20 is not played: its grey tab draws it all the same
    const qint64 tabPicture = w.lin(20)->picture().cacheKey();

    w.lin_MouseMove(20, 1, 0, 10, 10);
    w.lin_MouseMove(26, 0, 0, 10, 10);
    // Tab numbers 27 and 0 have no tab; hovering them changes nothing, so the segments still show
    // what tab 26 drew.
    w.lin_MouseMove(27, 0, 0, 10, 10);   // no such tab
    w.lin_MouseMove(0, 0, 0, 10, 10);

    QCOMPARE(int(w.currentline), 3);
    QCOMPARE(int(w.flashtick), 2);
    // flashphase is not set by presenting; the test expects the value 1 it has after start to be
    // kept.
    QCOMPARE(int(w.flashphase), 1);
    QCOMPARE(int(w.litcell[4]), 1);
    QVERIFY(w.tmrlineflash->isEnabled());
    QVERIFY(w.Timer4->isEnabled());
    QVERIFY(w.Timerscatters->isEnabled());
    // The cache key of tab 20's picture shows that hovering does not swap the tab's image.
    QCOMPARE(w.lin(20)->picture().cacheKey(), tabPicture);
    QVERIFY(!w.lin(1)->isHidden());
    QVERIFY(m.doubles.sound.calls.isEmpty());
    QVERIFY(m.doubles.clock.pauses.isEmpty());
    // Tab 26 left line 1 drawn.
    QCOMPARE(shownSegments(w), (QList<bool>{true, false, false, false, false, false}));
}

void ViewerTest::entryHidesTheGame_data()
{
    QTest::addColumn<int>("sound");
    QTest::newRow("sounds on") << -1;
    QTest::newRow("sounds off") << 0;
}

void ViewerTest::entryHidesTheGame()
{
    QFETCH(int, sound);
    testsupport::Machine m;
    dezeriv& w = m.start();
    w.soundonoff = sound;
    presenting(w);
    // Autoplay is switched on so that entry can be checked for stopping the autospin timer while
    // keeping autoplaymode at 10.
    w.autoplaymode = 10;
    w.tmrautospin->setEnabled(true);
    w.takewin->show();
    w.KeyPreview = true;

    w.viewpaylines_Click();

    // The menu sound is played only when soundonoff is -1.
    QCOMPARE(m.sounds(), sound == -1 ? QStringList{"sndmenu"} : QStringList{});
    QVERIFY(w.takewin->isHidden());
    QVERIFY(!w.tmrlineflash->isEnabled());
    QVERIFY(!w.tmrautospin->isEnabled());
    QCOMPARE(int(w.autoplaymode), 10);
    QVERIFY(!w.Timerscatters->isEnabled());
    // Timer4 and the win counter keep running through entry; the line flash, autospin and scatter
    // timers are stopped.
    QVERIFY(w.Timer4->isEnabled());
    QVERIFY(w.Timerwincounter->isEnabled());
    QCOMPARE(shownSegments(w), QList<bool>(6, false));
    QVERIFY(w.panfreespin->isHidden());
    for (int r = 1; r <= 5; ++r) {
        QVERIFY(w.reelstrip(r)->isHidden());
        QVERIFY(w.reelwindow(r)->isHidden());
    }
    // In the viewer all 26 tabs are shown and enabled, tab 26 included.
    for (int t = 1; t <= 26; ++t) {
        QVERIFY(w.lin(t)->isEnabled());
        QVERIFY(!w.lin(t)->isHidden());
    }
    for (int k = 1; k <= 15; ++k)
        QVERIFY(w.flasher(k)->isHidden());
    QVERIFY(!w.KeyPreview);
    QVERIFY(!w.Btnreturn2game->isHidden());
    QVERIFY(w.menupic->isHidden());
    // The flash keeps its position.
    QCOMPARE(int(w.currentline), 3);
    QCOMPARE(int(w.flashtick), 2);
    QCOMPARE(int(w.flashphase), 1);

    // Entering again leaves the same state.
    w.viewpaylines_Click();
    QVERIFY(!w.Btnreturn2game->isHidden());
    QVERIFY(w.panfreespin->isHidden());
    QVERIFY(w.lin(20)->isEnabled());
}

void ViewerTest::returnRestoresTheGame_data()
{
    QTest::addColumn<int>("autoplay");
    QTest::newRow("autoplay on") << 10;
    QTest::newRow("autoplay off") << 0;
}

void ViewerTest::returnRestoresTheGame()
{
    QFETCH(int, autoplay);
    testsupport::Machine m;
    dezeriv& w = m.start();
    presenting(w);
    w.autoplaymode = autoplay;
    w.viewpaylines_Click();
    w.lin_MouseMove(14, 0, 0, 1, 1);
    const qint64 greyTab = w.lin(20)->picture().cacheKey();

    // setValue(1) presses the return button as a click would.
    w.Btnreturn2game->setValue(1);

    QVERIFY(w.tmrlineflash->isEnabled());
    // The autospin timer restarts only when autoplaymode is above zero; the scatter timer stays
    // stopped either way.
    QCOMPARE(w.tmrautospin->isEnabled(), autoplay > 0);
    QVERIFY(!w.Timerscatters->isEnabled());
    QCOMPARE(shownSegments(w), QList<bool>(6, false));
    for (int r = 1; r <= 5; ++r) {
        QVERIFY(!w.reelstrip(r)->isHidden());
        QVERIFY(!w.reelwindow(r)->isHidden());
    }
    for (int k = 1; k <= 15; ++k)
        QVERIFY(w.flasher(k)->isHidden());
    QVERIFY(!w.panfreespin->isHidden());
    QVERIFY(w.KeyPreview);
    QVERIFY(w.Btnreturn2game->isHidden());
    // Back in the game, tabs 1 to 25 are shown but disabled, while tab 26 stays enabled.
    for (int t = 1; t <= 25; ++t) {
        QVERIFY(!w.lin(t)->isEnabled());
        QVERIFY(!w.lin(t)->isHidden());
    }
    QVERIFY(w.lin(26)->isEnabled());
    QVERIFY(!w.lin(26)->isHidden());
    // Tab 20's picture is the same one it had in the viewer after the hover.
    QCOMPARE(w.lin(20)->picture().cacheKey(), greyTab);
    QVERIFY(w.takewin->isHidden());
    QVERIFY(w.menupic->isHidden());
    QCOMPARE(int(w.currentline), 3);
    QCOMPARE(int(w.flashtick), 2);
    QCOMPARE(int(w.flashphase), 1);
}

void ViewerTest::returnResumesTheFlashWhereItStopped()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    presenting(w);   // line 3 after its second tick
    w.viewpaylines_Click();
    w.lin_MouseMove(17, 0, 0, 1, 1);
    w.Btnreturn2game_Click();

    w.tmrlineflash->tick();

    QCOMPARE(int(w.currentline), 3);
    QCOMPARE(int(w.flashtick), 3);
    QCOMPARE(int(w.flashphase), 0);
    // Only line 3's single segment is placed; the hovered line's others stay hidden.
    QCOMPARE(shownSegments(w), QList<bool>(6, false));
    QCOMPARE(int(w.Lineflash(1)->Y1), 5750);
    w.tmrlineflash->tick();
    QCOMPARE(shownSegments(w), (QList<bool>{true, false, false, false, false, false}));
}

void ViewerTest::returnAfterLosingSpinStopsFlashAtFirstTick()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    // With no winning line the flash has nothing to show.
    w.winline.fill(0);
    w.linesplayed = 25;
    w.viewpaylines_Click();
    w.lin_MouseMove(5, 0, 0, 1, 1);
    w.Btnreturn2game_Click();
    QVERIFY(w.tmrlineflash->isEnabled());

    w.tmrlineflash->tick();

    // The first tick after return stops the flash timer at once and shows no segment.
    QVERIFY(!w.tmrlineflash->isEnabled());
    QCOMPARE(shownSegments(w), QList<bool>(6, false));
}

// A completed series waits for its take-win: leaving the viewer offers the
// button again and keeps the control panel hidden, as the series left it.
void ViewerTest::returnOffersTakeWinOfWaitingSeries()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    // Eleven of eleven free spins played with 900 won and freespinmode 0 is a finished series
    // waiting for its take-win.
    w.freespinmode = 0;
    w.freespinsawarded = 11;
    w.freespinsplayed = 11;
    w.freespinwin = 900;
    w.panfreespin->hide();
    w.takewin->setEnabled(true);
    w.takewin->show();

    w.viewpaylines_Click();
    QVERIFY(w.takewin->isHidden());
    w.Btnreturn2game_Click();

    QVERIFY(!w.takewin->isHidden());
    QVERIFY(w.takewin->isEnabled());
    QVERIFY(w.panfreespin->isHidden());
    QCOMPARE(int(w.freespinwin), 900);

    // Once collected, nothing is offered and the panel comes back.
    w.freespinsawarded = 0;
    w.freespinsplayed = 0;
    w.freespinwin = 0;
    w.takewin->hide();
    w.viewpaylines_Click();
    w.Btnreturn2game_Click();
    QVERIFY(w.takewin->isHidden());
    QVERIFY(!w.panfreespin->isHidden());
}

// From the bell show to the end of the prize show the game hides the control
// panel and pauses autoplay; leaving the viewer must not undo that, or a new
// spin could start another wheel and cut the running prize show short.
void ViewerTest::returnKeepsPanelHiddenWhileWheelRuns()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    w.autoplaymode = 10;
    // Each pass runs exactly one of the three timers, switching the other two off first, so every
    // timer is checked on its own.
    for (tk::Timer* wheel : {w.tmrbell, w.tmrdecidejackpot, w.tmrshowjackpot}) {
        w.tmrbell->setEnabled(false);
        w.tmrdecidejackpot->setEnabled(false);
        w.tmrshowjackpot->setEnabled(false);
        wheel->setEnabled(true);
        w.panfreespin->hide();
        w.viewpaylines_Click();
        w.Btnreturn2game_Click();
        // The running timer's object name is printed if the panel is shown.
        QVERIFY2(w.panfreespin->isHidden(), qPrintable(wheel->objectName()));
        // Autoplay stays paused while the timer runs, though autoplaymode is 10; the line flash
        // and key preview are restored as in any return.
        QVERIFY(!w.tmrautospin->isEnabled());
        QVERIFY(w.tmrlineflash->isEnabled());
        QVERIFY(w.KeyPreview);
    }
}

void ViewerTest::returnKeepsPanelHiddenDuringSeries()
{
    testsupport::Machine m;
    dezeriv& w = m.start();
    w.autoplaymode = 10;
    // Four of eleven free spins played is a series still running, so the return shows neither the
    // panel nor the take-win button.
    w.freespinmode = tk::True;
    w.freespinsawarded = 11;
    w.freespinsplayed = 4;
    w.panfreespin->hide();

    w.viewpaylines_Click();
    w.Btnreturn2game_Click();

    QVERIFY(w.panfreespin->isHidden());
    QVERIFY(w.takewin->isHidden());
    QVERIFY(!w.tmrautospin->isEnabled());
}

SLOTS_TEST_MAIN(ViewerTest)
#include "test_viewer.moc"
