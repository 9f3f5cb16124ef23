// The draw chain and the settlement through the main window: stops, cells
// and tallies, pays credited, the payout control and its re-draw, the win
// sound, the logo morph, the wheel start, the free-spin series and the
// jackpot growth. The random source is scripted; a spin runs at once.
//
// Draws used below (stops of reels 1..5), worked out from the strips:
//   worked    17  1  4 21  4   reel 2 all wild; line 1 pays emblem2 x3 (50/coin);
//                              bell cell 1, logo cell 9
//   wwwkk      3  1 10  3  2   line 1 = W W W K K: king x5 + nine kinds x3 = 505/coin
//   allwild    3  1 10 10 13   every cell wild: 2325/coin on every line
//   logo      13  4  5  1  1   nothing pays; logo in cell 8
//   loser     13  4  7  1  1   nothing pays, nothing special in view
//   scatter3  10  7  1  1  1   scatters in cells 3, 4, 7; no line pays
//   scatter4  10  7  1  5  1   and cell 10
//   scatter5  10  7  1  5  7   and cell 15
//   bells     17 16  6  1  1   bells in cells 1 and 6, logo in cell 7; nothing pays
//   queen5     8  6  2  1  1   on 5 lines: queen x3 on line 1 only (10)
//   jq5        1  5  9  1  1   on 5 lines: jack x3 on line 1 (5) + queen x3 on line 3 (10)
#include <QtTest>

#include <csignal>

#include "common/machine.h"
#include "common/testmain.h"
#include "platform/exitsignals.h"
#include "reels/tables.h"
#include "spin/winsound.h"

using Stops = std::array<int, 5>;
Q_DECLARE_METATYPE(Stops)

namespace {

const Stops worked{17, 1, 4, 21, 4};
const Stops wwwkk{3, 1, 10, 3, 2};
const Stops allwild{3, 1, 10, 10, 13};
const Stops logo{13, 4, 5, 1, 1};
const Stops loser{13, 4, 7, 1, 1};
const Stops scatter3{10, 7, 1, 1, 1};
const Stops scatter4{10, 7, 1, 5, 1};
const Stops scatter5{10, 7, 1, 5, 7};
const Stops bells{17, 16, 6, 1, 1};
const Stops queen5{8, 6, 2, 1, 1};
const Stops jq5{1, 5, 9, 1, 1};

// Picks of one draw in the order they are made: reels 1 and 2, the coin
// flip, reels 3, 4 and 5, then the payout draw.
void pushDraw(testsupport::Machine& m, const Stops& s, int flip = 2, int payout = 1)
{
    m.doubles.random.push({s[0], s[1], flip, s[2], s[3], s[4], payout});
}

cabinet::dezeriv& startMachine(testsupport::Machine& m, int lines = 25, int coins = 1, int32_t bank = 100000)
{
    auto& w = m.start();
    w.linesplayed = static_cast<int16_t>(lines);
    w.coinsperline = static_cast<int16_t>(coins);
    w.bank = bank;
    m.doubles.sound.calls.clear();
    m.doubles.clock.pauses.clear();
    return w;
}

bool samePicture(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

// Spins of a running series: each free spin is a new draw in free-spin mode.
void freeSpin(testsupport::Machine& m, const Stops& s, int payout = 1)
{
    pushDraw(m, s, 2, payout);
    m.w->drawreel1();
}

// Counts the yields of a call: a queued probe runs once at every yield and
// queues itself again. At yield `exitAt` (1 = the first; 0 = never) it runs
// the exit routine, as a click on the EXIT button waiting in the queue would.
class YieldProbe {
public:
    YieldProbe(testsupport::Machine& m, int exitAt = 0) : m(m), exitAt(exitAt) { queue(); }
    int yields = 0;            // yields seen so far
    int beforeFirstPick = 0;   // yields before the draw's first random pick

private:
    void queue()
    {
        QMetaObject::invokeMethod(&context, [this] { run(); }, Qt::QueuedConnection);
    }
    void run()
    {
        ++yields;
        if (m.doubles.random.asked.isEmpty())
            ++beforeFirstPick;
        if (yields == exitAt)
            m.w->xit_Click();
        if (yields < 100)
            queue();
    }
    testsupport::Machine& m;
    int exitAt;
    QObject context;   // its end drops the probe still queued
};

// Timer ticks that fall due inside a spin would yield too: keep them out.
void silenceTimers(cabinet::dezeriv& w)
{
    for (tk::Timer* t : w.timers())
        t->onTimer = nullptr;
}

QString saved(testsupport::Machine& m, const char* key)
{
    return m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", key));
}

// Starts a running series: `played` spins of 11 settled, `total` won so far.
void inSeries(cabinet::dezeriv& w, int played, int32_t total)
{
    w.freespinmode = -1;
    w.freespinsawarded = 11;
    w.freespinsplayed = static_cast<int16_t>(played);
    w.freespinwin = total;
}

} // namespace

class TestSettlement : public QObject {
    Q_OBJECT

private slots:
    void workedDrawSetsTheView_data();
    void workedDrawSetsTheView();
    void linePaysAreCredited_data();
    void linePaysAreCredited();
    void resetClearsThePreviousSpin();
    void resetReleasesTheOccasionalPictures_data();
    void resetReleasesTheOccasionalPictures();
    void resetLetsGoOfWhatTheLastFeatureLeft_data();
    void resetLetsGoOfWhatTheLastFeatureLeft();
    void resetForgetsTheLinesOfTheLastWin();
    void yieldsOfASpin_data();
    void yieldsOfASpin();
    void firstFlashTickAfterASpinRunsInPhaseZero_data();
    void firstFlashTickAfterASpinRunsInPhaseZero();
    void exitDuringASpinLosesNoMoney_data();
    void exitDuringASpinLosesNoMoney();
    void exitBeforeTheWheelStartsPaysItsPrize_data();
    void exitBeforeTheWheelStartsPaysItsPrize();
    void signalDuringAPauseEndsThePauses_data();
    void signalDuringAPauseEndsThePauses();
    void payoutControl_data();
    void payoutControl();
    void payoutLevelOneNeverVoids();
    void voidedFreeSpinCountsOnce();
    void winSoundBands_data();
    void winSoundBands();
    void winSoundAfterTheLandings();
    void logoMorph_data();
    void logoMorph();
    void logoMorphTouchesOnlyReelThree();
    void wheelStart();
    void wheelStartPaysAPendingPrize();
    void paidSpinHandOver_data();
    void paidSpinHandOver();
    void jackpotGrowth_data();
    void jackpotGrowth();
    void freeSpinAward_data();
    void freeSpinAward();
    void seriesToCompletion();
    void seriesCompletionUnderAutoplay();
    void retriggerOnTheFifthFreeSpin();
    void scattersOnTheLastSpinExtendTheSeries();
};

// ---- draw chain ------------------------------------------------------------

void TestSettlement::workedDrawSetsTheView_data()
{
    QTest::addColumn<int>("flip");
    QTest::addColumn<bool>("freespin");
    QTest::addColumn<int>("jackpotcount");
    QTest::newRow("paid, logo counts") << 1 << false << 2;
    QTest::newRow("paid, logo does not count") << 2 << false << 1;
    QTest::newRow("free spin: nothing counts") << 1 << true << 0;
}

void TestSettlement::workedDrawSetsTheView()
{
    QFETCH(int, flip);
    QFETCH(bool, freespin);
    QFETCH(int, jackpotcount);
    testsupport::Machine m;
    auto& w = startMachine(m, 1, 1);
    if (freespin) {
        w.freespinmode = -1;
        w.freespinsawarded = 11;
        w.freespinsplayed = 1;
    }
    w.reelspeed = 0;   // taken as 1 by the settlement
    pushDraw(m, worked, flip);
    w.drawreel1();

    QCOMPARE(int(w.reelspeed), 1);
    QCOMPARE(m.doubles.clock.pauses.size(), 169);
    QCOMPARE(m.doubles.random.asked, (QList<int>{22, 22, 2, 22, 22, 22, 4}));
    const std::array<int32_t, 6> tops{0, -31875, -1875, -7500, -39375, -7500};
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(int(w.reelstop[r]), worked[r - 1]);
        QCOMPARE(w.reeltop[r], tops[r]);
        QCOMPARE(w.reelstrip(r)->Top(), tops[r]);
    }
    QCOMPARE(int(w.coinflip), flip);
    for (int n = 1; n <= 15; ++n)
        QCOMPARE(int(w.wildcell[n]), (n >= 4 && n <= 6) ? n : 0);
    QCOMPARE(int(w.jackpotcell[1]), 1);
    QCOMPARE(int(w.jackpotcell[2]), 0);
    QCOMPARE(int(w.jackpotcell[3]), 9);
    QCOMPARE(int(w.jackpotcount), jackpotcount);
    QCOMPARE(int(w.scattercount), 0);
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(int(w.scattercell[r]), 0);

    // Line 1: emblem2 on reels 1, 2 (wild), 3 and 5; queen on 2 (wild) and 4;
    // every other kind only through reel 2's wild.
    const int e2 = reels::linePayIndex(reels::emblem2);
    const int q = reels::linePayIndex(reels::queen);
    for (int k = 0; k < 10; ++k)
        QCOMPARE(int(w.linetally[k][1]), k == e2 ? 41 : k == q ? 17 : 7);
    QCOMPARE(w.lastwin, 50);
    QCOMPARE(int(w.winline[1]), 1);
    QCOMPARE(int(w.runlength[1]), 3);
    QCOMPARE(int(w.currentline), 2);
}

void TestSettlement::linePaysAreCredited_data()
{
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("coins");
    QTest::addColumn<int>("win");
    QTest::addColumn<int>("run");
    QTest::newRow("emblem2 x3 at 2 coins") << worked << 1 << 2 << 100 << 3;
    QTest::newRow("W W W K K: last paying kind sets the run") << wwwkk << 1 << 1 << 505 << 3;
    QTest::newRow("W W W K K at 20 coins") << wwwkk << 1 << 20 << 10100 << 3;
    QTest::newRow("all wild, one line") << allwild << 1 << 1 << 2325 << 5;
    QTest::newRow("all wild, 25 lines") << allwild << 25 << 1 << 58125 << 5;
    QTest::newRow("three scatters only") << scatter3 << 25 << 1 << 125 << 0;
}

void TestSettlement::linePaysAreCredited()
{
    QFETCH(Stops, stops);
    QFETCH(int, lines);
    QFETCH(int, coins);
    QFETCH(int, win);
    QFETCH(int, run);
    testsupport::Machine m;
    auto& w = startMachine(m, lines, coins, 100000);
    w.total = 700;
    w.wager = 900;
    w.games = 3;
    pushDraw(m, stops);
    w.drawreel1();

    const int bet = lines * coins;
    QCOMPARE(w.lastwin, win);
    QCOMPARE(int(w.runlength[1]), run);
    QCOMPARE(int(w.winline[1]), run ? 1 : 0);
    QCOMPARE(w.total, 700 + win);
    QCOMPARE(w.wager, 900 + bet);
    QCOMPARE(w.games, 4);
    if (w.scattercount < 3)
        QCOMPARE(w.bank, 100000 - bet + win);
    else   // a spin that starts a series keeps its win in the series total
        QCOMPARE(w.bank, 100000 - bet);
    QCOMPARE(int(w.countstep), 1);
    QCOMPARE(int(w.autopause), 15);
}

void TestSettlement::resetClearsThePreviousSpin()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 10, 1);
    for (auto* t : {w.Timer4, w.tmrlineflash, w.Timerscatters, w.Timerrespin, w.tmrtick})
        t->setEnabled(true);
    for (int n = 1; n <= 15; ++n) {
        w.flasher(n)->setPicture(w.morphing(1));
        w.flasher(n)->show();
        w.litcell[n] = 1;
        w.wildcell[n] = static_cast<int16_t>(n);
    }
    w.lin(3)->hide();
    w.lin(20)->hide();
    w.Lineflash(2)->setVisible(true);
    w.runlength[7] = 4;
    w.runlength[20] = 5;
    w.winline[20] = 20;
    w.symbolframe = 9;
    w.doublebutton->setEnabled(true);
    w.pannomoney->show();

    // The reset yields once the presentation is stopped and before any stop
    // of the new draw exists.
    bool yielded = false, timersStopped = false;
    qsizetype picksThen = -1;
    QTimer::singleShot(0, &w, [&] {
        yielded = true;
        timersStopped = !w.Timer4->isEnabled() && !w.tmrlineflash->isEnabled() && !w.Timerrespin->isEnabled();
        picksThen = m.doubles.random.asked.size();
    });
    pushDraw(m, loser);
    w.drawreel1();
    QVERIFY(yielded);
    QVERIFY(timersStopped);
    QCOMPARE(picksThen, 0);

    QVERIFY(!w.Timer4->isEnabled());
    QVERIFY(!w.tmrlineflash->isEnabled());
    QVERIFY(!w.Timerscatters->isEnabled());
    QVERIFY(!w.Timerrespin->isEnabled());
    QVERIFY(w.tmrtick->isEnabled());   // started again by the settlement
    for (int n = 1; n <= 15; ++n) {
        QVERIFY(w.flasher(n)->isHidden());
        QVERIFY(samePicture(w.flasher(n)->picture(), w.ImageList2(6)));
        QCOMPARE(int(w.litcell[n]), 0);
        QCOMPARE(int(w.wildcell[n]), 0);
    }
    for (int l = 1; l <= 25; ++l) {
        QVERIFY(!w.lin(l)->isHidden());
        QCOMPARE(int(w.runlength[l]), 0);
        QCOMPARE(int(w.winline[l]), 0);
    }
    for (int k = 1; k <= 6; ++k)
        QVERIFY(!w.Lineflash(k)->isVisible());
    QVERIFY(!w.doublebutton->isEnabled());
    QVERIFY(w.pannomoney->isHidden());
    QCOMPARE(int(w.lineloop), 26);
    QCOMPARE(int(w.currentline), 11);
    QCOMPARE(int(w.symbolframe), 0);
}

void TestSettlement::resetReleasesTheOccasionalPictures_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("released");
    QTest::newRow("scatter frames") << "ImageList1" << true;
    QTest::newRow("logo and bells") << "morphing" << true;
    QTest::newRow("prize banners") << "jackpotwin" << true;
    QTest::newRow("cards") << "imagelistcards" << true;
    QTest::newRow("wild frames") << "ImageList2" << false;
    QTest::newRow("line tabs") << "linepics" << false;
}

void TestSettlement::resetReleasesTheOccasionalPictures()
{
    QFETCH(QString, list);
    QFETCH(bool, released);
    testsupport::Machine m;
    auto& w = startMachine(m, 10, 1);
    const QHash<QString, tk::ImageList*> lists{{"ImageList1", &w.ImageList1}, {"morphing", &w.morphing},
                                               {"jackpotwin", &w.jackpotwin},
                                               {"imagelistcards", &w.imagelistcards},
                                               {"ImageList2", &w.ImageList2}, {"linepics", &w.linepics}};
    tk::ImageList& pictures = *lists.value(list);
    const QPixmap before = pictures(2);
    QVERIFY(!before.isNull());

    pushDraw(m, loser);
    w.drawreel1();

    // A released list decodes the same picture again; a kept one hands out
    // the picture it holds.
    const QPixmap after = pictures(2);
    QCOMPARE(after.cacheKey() != before.cacheKey(), released);
    QVERIFY(samePicture(after, before));
}

void TestSettlement::resetLetsGoOfWhatTheLastFeatureLeft_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("letGo");
    QTest::newRow("wheel frame") << "jackpotframe" << false << true;
    QTest::newRow("ball on the hidden wheel frame") << "jackpotball21" << false << true;
    QTest::newRow("gamble panel") << "pandouble" << false << true;
    QTest::newRow("bet button on the hidden gamble panel") << "betred" << false << true;
    QTest::newRow("free spins left banner") << "ctrlfreesleft1" << false << true;
    QTest::newRow("wheel frame still shown") << "jackpotframe" << true << false;
}

// The pictures of a feature that is over by the next spin (hidden by then)
// are let go at that spin's reset and come back the same when shown again;
// a picture still shown is kept.
void TestSettlement::resetLetsGoOfWhatTheLastFeatureLeft()
{
    QFETCH(QString, control);
    QFETCH(bool, shown);
    QFETCH(bool, letGo);
    testsupport::Machine m;
    auto& w = startMachine(m, 10, 1);
    QWidget* c = w.findChild<QWidget*>(control);
    QVERIFY(c);
    auto picture = [c]() -> QPixmap {
        if (auto* s = qobject_cast<tk::Surface*>(c))
            return s->picture();
        if (auto* i = qobject_cast<tk::Image*>(c))
            return i->picture();
        return qobject_cast<tk::CommandButton*>(c)->picture();
    };
    if (shown)
        c->show();
    const QPixmap before = picture();
    QVERIFY(!before.isNull());

    pushDraw(m, loser);
    w.drawreel1();

    QCOMPARE(c->isVisibleTo(&w), shown);
    const QPixmap after = picture();
    QCOMPARE(after.cacheKey() != before.cacheKey(), letGo);
    QVERIFY(samePicture(after, before));
}

// The lines drawn for a win are kept while it is shown and forgotten at the
// next spin's reset.
void TestSettlement::resetForgetsTheLinesOfTheLastWin()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 10, 1);
    w.Lineflash(1)->setPoints(0, 0, 3000, 2000);
    w.Lineflash(1)->setVisible(true);
    w.client()->grab();
    QVERIFY(w.client()->linePictureBytes() > 0);

    pushDraw(m, loser);
    w.drawreel1();

    QCOMPARE(w.client()->linePictureBytes(), qsizetype(0));
}

void TestSettlement::yieldsOfASpin_data()
{
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<int>("flip");
    QTest::addColumn<int>("played");   // -1: a paid spin
    QTest::addColumn<int>("yields");
    // Reset 3, settlement 1, reel animation 1, then by the path taken.
    QTest::newRow("paid: win sound and greeting") << loser << 2 << -1 << 3 + 1 + 1 + 2;
    QTest::newRow("paid: wheel start") << bells << 1 << -1 << 3 + 1 + 1 + 3;
    QTest::newRow("paid: free-spin award") << scatter3 << 2 << -1 << 3 + 1 + 1 + 2 + 3;
    QTest::newRow("free spin") << loser << 2 << 3 << 3 + 1 + 1;
    QTest::newRow("free spin: retrigger") << scatter3 << 2 << 3 << 3 + 1 + 1 + 3;
    QTest::newRow("free spin: completion") << loser << 2 << 10 << 3 + 1 + 1 + 1;
}

void TestSettlement::yieldsOfASpin()
{
    QFETCH(Stops, stops);
    QFETCH(int, flip);
    QFETCH(int, played);
    QFETCH(int, yields);
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 10000);
    silenceTimers(w);
    if (played >= 0)
        inSeries(w, played, 0);
    pushDraw(m, stops, flip);
    YieldProbe probe(m);
    w.drawreel1();

    // The reset yields three times before any stop is drawn.
    QCOMPARE(probe.beforeFirstPick, 3);
    QCOMPARE(probe.yields, yields);
}

void TestSettlement::firstFlashTickAfterASpinRunsInPhaseZero_data()
{
    QTest::addColumn<int>("lines");
    for (int lines : {1, 5, 10, 15, 25})
        QTest::addRow("%d lines", lines) << lines;
}

void TestSettlement::firstFlashTickAfterASpinRunsInPhaseZero()
{
    QFETCH(int, lines);
    testsupport::Machine m;
    auto& w = startMachine(m, lines, 1);
    w.lineloop = 0;   // as a blink phase: the next tick would show the line
    pushDraw(m, worked);
    w.drawreel1();

    // The reset's loop over the unplayed lines leaves the shared counter at
    // 26, also when it makes no pass (25 lines).
    QCOMPARE(int(w.lineloop), 26);
    QVERIFY(w.tmrlineflash->isEnabled());
    w.tmrlineflash->tick();
    QCOMPARE(int(w.currentline), 1);
    QCOMPARE(int(w.flashphase), 0);
    QVERIFY(!w.Lineflash(1)->isVisible());
    QVERIFY(!w.lin(1)->isHidden());
}

void TestSettlement::exitDuringASpinLosesNoMoney_data()
{
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("played");   // -1: a paid spin
    QTest::addColumn<int>("exitAt");   // the yield at which the exit runs
    QTest::addColumn<int>("bank");     // the credit written, from 10000
    QTest::addColumn<int>("games");    // the paid spins written, from 7
    QTest::addColumn<bool>("grows");   // the jackpots grow by one paid spin
    // Before the booking nothing of the spin happens.
    QTest::newRow("paid: at the reset") << worked << 1 << -1 << 1 << 10000 << 7 << false;
    QTest::newRow("paid: at the settlement's start") << worked << 1 << -1 << 4 << 10000 << 7 << false;
    // The bet is taken: the win and the jackpots' growth go with it.
    QTest::newRow("paid: at the reel animation") << worked << 1 << -1 << 5 << 10000 - 1 + 50 << 8 << true;
    QTest::newRow("paid: after the win sound") << worked << 1 << -1 << 6 << 10000 - 1 + 50 << 8 << true;
    QTest::newRow("paid: before the hand-over") << worked << 1 << -1 << 7 << 10000 - 1 + 50 << 8 << true;
    // A series that the award has not set going yet, and one that it has: a
    // paid spin that starts a series does not grow the jackpots.
    QTest::newRow("award: before its pause") << scatter3 << 25 << -1 << 8 << 10000 - 25 + 125 << 8 << false;
    QTest::newRow("award: after the slide") << scatter3 << 25 << -1 << 9 << 10000 - 25 + 125 << 8 << false;
    QTest::newRow("award: series under way") << scatter3 << 25 << -1 << 10 << 10000 - 25 + 125 << 8 << false;
    // In a series (300 won so far) the free spin's 250 is not lost either.
    QTest::newRow("free spin: at the reel animation") << worked << 25 << 3 << 5 << 10000 + 300 + 250 << 7 << false;
    QTest::newRow("free spin: at the completion") << worked << 25 << 10 << 6 << 10000 + 300 + 250 << 7 << false;
}

void TestSettlement::exitDuringASpinLosesNoMoney()
{
    QFETCH(Stops, stops);
    QFETCH(int, lines);
    QFETCH(int, played);
    QFETCH(int, exitAt);
    QFETCH(int, bank);
    QFETCH(int, games);
    QFETCH(bool, grows);
    testsupport::Machine m;
    auto& w = startMachine(m, lines, 1, 10000);
    silenceTimers(w);
    w.games = 7;
    // Each jackpot above its floor, so that it grows by its step.
    const std::array<int32_t*, 3> jackpots{&w.grand, &w.major, &w.minor};
    const std::array<int, 3> kinds{reels::kGrand, reels::kMajor, reels::kMinor};
    for (int j = 0; j < 3; ++j)
        *jackpots[j] = reels::jackpotgrowth[kinds[j]].floor + 1000;
    if (played >= 0)
        inSeries(w, played, 300);
    pushDraw(m, stops);
    YieldProbe probe(m, exitAt);
    w.drawreel1();

    QVERIFY(w.exiting());
    QCOMPARE(saved(m, "bank"), QString::number(bank));
    QCOMPARE(saved(m, "games"), QString::number(games));
    // Grown once, by the exit or by the settlement, never twice.
    for (int j = 0; j < 3; ++j) {
        const reels::JackpotGrowth& g = reels::jackpotgrowth[kinds[j]];
        QCOMPARE(*jackpots[j], g.floor + 1000 + (grows ? g.step : 0));
    }
    QCOMPARE(m.doubles.settings.values.value(platform::MemorySettings::path("davivuz", "player1", "grand")),
             QString::number(w.grand));
    // One save of the whole record (one replacement of each file), made
    // after the win was credited, and nothing written after it.
    QCOMPARE(m.doubles.settings.batches, QList<int>{18});
    // The spin went no further than the exit: nothing is credited twice and
    // nothing the exit stopped runs again.
    QCOMPARE(w.bank, bank);
    // The chain yields no more once the exit has run, not even the rest of
    // the reset's three.
    QCOMPARE(probe.yields, exitAt);
    if (exitAt <= 3)
        QVERIFY(m.doubles.random.asked.isEmpty());
    if (exitAt <= 4)
        QVERIFY(m.doubles.clock.pauses.isEmpty());
    for (tk::Timer* t : w.timers())
        QVERIFY2(!t->isEnabled(), qPrintable(w.timers().key(t)));
}

void TestSettlement::exitBeforeTheWheelStartsPaysItsPrize_data()
{
    QTest::addColumn<int>("exitAt");   // the yield at which the exit runs
    QTest::newRow("at the reel animation") << 5;
    QTest::newRow("after the win sound") << 6;
    QTest::newRow("in the wheel start") << 7;
    QTest::newRow("after the wheel start") << 8;
}

// Three bells win a wheel run the moment the draw is accepted: an exit in
// any of the settlement's yields, before the run has started or just after,
// draws the stop square and pays its prize once (square 8: 30 times the bet,
// which reaches no statistic).
void TestSettlement::exitBeforeTheWheelStartsPaysItsPrize()
{
    QFETCH(int, exitAt);
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 10000);
    silenceTimers(w);
    w.games = 7;
    w.total = 99;
    pushDraw(m, bells, 1);
    // The wheel start draws the ball's first square; the exit, the stop.
    if (exitAt == 8)
        m.doubles.random.push({12});
    m.doubles.random.push({8});
    YieldProbe probe(m, exitAt);
    w.drawreel1();

    QVERIFY(w.exiting());
    QCOMPARE(m.doubles.random.asked.size(), 7 + (exitAt == 8 ? 2 : 1));
    QCOMPARE(int(w.balltarget), 8);
    QCOMPARE(saved(m, "bank"), QString::number(10000 - 25 + 750));
    QCOMPARE(saved(m, "total"), QString("99"));
    QCOMPARE(saved(m, "games"), QString("8"));
    QCOMPARE(m.doubles.settings.batches, QList<int>{18});
    QVERIFY(!w.wheeldue);
    QVERIFY(!w.wheelrunning());
    w.creditpendingmoney();
    QCOMPARE(w.bank, 10000 - 25 + 750);
}

// A clock that records the pauses and, at the pause numbered `at` (1 = the
// first), raises a termination signal while it "sleeps", as a logout would.
class SignallingClock : public platform::Clock {
public:
    explicit SignallingClock(int at) : at(at) { tk::setClock(this); }
    ~SignallingClock() override { tk::setClock(previous); }
    void sleep(int ms) override
    {
        pauses.append(ms);
        if (pauses.size() == at)
            std::raise(SIGTERM);
    }
    QList<int> pauses;

private:
    int at;
    platform::Clock* previous = tk::clock();
};

void TestSettlement::signalDuringAPauseEndsThePauses_data()
{
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<int>("at");      // the pause during which the signal comes
    QTest::addColumn<int>("pause");   // its length
    QTest::newRow("reel animation, first pause") << worked << 1 << 2;
    QTest::newRow("reel animation, later pause") << worked << 40 << 2;
    QTest::newRow("reel animation, last pause") << scatter3 << -1 << 2;
    // The award's pause is the longest of the spin: its win is in the new
    // series' total, which the exit credits.
    QTest::newRow("free-spin award pause") << scatter3 << 0 << 2000;
}

// The signal cuts the pause short and no later pause holds the exit up; what
// the spin decided is credited before the one save.
void TestSettlement::signalDuringAPauseEndsThePauses()
{
    QFETCH(Stops, stops);
    QFETCH(int, at);
    QFETCH(int, pause);
    // Where the animation's pauses end, and the money of the spin (credit
    // and a new series' total): a first spin on the recording clock.
    int animation = 0;
    int32_t bank = 0;
    {
        testsupport::Machine probe;
        auto& w = startMachine(probe, 25, 1, 10000);
        silenceTimers(w);
        pushDraw(probe, stops);
        w.drawreel1();
        animation = int(probe.doubles.clock.pauses.size()) - (stops == scatter3 ? 1 : 0);
        bank = w.bank + w.freespinwin;
        QVERIFY(bank > 10000 - 25);
    }
    if (at == -1)
        at = animation;
    else if (at == 0)
        at = animation + 1;

    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 10000);
    silenceTimers(w);
    platform::ExitSignals exitSignals;
    QVERIFY(exitSignals.active());
    connect(&exitSignals, &platform::ExitSignals::received, &w,
            [&w] { w.quitgame(cabinet::dezeriv::ExitCause::Signal); });
    SignallingClock clock(at);
    pushDraw(m, stops);
    w.drawreel1();

    QVERIFY(platform::exitRequested());
    QVERIFY(w.exiting());
    QCOMPARE(clock.pauses.size(), at);
    QCOMPARE(clock.pauses.last(), pause);
    QCOMPARE(saved(m, "bank"), QString::number(bank));
    QCOMPARE(w.bank, bank);
    QCOMPARE(m.doubles.settings.batches, QList<int>{18});
}

// ---- payout control ---------------------------------------------------------

void TestSettlement::payoutControl_data()
{
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<int>("payout");
    QTest::addColumn<bool>("stands");
    // 5 lines at 1 coin: the bet is 5, twice the bet 10. At 1 coin a line
    // every win is a multiple of 5 coins, so 15 is the least win above it.
    for (int x = 1; x <= 4; ++x)
        QTest::addRow("exactly twice the bet, draw %d", x) << queen5 << x << true;
    QTest::newRow("least win above twice the bet, draw 1") << jq5 << 1 << true;
    for (int x = 2; x <= 4; ++x)
        QTest::addRow("least win above twice the bet, draw %d", x) << jq5 << x << false;
}

void TestSettlement::payoutControl()
{
    QFETCH(Stops, stops);
    QFETCH(int, payout);
    QFETCH(bool, stands);
    testsupport::Machine m;
    auto& w = startMachine(m, 5, 1, 1000);
    w.total = 100;
    w.wager = 200;
    w.games = 7;
    w.grand = reels::kGrandFloor;
    pushDraw(m, stops, 2, payout);
    pushDraw(m, loser);   // the re-draw, if any
    w.drawreel1();

    const int win = stands ? (stops == queen5 ? 10 : 15) : 0;
    QCOMPARE(w.lastwin, win);
    QCOMPARE(w.bank, 1000 - 5 + win);
    QCOMPARE(w.total, 100 + win);
    QCOMPARE(w.wager, 205);
    QCOMPARE(w.games, 8);
    QCOMPARE(w.grand, reels::kGrandFloor + reels::kGrandGrowth);   // grown once
    QCOMPARE(m.doubles.random.asked.size(), stands ? 7 : 14);
    if (!stands)
        QCOMPARE(int(w.reelstop[1]), loser[0]);
    // Only the accepted draw is animated.
    QCOMPARE(m.doubles.clock.pauses.size(), 169);
    // A voided win still leaves the counter's first step.
    QCOMPARE(int(w.countstep), 1);
}

void TestSettlement::payoutLevelOneNeverVoids()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 1000);
    w.machinepay = 1;
    pushDraw(m, allwild, 2, 2);
    w.drawreel1();
    QCOMPARE(m.doubles.random.asked.last(), 1);
    QCOMPARE(w.lastwin, 58125);
    QCOMPARE(w.bank, 1000 - 25 + 58125);
}

void TestSettlement::voidedFreeSpinCountsOnce()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 1000);
    w.freespinmode = -1;
    w.freespinsawarded = 11;
    w.freespinsplayed = 1;
    w.freespinwin = 125;
    w.total = 500;
    w.games = 4;
    w.wager = 100;
    pushDraw(m, worked, 2, 3);   // wins 250 on 25 lines: above twice the bet
    pushDraw(m, loser);
    w.drawreel1();

    QCOMPARE(m.doubles.random.asked.size(), 14);
    QCOMPARE(w.lastwin, 0);
    QCOMPARE(w.total, 500);
    QCOMPARE(w.freespinwin, 125);
    QCOMPARE(int(w.freespinsplayed), 2);
    QCOMPARE(w.bank, 1000);
    QCOMPARE(w.games, 4);
    QCOMPARE(w.wager, 100);
}

// ---- win sound, logo morph, wheel start ------------------------------------

void TestSettlement::winSoundBands_data()
{
    QTest::addColumn<int>("win");
    QTest::addColumn<int>("sound");
    using namespace cabinet;
    const QList<QPair<int, int>> rows{
        {0, 0}, {1, sndwin10}, {10, sndwin10}, {11, sndwin21}, {21, sndwin21}, {22, sndtune},
        {30, sndtune}, {31, sndwin40}, {40, sndwin40}, {41, sndwin50}, {50, sndwin50}, {51, sndtune},
        {100, sndtune}, {101, sndwin120}, {120, sndwin120}, {121, sndwin150}, {150, sndwin150},
        {151, sndwin200}, {200, sndwin200}, {201, sndtune}, {300, sndtune}, {301, sndwin600},
        {600, sndwin600}, {601, sndwin750}, {750, sndwin750}, {751, sndbigwin}, {58125, sndbigwin}};
    for (const auto& r : rows)
        QTest::addRow("%d", r.first) << r.first << r.second;
}

void TestSettlement::winSoundBands()
{
    QFETCH(int, win);
    QFETCH(int, sound);
    QCOMPARE(cabinet::winsound(win), sound);
}

void TestSettlement::winSoundAfterTheLandings()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 1, 1);
    w.soundonoff = -1;
    pushDraw(m, worked);
    w.drawreel1();
    QCOMPARE(m.sounds(), (QStringList{"sndreelstop", "sndreelstop", "sndreelstop", "sndreelstop",
                                      "sndreelstop", "sndwin50"}));

    // Sounds off: nothing at all, the rest of the spin the same.
    w.soundonoff = 0;
    m.doubles.sound.calls.clear();
    pushDraw(m, worked);
    w.drawreel1();
    QVERIFY(m.sounds().isEmpty());
    QCOMPARE(w.lastwin, 50);
}

void TestSettlement::logoMorph_data()
{
    QTest::addColumn<int>("flip");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("jackpotcount");
    QTest::newRow("coin flip 1: a bell") << 1 << 1 << 1;
    QTest::newRow("coin flip 2: thumbs down") << 2 << 8 << 0;
}

void TestSettlement::logoMorph()
{
    QFETCH(int, flip);
    QFETCH(int, picture);
    QFETCH(int, jackpotcount);
    testsupport::Machine m;
    auto& w = startMachine(m);
    pushDraw(m, logo, flip);
    w.drawreel1();
    QCOMPARE(w.lastwin, 0);   // a losing spin morphs all the same
    QCOMPARE(int(w.jackpotcell[3]), 8);
    QCOMPARE(int(w.jackpotcount), jackpotcount);
    QVERIFY(!w.flasher(8)->isHidden());
    QVERIFY(samePicture(w.flasher(8)->picture(), w.morphing(picture)));
    for (int n = 1; n <= 15; ++n)
        if (n != 8)
            QVERIFY(w.flasher(n)->isHidden());
    QVERIFY(!w.tmrbell->isEnabled());

    // In a free spin the logo is left as it is.
    w.freespinmode = -1;
    w.freespinsawarded = 11;
    w.freespinsplayed = 1;
    pushDraw(m, logo, flip);
    w.drawreel1();
    QVERIFY(w.flasher(8)->isHidden());
    QCOMPARE(int(w.jackpotcount), 0);
}

// A clock that changes the recorded logo cell during the reel animation,
// as a corrupted value would arrive.
class CellTamperingClock : public platform::Clock {
public:
    cabinet::dezeriv* w = nullptr;
    int16_t cell = 0;
    void sleep(int) override { w->jackpotcell[3] = cell; }
};

void TestSettlement::logoMorphTouchesOnlyReelThree()
{
    for (int16_t bad : {int16_t(5), int16_t(3), int16_t(10), int16_t(-1)}) {
        testsupport::Machine m;
        auto& w = startMachine(m);
        CellTamperingClock clock;
        clock.w = &w;
        clock.cell = bad;
        tk::setClock(&clock);
        pushDraw(m, logo, 1);
        w.drawreel1();
        tk::setClock(&m.doubles.clock);
        for (int n = 1; n <= 15; ++n)
            QVERIFY2(w.flasher(n)->isHidden(), qPrintable(QStringLiteral("cell %1 with %2").arg(n).arg(bad)));
    }
}

void TestSettlement::wheelStart()
{
    testsupport::Machine m;
    auto& w = startMachine(m);
    w.tmrautospin->setEnabled(true);
    w.ballpos = 3;
    w.ballleft = 900;
    w.balltop = 800;
    w.balllaps = 2;
    w.balldecided = 1;
    w.balltarget = 9;
    w.ballinterval = 300;
    w.wheelprize = 0;
    w.jackpotball11->show();
    w.jackpotball21->show();
    w.jackpotball31->show();
    pushDraw(m, bells, 1);
    m.doubles.random.push({12, 7});   // the start square, then the stop square
    w.drawreel1();

    // The stop square is drawn right after the start square.
    QCOMPARE(m.doubles.random.asked.mid(m.doubles.random.asked.size() - 2), QList<int>({16, 16}));
    QCOMPARE(int(w.jackpotcount), 0);
    QVERIFY(w.tmrbell->isEnabled());
    QVERIFY(!w.tmrshowjackpot->isEnabled());
    QVERIFY(!w.tmrautospin->isEnabled());
    QVERIFY(!w.tmrlineflash->isEnabled());
    QVERIFY(!w.Timer4->isEnabled());
    QCOMPARE(int(w.ballpos), 12);
    QCOMPARE(int(w.ballleft), 0);
    QCOMPARE(int(w.balltop), 0);
    QCOMPARE(int(w.balllaps), 0);
    QCOMPARE(int(w.balldecided), 0);
    QCOMPARE(int(w.balltarget), 7);
    QCOMPARE(int(w.ballinterval), 0);
    QVERIFY(w.jackpotball11->isHidden());
    QVERIFY(w.jackpotball21->isHidden());
    QVERIFY(w.jackpotball31->isHidden());
    QVERIFY(samePicture(w.flasher(7)->picture(), w.morphing(1)));

    // The logo not counted: two bells start nothing.
    w.tmrbell->setEnabled(false);
    pushDraw(m, bells, 2);
    w.drawreel1();
    QCOMPARE(int(w.jackpotcount), 2);
    QVERIFY(!w.tmrbell->isEnabled());
    QVERIFY(samePicture(w.flasher(7)->picture(), w.morphing(8)));
}

void TestSettlement::wheelStartPaysAPendingPrize()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 1000);
    w.wheelprize = 5000;           // the ball has stopped, the show still runs
    w.tmrshowjackpot->setEnabled(true);
    pushDraw(m, bells, 1);
    w.drawreel1();
    QCOMPARE(w.bank, 1000 - 25 + 5000);
    QCOMPARE(w.wheelprize, 0);
    QVERIFY(!w.tmrshowjackpot->isEnabled());
}

// ---- hand-over of a paid spin ----------------------------------------------

void TestSettlement::paidSpinHandOver_data()
{
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<int>("autoplay");
    QTest::addColumn<bool>("won");
    QTest::addColumn<bool>("scatters");
    QTest::newRow("no win") << loser << 0 << false << false;
    QTest::newRow("line win") << worked << 0 << true << false;
    QTest::newRow("line win under autoplay") << worked << 10 << true << false;
    QTest::newRow("two scatters") << Stops{10, 7, 2, 1, 1} << 0 << true << true;
}

void TestSettlement::paidSpinHandOver()
{
    QFETCH(Stops, stops);
    QFETCH(int, autoplay);
    QFETCH(bool, won);
    QFETCH(bool, scatters);
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 1000);
    w.autoplaymode = static_cast<int16_t>(autoplay);
    w.tickcount = 7;
    w.KeyPreview = false;
    w.btnoptions->setEnabled(false);
    w.LABWIN->setCaption("          Good Luck");
    pushDraw(m, stops);
    w.drawreel1();

    QCOMPARE(w.lastwin > 0, won);
    QCOMPARE(w.bank, 1000 - 25 + w.lastwin);
    QCOMPARE(int(w.autopause), 15);
    QCOMPARE(int(w.tickcount), 0);
    QVERIFY(w.KeyPreview);
    QVERIFY(w.btnoptions->isEnabled());
    QVERIFY(w.tmrtick->isEnabled());
    QCOMPARE(w.Timerwincounter->isEnabled(), won);
    QCOMPARE(w.Timer4->isEnabled(), won);
    QCOMPARE(w.tmrlineflash->isEnabled(), won);
    QCOMPARE(w.Timerscatters->isEnabled(), scatters);
    QCOMPARE(w.doublebutton->isEnabled(), won && autoplay == 0);
    if (won) {
        QCOMPARE(w.LABWIN->caption(), QStringLiteral("          Good Luck"));
    } else {
        QCOMPARE(w.LABWIN->caption(), QStringLiteral("    No Win"));
        QCOMPARE(w.lblwin->caption(), QString());
    }
    // The meters show the credit after the bet; the win counter shows the rest.
    QCOMPARE(w.PANELBANK->caption(), QStringLiteral("975"));
    QCOMPARE(w.Lblcredit->caption(), QStringLiteral("$ 9.75"));
    m.verifyKeptAsTheExitWrites();
}

void TestSettlement::jackpotGrowth_data()
{
    QTest::addColumn<int>("grand");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("grandAfter");
    QTest::addColumn<int>("majorAfter");
    QTest::addColumn<int>("minorAfter");
    QTest::newRow("first run: floors") << 0 << 0 << 0 << 2000000 << 200000 << 2000;
    QTest::newRow("just below: floors") << 1999999 << 199999 << 1999 << 2000000 << 200000 << 2000;
    QTest::newRow("at the floors: grow") << 2000000 << 200000 << 2000 << 2000050 << 200030 << 2020;
    QTest::newRow("above: grow") << 2500000 << 300001 << 2222 << 2500050 << 300031 << 2242;
    QTest::newRow("at the width: kept") << 2147483647 << 2147483630 << 2147483628 << 2147483647 << 2147483630
                                        << 2147483628;
}

void TestSettlement::jackpotGrowth()
{
    QFETCH(int, grand);
    QFETCH(int, major);
    QFETCH(int, minor);
    testsupport::Machine m;
    auto& w = startMachine(m);
    w.grand = grand;
    w.major = major;
    w.minor = minor;
    pushDraw(m, loser);
    w.drawreel1();
    QTEST(w.grand, "grandAfter");
    QTEST(w.major, "majorAfter");
    QTEST(w.minor, "minorAfter");
}

// ---- free-spin series -------------------------------------------------------

void TestSettlement::freeSpinAward_data()
{
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<int>("win");
    QTest::addColumn<int>("awarded");
    QTest::addColumn<QStringList>("landings");
    QTest::newRow("3 scatters") << scatter3 << 125 << 11
                                << QStringList{"sndscatterreel1", "sndreelstop", "sndscatterreel2", "sndreelstop",
                                               "sndscatterreel3", "sndreelstop", "sndreelstop"};
    QTest::newRow("4 scatters") << scatter4 << 250 << 16
                                << QStringList{"sndscatterreel1", "sndreelstop", "sndscatterreel2", "sndreelstop",
                                               "sndscatterreel3", "sndreelstop", "sndscatterreel4", "sndreelstop"};
    QTest::newRow("5 scatters") << scatter5 << 500 << 21
                                << QStringList{"sndscatterreel1", "sndreelstop", "sndscatterreel2", "sndreelstop",
                                               "sndscatterreel3", "sndreelstop", "sndscatterreel4", "sndreelstop",
                                               "sndscatterreel5"};
}

void TestSettlement::freeSpinAward()
{
    QFETCH(Stops, stops);
    QFETCH(int, win);
    QFETCH(int, awarded);
    QFETCH(QStringList, landings);
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 10000);
    w.soundonoff = -1;
    w.grand = reels::kGrandFloor;
    w.major = reels::kMajorFloor;
    w.minor = reels::kMinorFloor;
    w.howmanyspins = 4;
    w.tmrautospin->setEnabled(true);
    w.Timerwincounter->setEnabled(true);
    w.spinsleft->setCaption("x");
    // The clock tick would switch key preview on again at its next tick.
    w.tmrtick->onTimer = nullptr;
    pushDraw(m, stops);
    w.drawreel1();

    QCOMPARE(w.lastwin, win);
    QCOMPARE(int(w.freespinmode), -1);
    QCOMPARE(int(w.freespinsawarded), awarded);
    QCOMPARE(int(w.freespinsplayed), 1);
    QCOMPARE(w.freespinwin, win);
    QCOMPARE(int(w.howmanyspins), 5);
    QCOMPARE(w.bank, 10000 - 25);   // the win waits in the series total
    QCOMPARE(w.grand, reels::kGrandFloor);
    QCOMPARE(w.major, reels::kMajorFloor);
    QCOMPARE(w.minor, reels::kMinorFloor);

    QCOMPARE(w.LABWIN->caption(), QString::number(win));
    QCOMPARE(w.Lblcurrentwin->caption(), QString::number(win));
    QCOMPARE(w.lblwin->caption(), cabinet::dezeriv::money(win));
    QCOMPARE(w.spinsleft->caption(), QStringLiteral("x"));   // the banner timer shows the count
    QVERIFY(w.spinsleft->isHidden());
    QVERIFY(w.ctrlfreesleft1->isHidden());
    QVERIFY(w.panfreespin->isHidden());
    QVERIFY(w.LABLASTBET->isHidden());
    QVERIFY(w.lbllast->isHidden());
    QVERIFY(!w.LABTHISWIN->isHidden());
    QVERIFY(!w.Lblcurrentwin->isHidden());

    // The banner rests at 1600 units of the window's own scale.
    QVERIFY(!w.ctlfrees1->isHidden());
    QCOMPARE(w.ctlfrees1->Left(), 1640);
    QCOMPARE(w.ctlfrees1->Top(), 7400);
    QCOMPARE(m.doubles.clock.pauses.size(), 169 + 1);
    QCOMPARE(m.doubles.clock.pauses.last(), 2000);

    QVERIFY(w.Timerrespin->isEnabled());
    QVERIFY(w.tmrfrees->isEnabled());
    QVERIFY(w.Timerscatters->isEnabled());
    QVERIFY(w.Timerwincounter->isEnabled());   // shows the series total at its first tick
    QVERIFY(!w.tmrautospin->isEnabled());
    for (int i = 1; i <= 6; ++i) {
        QVERIFY(!w.play(i)->isEnabled());
        QVERIFY(!w.pplay(i)->isEnabled());
    }
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!w.payline(i)->isEnabled());
    for (QWidget* c : std::initializer_list<QWidget*>{w.notes, w.doublebutton, w.coinsin, w.autoplayon,
                                                      w.autoplayoff, w.btnoptions})
        QVERIFY(!c->isEnabled());
    QVERIFY(!w.KeyPreview);
    QCOMPARE(int(w.tickcount), 0);

    QStringList expected = landings;
    expected << cabinet::kSoundTable[cabinet::winsound(win)].name << "sndfreespins" << "sndfreespins"
             << "sndfreespinmusic";
    QCOMPARE(m.sounds(), expected);
    QCOMPARE(m.doubles.sound.calls.last().flags, int(platform::SoundLoop));
}

void TestSettlement::seriesToCompletion()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 10000);
    w.soundonoff = -1;
    w.grand = reels::kGrandFloor;
    pushDraw(m, scatter3);
    w.drawreel1();
    QCOMPARE(int(w.freespinsawarded), 11);
    m.doubles.sound.calls.clear();
    const int32_t total = w.total;

    for (int spin = 1; spin <= 10; ++spin) {
        const bool winning = spin == 3;
        freeSpin(m, winning ? worked : logo);   // 250 on 25 lines: above twice the bet
        QCOMPARE(int(w.freespinsplayed), spin + 1);
        QCOMPARE(w.lastwin, winning ? 250 : 0);
        QCOMPARE(w.Lblcurrentwin->caption(), winning ? QStringLiteral("250") : QStringLiteral("0"));
        QCOMPARE(int(w.jackpotcount), 0);   // the logo never counts in a series
        // Each free spin is kept, the series total counted in the credit
        // as the exit would count it.
        QCOMPARE(m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", "bank")),
                 QString::number(w.bank + w.freespinwin));
        if (spin < 10) {
            QCOMPARE(int(w.freespinmode), -1);
            QCOMPARE(w.spinsleft->caption(), QString::number(10 - spin));
            QVERIFY(!w.spinsleft->isHidden());
            QCOMPARE(w.LABWIN->caption(), spin >= 3 ? QStringLiteral("375") : QStringLiteral("125"));
            QCOMPARE(w.lblwin->caption(), winning ? QStringLiteral("$ 2.5") : QStringLiteral("$ 0"));
            QVERIFY(w.Timerrespin->isEnabled());
            QVERIFY(w.Timerwincounter->isEnabled());
            QCOMPARE(w.Timer4->isEnabled(), winning);
            QCOMPARE(int(w.tickcount), 0);
        }
    }

    // Completed: the total waits for the take-win button.
    QCOMPARE(int(w.freespinmode), 0);
    QCOMPARE(int(w.freespinsawarded), 11);
    QCOMPARE(w.freespinwin, 375);
    QCOMPARE(w.total, total + 250);
    QCOMPARE(w.bank, 10000 - 25);
    QCOMPARE(w.grand, reels::kGrandFloor);   // free spins do not grow the jackpots
    QVERIFY(w.takewin->isEnabled());
    QVERIFY(!w.takewin->isHidden());
    QCOMPARE(w.LABWIN->caption(), QStringLiteral("375"));
    QCOMPARE(w.lblwin->caption(), QStringLiteral("$ 3.75"));
    QCOMPARE(w.Lblcurrentwin->caption(), QStringLiteral("0"));
    QVERIFY(!w.freespinscompleted1->isHidden());
    QVERIFY(w.ctrlfreesleft1->isHidden());
    QVERIFY(w.spinsleft->isHidden());
    QVERIFY(!w.Timerrespin->isEnabled());
    QVERIFY(w.btnoptions->isEnabled());
    QCOMPARE(int(w.tickcount), 0);
    // Free spins are silent until the completion's fanfare.
    QCOMPARE(m.sounds(), QStringList{"sndprize"});
    // Collected: the credit holds it.
    w.takewin->setValue(1);
    QCOMPARE(w.bank, 10000 - 25 + 375);
    m.verifyKeptAsTheExitWrites();
}

void TestSettlement::seriesCompletionUnderAutoplay()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 10000);
    w.autoplaymode = 10;
    pushDraw(m, scatter3);
    w.drawreel1();
    QVERIFY(!w.tmrautospin->isEnabled());

    int presses = 0;
    bool autospinAtPress = false;
    int16_t modeAtPress = 1;
    const auto click = w.takewin->onClick;
    w.takewin->onClick = [&] {
        ++presses;
        autospinAtPress = w.tmrautospin->isEnabled();
        modeAtPress = w.freespinmode;
        if (click)
            click();
    };
    for (int spin = 1; spin <= 9; ++spin)
        freeSpin(m, loser);
    QCOMPARE(presses, 0);
    freeSpin(m, loser);
    QCOMPARE(presses, 1);
    QVERIFY(autospinAtPress);
    QCOMPARE(int(modeAtPress), 0);
    QVERIFY(w.tmrautospin->isEnabled());
    QVERIFY(w.Timerwincounter->isEnabled());
    QVERIFY(!w.Timerrespin->isEnabled());
    QCOMPARE(int(w.freespinmode), 0);
}

void TestSettlement::retriggerOnTheFifthFreeSpin()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 10000);
    w.soundonoff = -1;
    pushDraw(m, scatter3);
    w.drawreel1();
    for (int spin = 1; spin <= 4; ++spin)
        freeSpin(m, loser);
    QCOMPARE(int(w.freespinsplayed), 5);
    QCOMPARE(w.spinsleft->caption(), QStringLiteral("6"));
    m.doubles.sound.calls.clear();

    freeSpin(m, scatter3);
    QCOMPARE(int(w.freespinsawarded), 22);
    QCOMPARE(int(w.freespinsplayed), 6);
    QCOMPARE(w.freespinwin, 250);   // the retrigger's win counted once
    QCOMPARE(int(w.howmanyspins), 2);
    QCOMPARE(w.spinsleft->caption(), QStringLiteral("6"));   // left to the banner timer
    QVERIFY(m.sounds().isEmpty());   // no award sounds, the music goes on
    QCOMPARE(int(w.freespinmode), -1);
    QVERIFY(w.tmrfrees->isEnabled());

    for (int spin = 1; spin <= 16; ++spin)
        freeSpin(m, loser);
    QCOMPARE(int(w.freespinmode), 0);
    QCOMPARE(int(w.freespinsplayed), 22);
}

void TestSettlement::scattersOnTheLastSpinExtendTheSeries()
{
    testsupport::Machine m;
    auto& w = startMachine(m, 25, 1, 10000);
    pushDraw(m, scatter3);
    w.drawreel1();
    for (int spin = 1; spin <= 9; ++spin)
        freeSpin(m, loser);
    QCOMPARE(int(w.freespinsplayed), 10);
    freeSpin(m, scatter4);
    QCOMPARE(int(w.freespinmode), -1);
    QCOMPARE(int(w.freespinsawarded), 27);
    QCOMPARE(int(w.freespinsplayed), 11);
    QVERIFY(w.takewin->isHidden());
    QCOMPARE(w.freespinwin, 125 + 250);
}

SLOTS_TEST_MAIN(TestSettlement)
#include "test_settlement.moc"
