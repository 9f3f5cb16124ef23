// The jackpot wheel on the main window: the bell show, the ball's run around
// the board, the prize show and the payment of the prize. Ticks are run one
// by one through the handlers; the random source is scripted.
#include "common/machine.h"
#include "common/playsupport.h"
#include "common/testmain.h"
#include "reels/tables.h"
#include "windows/vantrosoptions.h"

#include <QSet>
#include <QTest>
#include <algorithm>
#include <climits>
#include <limits>

using testsupport::Machine;

namespace {

// The ball's place on each square of the board (twips inside the board), by
// square 1..16, and what the square pays.
constexpr int kLeft[17] = {0, -50, 1700, 3300, 5050, 6700, 8350, 8350, 8350, 8350, 6700, 5050, 3300, 1700, -50, -50, -50};
constexpr int kTop[17] = {0, -120, -120, -120, -120, -120, -120, 1300, 2650, 4050, 4050, 4050, 4050, 4050, 4050, 2650, 1300};

bool shown(const QWidget* c) { return !c->isHidden(); }
bool samePicture(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

// A window whose timers tick only when a test runs a handler itself.
cabinet::dezeriv& startMachine(Machine& m, int32_t bank = 100000)
{
    auto& w = m.start();
    for (tk::Timer* t : w.timers()) {
        t->setEnabled(false);
        t->onTimer = nullptr;
    }
    w.linesplayed = 25;
    w.coinsperline = 1;
    w.bank = bank;
    w.grand = 2000000;
    w.major = 200000;
    w.minor = 2000;
    m.doubles.sound.calls.clear();
    return w;
}

// The state a wheel start leaves, with the ball on `start`.
void wheelStarted(cabinet::dezeriv& w, int start)
{
    w.ballpos = static_cast<int16_t>(start);
    w.ballinterval = w.ballleft = w.balltop = w.balltarget = w.balldecided = w.balllaps = 0;
    w.wheelprize = 0;
    w.jackpotball11->hide();
    w.jackpotball21->hide();
    w.jackpotball31->hide();
    w.tmrbell->setEnabled(true);
}

// Ends the bell show: its tick at tickcycle 50 opens the board and starts
// the ball.
void openBoard(cabinet::dezeriv& w)
{
    w.tickcycle = 50;
    w.tmrbell_Timer();
}

// Runs the ball until it stops; returns the ticks it took.
int runBall(cabinet::dezeriv& w)
{
    int ticks = 0;
    while (w.tmrdecidejackpot->isEnabled() && ticks < 200) {
        w.tmrdecidejackpot_Timer();
        ++ticks;
    }
    return ticks;
}

// A whole run from a wheel start on `start` to the stop on `target`.
void runTo(Machine& m, int start, int target)
{
    wheelStarted(*m.w, start);
    openBoard(*m.w);
    m.doubles.random.push({target});
    runBall(*m.w);
}

// A whole run to a stop on `square`, started on the square before it.
void runToStopOn(Machine& m, int square)
{
    runTo(m, square == 1 ? 16 : square - 1, square);
}

// One row of a test's data per square of the board.
void squareRows()
{
    QTest::addColumn<int>("square");
    for (int s = 1; s <= 16; ++s)
        QTest::newRow(qPrintable(QStringLiteral("square %1").arg(s))) << s;
}

void showTicks(cabinet::dezeriv& w, int n)
{
    for (int i = 0; i < n; ++i)
        w.tmrshowjackpot_Timer();
}

// A credit that cannot take a minor of 2480.
constexpr int32_t kNearlyFull = std::numeric_limits<int32_t>::max() - 100;

// A minor of 2480 won on that credit, its show run to the end.
cabinet::dezeriv& winMinorThatDoesNotFit(Machine& m)
{
    auto& w = startMachine(m, kNearlyFull);
    w.minor = 2480;
    runTo(m, 9, 6);   // minor
    showTicks(w, 60);
    return w;
}

// The board as the player sees it: a grab of the window's client area, cut
// to the board's picture (pixels of that picture).
QImage boardGrab(cabinet::dezeriv& w)
{
    const QImage all = w.client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int inset = w.jackpotframe->borderInset();
    const QPoint origin = w.jackpotframe->mapTo(w.client(), QPoint(inset, inset));
    return all.copy(QRect(origin, w.jackpotframe->picture().size()));
}

// A control's place in pixels of the board's picture.
QRect placeOnBoard(const cabinet::dezeriv& w, const QWidget* c)
{
    const int inset = w.jackpotframe->borderInset();
    return c->geometry().translated(-inset, -inset);
}

// The largest difference of one colour channel between two pixels.
int channelStep(QRgb a, QRgb b)
{
    return qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b)));
}

// The box of the connected pixels round `seed` that stand out from the
// board's ground (its colour in the same row at the board's left edge, where
// no square reaches), inside `within`.
QRect standsOut(const QImage& board, QPoint seed, const QRect& within)
{
    auto out = [&](QPoint p) { return channelStep(board.pixel(p), board.pixel(1, p.y())) > 24; };
    QRect box;
    if (!within.contains(seed) || !out(seed))
        return box;
    QSet<quint64> seen;
    QList<QPoint> todo{seed};
    auto key = [](QPoint p) { return (quint64(quint32(p.y())) << 32) | quint32(p.x()); };
    seen.insert(key(seed));
    while (!todo.isEmpty()) {
        const QPoint p = todo.takeLast();
        box |= QRect(p, QSize(1, 1));
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            if (within.contains(q) && !seen.contains(key(q)) && out(q)) {
                seen.insert(key(q));
                todo.append(q);
            }
        }
    }
    return box;
}

QString saved(Machine& m, const char* key)
{
    return m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", key));
}

// Scripts a paid spin at 25 lines x 1 that counts three bells (the logo
// counted on reel 3) and starts the wheel on square `start`, its ball to
// stop on `target`; with `wins` the spin also pays a win, without free
// spins. Returns the spin's win, or -1 when the strips give no such draw.
int scriptBellSpin(Machine& m, bool wins, int target, int start = 5)
{
    constexpr int16_t n = reels::kMaxStop;
    for (int16_t r1 = 1; r1 <= n; ++r1)
        for (int16_t r2 = 1; r2 <= n; ++r2)
            for (int16_t r3 = 1; r3 <= n; ++r3) {
                if (reels::evaluate({r1, r2, r3, 1, 1}, 25, 1, 1, false).jackpotcount < 3)
                    continue;
                for (int16_t r4 = 1; r4 <= n; ++r4)
                    for (int16_t r5 = 1; r5 <= n; ++r5) {
                        const auto v = reels::evaluate({r1, r2, r3, r4, r5}, 25, 1, 1, false);
                        if (v.jackpotcount < 3 || v.scattercount >= 3 || (v.lastwin > 0) != wins)
                            continue;
                        m.doubles.random.push({r1, r2, 1, r3, r4, r5, 1});
                        m.doubles.random.push({start, target});
                        return v.lastwin;
                    }
            }
    return -1;
}

} // namespace

class TestWheel : public QObject {
    Q_OBJECT
private slots:
    void timersAreWired();
    void bellShowSwingsTheBellCells();
    void bellShowEndsAtTickcycle50_data();
    void bellShowEndsAtTickcycle50();
    void ballRun_data();
    void ballRun();
    void rollSound_data();
    void rollSound();
    void prizePaidAtTheEndOfTheShow_data();
    void prizePaidAtTheEndOfTheShow();
    void bannerAndBallFrames();
    void ballStaysOnItsSquare();
    void ballShowsWholeOnEverySquare_data();
    void ballShowsWholeOnEverySquare();
    void highlightFrameSitsOnItsSquare_data();
    void highlightFrameSitsOnItsSquare();
    void prizeStandsInTheMiddleOfItsSlot_data();
    void prizeStandsInTheMiddleOfItsSlot();
    void autoplayResumesAfterTheShow_data();
    void autoplayResumesAfterTheShow();
    void secondWheelStartPaysTheFirstPrizeOnce();
    void runCutShortByANewWheelStart();
    void exitDuringTheShowPaysOnce();
    void exitAtTheShowsLastYieldPaysOnce();
    void showEndYieldsOnceThePrizeIsPaid();
    void wheelStartedAtTheShowsEndKeepsItsPause();
    void prizeThatDoesNotFitStaysOwed();
    void noSpinFromTheWheelStartUntilThePrizeIsPaid_data();
    void noSpinFromTheWheelStartUntilThePrizeIsPaid();
    void owedPrizeIsPaidOnceTheCreditCanTakeIt_data();
    void owedPrizeIsPaidOnceTheCreditCanTakeIt();
    void optionsAndGambleWaitForThePrize_data();
    void optionsAndGambleWaitForThePrize();
    void exitSettlesTheWheel_data();
    void exitSettlesTheWheel();
    void crashDuringTheWheelKeepsThePrizeOnce_data();
    void crashDuringTheWheelKeepsThePrizeOnce();
};

void TestWheel::timersAreWired()
{
    Machine m;
    auto& w = m.start();
    w.jackpotcell = {};
    w.tickcycle = 50;
    w.tmrbell->setEnabled(true);
    w.tmrbell->tick();
    QVERIFY(shown(w.jackpotframe));
    QVERIFY(w.tmrdecidejackpot->isEnabled());
    w.ballpos = 3;
    w.tmrdecidejackpot->tick();
    QCOMPARE(int(w.ballpos), 4);
    w.tmrshowjackpot->setEnabled(true);
    w.tmrshowjackpot->tick();
    QCOMPARE(int(w.showjackpotticks), 1);
    for (tk::Timer* t : w.timers())
        t->setEnabled(false);
}

void TestWheel::bellShowSwingsTheBellCells()
{
    Machine m;
    auto& w = startMachine(m);
    w.soundonoff = -1;
    // Reel 1 bell in cell 2, reel 2 in cell 5, reel 3's entry names a cell
    // of reel 2: that one gets no picture.
    w.jackpotcell[1] = 2;
    w.jackpotcell[2] = 5;
    w.jackpotcell[3] = 4;
    const QPixmap blank = w.flasher(4)->picture();
    w.symbolframe = 0;
    w.tickcycle = 1;
    w.tmrbell->setEnabled(true);

    QList<int> frames;
    for (int tick = 1; tick <= 8; ++tick) {
        w.tmrbell_Timer();
        frames << w.symbolframe;
        QVERIFY(samePicture(w.flasher(2)->picture(), w.morphing(w.symbolframe)));
        QVERIFY(samePicture(w.flasher(5)->picture(), w.morphing(w.symbolframe)));
        QVERIFY(shown(w.flasher(2)));
        QVERIFY(shown(w.flasher(5)));
        QVERIFY(!shown(w.panfreespin));
    }
    QCOMPARE(frames, (QList<int>{2, 3, 4, 5, 6, 7, 2, 3}));
    QVERIFY(samePicture(w.flasher(4)->picture(), blank));
    QVERIFY(!shown(w.flasher(4)));
    // The bell rings with picture 2: on the first and the seventh tick.
    QCOMPARE(m.sounds(), (QStringList{"sndbell", "sndbell"}));
    QVERIFY(w.tmrbell->isEnabled());
    QVERIFY(!w.tmrdecidejackpot->isEnabled());
    QVERIFY(!shown(w.jackpotframe));

    // Sounds off: the same pictures, no bell.
    m.doubles.sound.calls.clear();
    w.soundonoff = 0;
    w.symbolframe = 7;
    w.tmrbell_Timer();
    QCOMPARE(int(w.symbolframe), 2);
    QVERIFY(m.sounds().isEmpty());
}

void TestWheel::bellShowEndsAtTickcycle50_data()
{
    QTest::addColumn<int>("tickcycle");
    QTest::addColumn<bool>("ends");
    QTest::newRow("49: goes on") << 49 << false;
    QTest::newRow("50: ends") << 50 << true;
    QTest::newRow("51: ends") << 51 << true;
}

void TestWheel::bellShowEndsAtTickcycle50()
{
    QFETCH(int, tickcycle);
    QFETCH(bool, ends);
    Machine m;
    auto& w = startMachine(m);
    w.jackpotcell[1] = 3;
    w.symbolframe = 4;
    w.tickcycle = static_cast<int16_t>(tickcycle);
    w.tmrdecidejackpot->setInterval(900);
    w.tmrbell->setEnabled(true);
    w.tmrbell_Timer();

    // The last tick still draws its picture.
    QCOMPARE(int(w.symbolframe), 5);
    QVERIFY(samePicture(w.flasher(3)->picture(), w.morphing(5)));
    QCOMPARE(shown(w.jackpotframe), ends);
    QCOMPARE(w.tmrbell->isEnabled(), !ends);
    QCOMPARE(w.tmrdecidejackpot->isEnabled(), ends);
    QCOMPARE(int(w.tickcycle), ends ? 0 : tickcycle);
    if (ends)
        QCOMPARE(w.tmrdecidejackpot->interval(), 100);
}

void TestWheel::ballRun_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("target");
    QTest::newRow("start 10, stop 5") << 10 << 5;
    QTest::newRow("start 16: first tick on square 1") << 16 << 9;
    QTest::newRow("start 1: 31 fast steps") << 1 << 13;
    QTest::newRow("stop 1: no slowing step") << 7 << 1;
    QTest::newRow("stop 16: the longest slowing") << 4 << 16;
}

void TestWheel::ballRun()
{
    QFETCH(int, start);
    QFETCH(int, target);
    Machine m;
    auto& w = startMachine(m);
    wheelStarted(w, start);
    openBoard(w);
    m.doubles.random.push({target});

    // Squares in the order the ball shows them, and the ball timer's interval
    // after each step.
    QList<int> squares, intervals;
    for (int s = start + 1; s <= 16; ++s) {
        squares << s;
        intervals << 100;
    }
    for (int s = 1; s <= 16; ++s) {
        squares << s;
        intervals << 100;
    }
    for (int k = 1; k <= target; ++k) {
        squares << k;
        intervals << 100 * k;
    }
    // The stop square is drawn in the tick that ends the extra lap.
    const int drawTick = 16 - start + 16 + 1;

    QList<int> seen, seenIntervals;
    int tick = 0;
    while (w.tmrdecidejackpot->isEnabled() && tick < 100) {
        ++tick;
        w.tmrdecidejackpot_Timer();
        seen << w.ballpos;
        seenIntervals << w.tmrdecidejackpot->interval();
        QCOMPARE(m.doubles.random.asked.size(), tick < drawTick ? 0 : 1);
        QCOMPARE(int(w.balldecided), tick < drawTick ? 0 : 1);
        QVERIFY(shown(w.jackpotball11));
        QCOMPARE(w.jackpotball11->Left(), kLeft[w.ballpos]);
        QCOMPARE(w.jackpotball11->Top(), kTop[w.ballpos]);
        QCOMPARE(int(w.ballleft), kLeft[w.ballpos]);
        QCOMPARE(int(w.balltop), kTop[w.ballpos]);
        QVERIFY(!shown(w.jackpotpicture));
        QCOMPARE(w.tmrshowjackpot->isEnabled(), tick == squares.size());
    }
    QCOMPARE(seen, squares);
    QCOMPARE(seenIntervals, intervals);
    QCOMPARE(m.doubles.random.asked, (QList<int>{16}));
    QCOMPARE(int(w.balltarget), target);
    QCOMPARE(int(w.balllaps), 1);
    QVERIFY(!w.tmrdecidejackpot->isEnabled());
    QVERIFY(w.tmrshowjackpot->isEnabled());
    QVERIFY(!shown(w.lbljackpotwon));
}

void TestWheel::rollSound_data()
{
    QTest::addColumn<int>("soundsAtStart");
    QTest::addColumn<int>("switchOffAtTick");   // 0: never
    QTest::addColumn<int>("rolls");
    QTest::addColumn<bool>("prizeSound");
    // Start 14, stop 3: 2 + 16 + 3 = 21 ticks.
    QTest::newRow("sounds on") << -1 << 0 << 21 << true;
    QTest::newRow("sounds off") << 0 << 0 << 0 << false;
    QTest::newRow("switched off while the ball runs") << -1 << 6 << 5 << false;
}

void TestWheel::rollSound()
{
    QFETCH(int, soundsAtStart);
    QFETCH(int, switchOffAtTick);
    QFETCH(int, rolls);
    QFETCH(bool, prizeSound);
    Machine m;
    auto& w = startMachine(m);
    w.soundonoff = static_cast<int16_t>(soundsAtStart);
    wheelStarted(w, 14);
    openBoard(w);
    m.doubles.sound.calls.clear();
    m.doubles.random.push({3});
    for (int tick = 1; w.tmrdecidejackpot->isEnabled() && tick < 100; ++tick) {
        if (tick == switchOffAtTick)
            w.soundonoff = 0;
        w.tmrdecidejackpot_Timer();
    }

    QStringList expected;
    for (int i = 0; i < rolls; ++i)
        expected << "sndwin750";
    expected << QString();   // the stop request, made whatever the switch holds
    if (prizeSound)
        expected << "sndprize";
    QCOMPARE(m.sounds(), expected);
    for (const auto& c : m.doubles.sound.calls) {
        if (c.name == "sndwin750")
            QCOMPARE(c.flags, int(platform::SoundLoop));
        if (c.name == "sndprize")
            QCOMPARE(c.flags, int(platform::SoundOnce));
    }
}

void TestWheel::prizePaidAtTheEndOfTheShow_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("coins");
    QTest::addColumn<int>("prize");
    QTest::addColumn<int>("jackpotPaid");   // 0 bet prize, else 1 grand 2 major 3 minor
    QTest::addColumn<QString>("caption");
    QTest::newRow("bet x 10, 25 lines x 1") << 2 << 25 << 1 << 250 << 0 << "BET X 10  = 250";
    QTest::newRow("bet x 20, 10 lines x 3") << 15 << 10 << 3 << 600 << 0 << "BET X 20  = 600";
    QTest::newRow("bet x 30, 25 lines x 20") << 16 << 25 << 20 << 15000 << 0 << "BET X 30  = 15000";
    QTest::newRow("bet x 10 on the bottom row") << 14 << 1 << 1 << 10 << 0 << "BET X 10  = 10";
    QTest::newRow("grand") << 4 << 25 << 1 << 2345678 << 1 << "";
    QTest::newRow("major") << 13 << 25 << 1 << 234567 << 2 << "";
    QTest::newRow("minor, top row") << 6 << 25 << 1 << 2480 << 3 << "";
    QTest::newRow("minor, bottom row") << 11 << 5 << 2 << 2480 << 3 << "";
}

void TestWheel::prizePaidAtTheEndOfTheShow()
{
    QFETCH(int, target);
    QFETCH(int, lines);
    QFETCH(int, coins);
    QFETCH(int, prize);
    QFETCH(int, jackpotPaid);
    QFETCH(QString, caption);
    Machine m;
    auto& w = startMachine(m, 5000);
    w.grand = 2345678;
    w.major = 234567;
    w.minor = 2480;
    w.jackpotbank = 700;
    w.grandwon = 1;
    w.majorwon = 2;
    w.minorwon = 3;
    w.total = 99;
    w.PANELBANK->setCaption("5000");
    wheelStarted(w, 8);
    openBoard(w);
    // The prize uses the bet selected when the ball stops.
    w.linesplayed = static_cast<int16_t>(lines);
    w.coinsperline = static_cast<int16_t>(coins);
    m.doubles.random.push({target});
    runBall(w);

    QCOMPARE(w.wheelprize, prize);
    QCOMPARE(int(w.grandwon), 1 + (jackpotPaid == 1));
    QCOMPARE(int(w.majorwon), 2 + (jackpotPaid == 2));
    QCOMPARE(int(w.minorwon), 3 + (jackpotPaid == 3));

    for (int tick = 1; tick <= 59; ++tick) {
        w.tmrshowjackpot_Timer();
        QCOMPARE(w.LABWIN->caption(), QString::number(prize));
        QCOMPARE(w.lblwin->caption(), cabinet::dezeriv::money(prize));
        QCOMPARE(shown(w.lbljackpotwon), jackpotPaid == 0);
        if (jackpotPaid == 0)
            QCOMPARE(w.lbljackpotwon->caption(), caption);
        else
            QVERIFY(shown(w.jackpotpicture));
        // Nothing is paid before the show ends.
        QCOMPARE(w.bank, 5000);
        QCOMPARE(w.PANELBANK->caption(), QString("5000"));
    }
    QVERIFY(w.tmrshowjackpot->isEnabled());
    w.jackpotcount = 2;
    w.tmrshowjackpot_Timer();

    QCOMPARE(w.bank, 5000 + prize);
    QCOMPARE(w.wheelprize, 0);
    QCOMPARE(w.total, 99);
    QCOMPARE(w.jackpotbank, 700 + (jackpotPaid ? prize : 0));
    QCOMPARE(w.grand, jackpotPaid == 1 ? reels::kGrandFloor : 2345678);
    QCOMPARE(w.major, jackpotPaid == 2 ? reels::kMajorFloor : 234567);
    QCOMPARE(w.minor, jackpotPaid == 3 ? reels::kMinorFloor : 2480);
    if (jackpotPaid == 1)
        QCOMPARE(w.lblgrand->caption(), QString("$ 20000"));
    if (jackpotPaid == 2)
        QCOMPARE(w.lblmajor->caption(), QString("$ 2000"));
    if (jackpotPaid == 3)
        QCOMPARE(w.lblminor->caption(), QString("$ 20"));
    QCOMPARE(w.PANELBANK->caption(), QString::number(5000 + prize));
    QCOMPARE(w.Lblcredit->caption(), cabinet::dezeriv::money(5000 + prize));
    QVERIFY(!w.tmrshowjackpot->isEnabled());
    QVERIFY(!shown(w.jackpotframe));
    QVERIFY(!shown(w.jackpotpicture));
    QVERIFY(!shown(w.lbljackpotwon));
    QVERIFY(!shown(w.jackpotball11));
    QVERIFY(!shown(w.jackpotball21));
    QVERIFY(!shown(w.jackpotball31));
    QVERIFY(shown(w.panfreespin));
    QCOMPARE(int(w.jackpotcount), 0);
    QCOMPARE(int(w.showjackpotticks), 0);
    m.verifyKeptAsTheExitWrites();
}

void TestWheel::bannerAndBallFrames()
{
    Machine m;
    auto& w = startMachine(m);
    const QList<int> ballCycle{11, 21, 31, 11};
    auto litBall = [&w] {
        int lit = 0, count = 0;
        if (shown(w.jackpotball11)) { lit = 11; ++count; }
        if (shown(w.jackpotball21)) { lit = 21; ++count; }
        if (shown(w.jackpotball31)) { lit = 31; ++count; }
        return count == 1 ? lit : -count;
    };
    auto banner = [&w] {
        for (int k = 1; k <= 12; ++k)
            if (samePicture(w.jackpotpicture->picture(), w.jackpotwin(k)))
                return k;
        return 0;
    };

    // The first show: minor, frames 1..4 over and over, from the start.
    runTo(m, 3, 6);
    for (int tick = 1; tick <= 60; ++tick) {
        w.tmrshowjackpot_Timer();
        if (tick < 60) {
            QCOMPARE(litBall(), ballCycle[(tick - 1) % 4]);
            QCOMPARE(banner(), 1 + (tick - 1) % 4);
        }
    }
    // A bet prize next: the banner counter runs on out of range.
    runTo(m, 3, 2);
    showTicks(w, 60);
    QVERIFY(w.bannerframe > 12);
    // Then grand and major start at their first picture; the ball at 11.
    runTo(m, 3, 4);
    for (int tick = 1; tick <= 5; ++tick) {
        w.tmrshowjackpot_Timer();
        QCOMPARE(banner(), 9 + (tick - 1) % 4);
        QCOMPARE(litBall(), ballCycle[(tick - 1) % 4]);
    }
    showTicks(w, 55);
    runTo(m, 3, 13);
    for (int tick = 1; tick <= 5; ++tick) {
        w.tmrshowjackpot_Timer();
        QCOMPARE(banner(), 5 + (tick - 1) % 4);
    }
}

void TestWheel::ballStaysOnItsSquare()
{
    Machine m;
    auto& w = startMachine(m);
    runTo(m, 5, 9);
    for (int tick = 1; tick <= 20; ++tick) {
        // Loops elsewhere in the window use their own counter.
        w.formloop = static_cast<int16_t>(100 * tick);
        w.lineloop = static_cast<int16_t>(tick);
        if (tick == 7) {
            w.viewpaylines_Click();
            w.lin_MouseMove(12, 0, 0, 0, 0);
            w.Btnreturn2game_Click();
        }
        w.tmrshowjackpot_Timer();
        for (tk::PictureBox* b : {w.jackpotball11, w.jackpotball21, w.jackpotball31}) {
            if (shown(b)) {
                QCOMPARE(b->Left(), kLeft[9]);
                QCOMPARE(b->Top(), kTop[9]);
            }
        }
    }
    QCOMPARE(int(w.ballleft), kLeft[9]);
    QCOMPARE(int(w.balltop), kTop[9]);
}

void TestWheel::ballShowsWholeOnEverySquare_data() { squareRows(); }

void TestWheel::ballShowsWholeOnEverySquare()
{
    // The ball stands partly off the board on the outer squares (8 rows above
    // it on the top row); whatever its pictures draw, glow and star included,
    // still lies on the board, with a free row or column to its edge, so the
    // board's edge cuts none of it. Each picture in turn, as the show spins
    // the ball on its square.
    QFETCH(int, square);
    Machine m;
    auto& w = startMachine(m);
    runToStopOn(m, square);
    QCOMPARE(int(w.balltarget), square);
    const int inset = w.jackpotframe->borderInset();
    const QRect board = w.jackpotframe->rect().adjusted(inset + 1, inset + 1, -inset - 1, -inset - 1);
    QSet<const tk::PictureBox*> seen;
    for (int tick = 1; tick <= 4; ++tick) {
        w.tmrshowjackpot_Timer();
        for (tk::PictureBox* b : {w.jackpotball11, w.jackpotball21, w.jackpotball31}) {
            if (!shown(b))
                continue;
            seen.insert(b);
            const QImage picture = b->picture().toImage().convertToFormat(QImage::Format_ARGB32);
            QRect drawn;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (qAlpha(picture.pixel(x, y)) > 0)
                        drawn |= QRect(x, y, 1, 1);
            drawn.translate(b->pos());
            QVERIFY2(board.contains(drawn),
                     qPrintable(QStringLiteral("%1 draws %2..%3 x %4..%5 on a board of %6..%7 x %8..%9")
                                    .arg(b->objectName()).arg(drawn.left()).arg(drawn.right()).arg(drawn.top())
                                    .arg(drawn.bottom()).arg(board.left() - 1).arg(board.right() + 1)
                                    .arg(board.top() - 1).arg(board.bottom() + 1)));
        }
    }
    QCOMPARE(seen.size(), 3);
}

void TestWheel::highlightFrameSitsOnItsSquare_data() { squareRows(); }

void TestWheel::highlightFrameSitsOnItsSquare()
{
    // The ball's frame rings the square it stands on: the frame's outer edge
    // lies the same few pixels outside the square's edge on all four sides,
    // and no pixel of the square shows outside the frame. Measured on grabs
    // of the board with and without the ball, each picture in turn.
    QFETCH(int, square);
    Machine m;
    auto& w = startMachine(m);
    runToStopOn(m, square);
    tk::PictureBox* const balls[] = {w.jackpotball11, w.jackpotball21, w.jackpotball31};
    for (tk::PictureBox* b : balls)
        b->hide();
    const QImage bare = boardGrab(w);
    const QRect ball = placeOnBoard(w, w.jackpotball11);
    // The square: what stands out from the ground round a point of its upper
    // part, above its words and below its rim.
    const QPoint seed(ball.left() + ball.width() / 2, ball.top() + 30);
    const QRect sq = standsOut(bare, seed, ball.adjusted(-10, -10, 10, 10) & bare.rect());
    QVERIFY2(sq.width() > 80 && sq.height() > 70, qPrintable(QStringLiteral("square %1 x %2").arg(sq.width()).arg(sq.height())));
    const QPoint mid = sq.center();

    QSet<const tk::PictureBox*> seen;
    for (int tick = 1; tick <= 4; ++tick) {
        w.tmrshowjackpot_Timer();
        const QImage shown = boardGrab(w);
        for (tk::PictureBox* b : balls)
            if (!b->isHidden())
                seen.insert(b);
        auto changed = [&](QPoint p) { return bare.rect().contains(p) && channelStep(shown.pixel(p), bare.pixel(p)) > 24; };
        // Crossing the frame from outside towards the square's middle: the
        // first pixel it changes, and the first past its line. Along its
        // straight sides, where lamps and the star only ever reach further
        // out and the opening's edge is plain.
        auto cross = [&](QPoint p, QPoint step) {
            while (QPoint::dotProduct(mid - p, step) > 0 && !changed(p))
                p += step;
            const QPoint outer = p;
            while (QPoint::dotProduct(mid - p, step) > 0 && changed(p))
                p += step;
            return std::pair{outer, p};
        };
        int frL = -1, frR = INT_MAX, frT = -1, frB = INT_MAX;
        int inL = INT_MAX, inR = -1, inT = INT_MAX, inB = -1;
        for (int y = mid.y() - 20; y <= mid.y() + 20; ++y) {
            const auto [l, lin] = cross({ball.left() - 2, y}, {1, 0});
            const auto [r, rin] = cross({ball.right() + 2, y}, {-1, 0});
            frL = qMax(frL, l.x()), inL = qMin(inL, lin.x());
            frR = qMin(frR, r.x()), inR = qMax(inR, rin.x());
        }
        for (int x = mid.x() - 30; x <= mid.x() + 30; ++x) {
            const auto [t, tin] = cross({x, ball.top() - 2}, {0, 1});
            const auto [b, bin] = cross({x, ball.bottom() + 2}, {0, -1});
            frT = qMax(frT, t.y()), inT = qMin(inT, tin.y());
            frB = qMin(frB, b.y()), inB = qMax(inB, bin.y());
        }
        const int insets[4] = {sq.left() - frL, frR - sq.right(), sq.top() - frT, frB - sq.bottom()};
        const QString where = QStringLiteral("square %1 at x %2..%3 y %4..%5, frame at x %6..%7 y %8..%9")
                                  .arg(square).arg(sq.left()).arg(sq.right()).arg(sq.top()).arg(sq.bottom())
                                  .arg(frL).arg(frR).arg(frT).arg(frB);
        const int least = *std::min_element(insets, insets + 4), most = *std::max_element(insets, insets + 4);
        QVERIFY2(least >= 1, qPrintable(where));
        QVERIFY2(most - least <= 1, qPrintable(where));
        // Every pixel of the square outside the frame's opening is under the
        // frame: none of its rim or colour shows beside it, corners included.
        const QRect opening(QPoint(inL, inT), QPoint(inR, inB));
        int beside = 0;
        for (int y = sq.top(); y <= sq.bottom(); ++y)
            for (int x = sq.left(); x <= sq.right(); ++x)
                if (!opening.contains(x, y) && !changed({x, y})
                    && channelStep(bare.pixel(x, y), bare.pixel(1, y)) > 24)
                    ++beside;
        QVERIFY2(beside == 0, qPrintable(QStringLiteral("%1: %2 pixels of the square show beside the frame").arg(where).arg(beside)));
    }
    QCOMPARE(seen.size(), 3);
}

void TestWheel::prizeStandsInTheMiddleOfItsSlot_data()
{
    QTest::addColumn<int>("square");
    QTest::newRow("bet x 10") << 2;
    QTest::newRow("bet x 20") << 9;
    QTest::newRow("bet x 30") << 8;
    QTest::newRow("minor jackpot") << 6;
    QTest::newRow("major jackpot") << 13;
    QTest::newRow("grand jackpot") << 4;
}

void TestWheel::prizeStandsInTheMiddleOfItsSlot()
{
    // The caption or banner of the prize stands in the middle of the board's
    // prize slot from top to bottom: as much room above it as below, to 2
    // pixels. Measured on grabs of the board before and during the show.
    QFETCH(int, square);
    Machine m;
    auto& w = startMachine(m);
    runToStopOn(m, square);
    const QImage bare = boardGrab(w);
    // The slot's rim, found from the middle of the caption's label outwards.
    const QRect label = placeOnBoard(w, w.lbljackpotwon);
    const QPoint mid = label.center();
    auto rim = [&](QPoint step) {
        QPoint p = mid;
        while (bare.rect().contains(p + step) && channelStep(bare.pixel(p + step), bare.pixel(mid)) <= 20)
            p += step;
        return p + step;
    };
    const QRect inside(QPoint(rim({-1, 0}).x() + 1, rim({0, -1}).y() + 1), QPoint(rim({1, 0}).x() - 1, rim({0, 1}).y() - 1));
    QVERIFY2(inside.height() > 40 && inside.width() > 300, qPrintable(QStringLiteral("%1 x %2").arg(inside.width()).arg(inside.height())));

    w.tmrshowjackpot_Timer();
    const QImage shown = boardGrab(w);
    QRect ink;
    for (int y = inside.top() - 12; y <= inside.bottom() + 12; ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (channelStep(shown.pixel(x, y), bare.pixel(x, y)) > 40)
                ink |= QRect(x, y, 1, 1);
    const int above = ink.top() - inside.top(), below = inside.bottom() - ink.bottom();
    const QString where = QStringLiteral("slot rows %1..%2, prize rows %3..%4: %5 free above, %6 below")
                              .arg(inside.top()).arg(inside.bottom()).arg(ink.top()).arg(ink.bottom()).arg(above).arg(below);
    QVERIFY2(above >= 1 && below >= 1, qPrintable(where));
    QVERIFY2(qAbs(above - below) <= 2, qPrintable(where));
}

void TestWheel::autoplayResumesAfterTheShow_data()
{
    QTest::addColumn<int>("autoplay");
    QTest::newRow("autoplay on") << 10;
    QTest::newRow("autoplay off") << 0;
}

void TestWheel::autoplayResumesAfterTheShow()
{
    QFETCH(int, autoplay);
    Machine m;
    auto& w = startMachine(m);
    w.autoplaymode = static_cast<int16_t>(autoplay);
    runTo(m, 1, 2);
    showTicks(w, 59);
    QVERIFY(!w.tmrautospin->isEnabled());
    QVERIFY(!shown(w.panfreespin));
    w.tmrshowjackpot_Timer();
    QCOMPARE(w.tmrautospin->isEnabled(), autoplay > 0);
    QVERIFY(shown(w.panfreespin));
}

void TestWheel::secondWheelStartPaysTheFirstPrizeOnce()
{
    Machine m;
    auto& w = startMachine(m, 10000);
    w.minor = 2480;
    runTo(m, 2, 11);   // minor
    QCOMPARE(w.wheelprize, 2480);
    showTicks(w, 10);

    // A paid spin with three bells (stops 17 16 6, logo counted) during the
    // show: the new wheel start pays the first prize, then the jackpots grow.
    m.doubles.random.push({17, 16, 1, 6, 1, 1, 1});
    m.doubles.random.push({5, 2});   // the new start square, and its stop: bet x 10
    w.drawreel1();
    QCOMPARE(w.bank, 10000 - 25 + 2480);
    QCOMPARE(w.jackpotbank, 2480);
    QCOMPARE(w.minor, reels::kMinorFloor + reels::kMinorGrowth);
    QCOMPARE(int(w.minorwon), 1);
    QCOMPARE(w.wheelprize, 0);
    QVERIFY(!w.tmrshowjackpot->isEnabled());
    QVERIFY(w.tmrbell->isEnabled());
    QCOMPARE(int(w.ballpos), 5);

    // The new wheel runs to its end: only its own prize is paid.
    for (int i = 0; i < 6; ++i)
        w.tmrbell_Timer();
    openBoard(w);
    QVERIFY(!shown(w.lbljackpotwon));
    QVERIFY(!shown(w.jackpotpicture));
    runBall(w);
    QCOMPARE(w.wheelprize, 250);
    showTicks(w, 60);
    QCOMPARE(w.bank, 10000 - 25 + 2480 + 250);
    QCOMPARE(w.jackpotbank, 2480);
    QCOMPARE(w.minor, reels::kMinorFloor + reels::kMinorGrowth);
    // Nothing pays a third time.
    w.paywheelprize();
    w.xit_Click();
    QCOMPARE(w.bank, 10000 - 25 + 2480 + 250);
    QCOMPARE(saved(m, "bank"), QString::number(10000 - 25 + 2480 + 250));
}

void TestWheel::runCutShortByANewWheelStart()
{
    Machine m;
    auto& w = startMachine(m);
    wheelStarted(w, 4);
    openBoard(w);
    m.doubles.random.push({16});
    for (int i = 0; i < 30; ++i)
        w.tmrdecidejackpot_Timer();
    QCOMPARE(int(w.balldecided), 1);
    // A new wheel start resets the run; the old run's next tick ends it.
    wheelStarted(w, 9);
    w.tmrdecidejackpot_Timer();
    QVERIFY(!w.tmrdecidejackpot->isEnabled());
    QCOMPARE(int(w.ballpos), 9);
    QCOMPARE(w.wheelprize, 0);
    // The new bell show starts a fresh run that ends normally.
    openBoard(w);
    m.doubles.random.push({7});
    QCOMPARE(runBall(w), 7 + 16 + 7);
    QCOMPARE(int(w.balltarget), 7);
    QCOMPARE(w.wheelprize, 250);
}

void TestWheel::exitDuringTheShowPaysOnce()
{
    Machine m;
    auto& w = startMachine(m, 3000);
    w.grand = 2500000;
    runTo(m, 9, 4);   // grand
    showTicks(w, 20);
    w.xit_Click();
    QCOMPARE(w.bank, 3000 + 2500000);
    QCOMPARE(w.jackpotbank, 2500000);
    QCOMPARE(w.grand, reels::kGrandFloor);
    QCOMPARE(int(w.grandwon), 1);
    QCOMPARE(w.wheelprize, 0);
    QCOMPARE(saved(m, "bank"), QString::number(3000 + 2500000));
    QCOMPARE(saved(m, "jackpotbank"), QString::number(2500000));
    QCOMPARE(m.doubles.settings.values.value(platform::MemorySettings::path("davivuz", "player1", "grand")),
             QString::number(reels::kGrandFloor));
    QVERIFY(!w.tmrshowjackpot->isEnabled());
}

void TestWheel::exitAtTheShowsLastYieldPaysOnce()
{
    Machine m;
    auto& w = startMachine(m, 3000);
    runTo(m, 9, 8);   // bet x 30
    showTicks(w, 59);
    // An exit request waiting in the queue runs at the last tick's yield.
    QObject context;
    QMetaObject::invokeMethod(&context, [&w] { w.xit_Click(); }, Qt::QueuedConnection);
    w.tmrshowjackpot_Timer();
    QVERIFY(w.exiting());
    QCOMPARE(w.bank, 3000 + 750);
    QCOMPARE(saved(m, "bank"), QString::number(3000 + 750));
}

void TestWheel::showEndYieldsOnceThePrizeIsPaid()
{
    Machine m;
    auto& w = startMachine(m, 3000);
    runTo(m, 9, 8);   // bet x 30
    showTicks(w, 59);
    // Events waiting in the queue run after the board has closed and the
    // prize is in the credit, before the control panel comes back.
    int32_t bankSeen = 0;
    bool boardSeen = true, panelSeen = true;
    QObject context;
    QMetaObject::invokeMethod(&context, [&] {
        bankSeen = w.bank;
        boardSeen = shown(w.jackpotframe);
        panelSeen = shown(w.panfreespin);
    }, Qt::QueuedConnection);
    w.tmrshowjackpot_Timer();
    QCOMPARE(bankSeen, 3000 + 750);
    QVERIFY(!boardSeen);
    QVERIFY(!panelSeen);
    QVERIFY(shown(w.panfreespin));
    QCOMPARE(w.PANELBANK->caption(), QStringLiteral("3750"));
}

void TestWheel::wheelStartedAtTheShowsEndKeepsItsPause()
{
    Machine m;
    auto& w = startMachine(m, 3000);
    w.autoplaymode = 10;
    runTo(m, 9, 2);   // bet x 10
    showTicks(w, 59);
    // A wheel start that runs in the last tick's yield: its bell show hides
    // the panel and autoplay waits for its own prize show.
    QObject context;
    QMetaObject::invokeMethod(&context, [&w] {
        wheelStarted(w, 5);
        w.tmrautospin->setEnabled(false);
    }, Qt::QueuedConnection);
    w.tmrshowjackpot_Timer();
    QCOMPARE(w.bank, 3000 + 250);
    QVERIFY(!w.tmrautospin->isEnabled());
    QVERIFY(!shown(w.panfreespin));
    QVERIFY(w.tmrbell->isEnabled());
}

void TestWheel::prizeThatDoesNotFitStaysOwed()
{
    Machine m;
    const int32_t top = kNearlyFull;
    auto& w = winMinorThatDoesNotFit(m);
    QCOMPARE(w.bank, top);
    QCOMPARE(w.wheelprize, 2480);
    QCOMPARE(w.jackpotbank, 0);
    QCOMPARE(w.minor, 2480);
    QVERIFY(shown(w.panfreespin));
}

void TestWheel::noSpinFromTheWheelStartUntilThePrizeIsPaid_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("request");
    // Before the first bell tick the control panel is still shown; later a
    // request that reaches the spin handler is refused all the same.
    for (const char* phase : {"before the first bell tick", "ball run", "prize show"})
        for (const char* request : {"picture", "space bar", "autoplay ON", "autoplay poll"})
            QTest::addRow("%s: %s", phase, request) << QString(phase) << QString(request);
}

void TestWheel::noSpinFromTheWheelStartUntilThePrizeIsPaid()
{
    QFETCH(QString, phase);
    QFETCH(QString, request);
    Machine m;
    m.doubles.settings.values[platform::MemorySettings::path("darirarura", "notice", "autoplay")] = "-1";
    auto& w = startMachine(m, 10000);

    // A paid spin with three bells (stops 17 16 6, logo counted) starts the
    // wheel on square 5; the spin unlocks the controls with the panel shown.
    m.doubles.random.push({17, 16, 1, 6, 1, 1, 1});
    m.doubles.random.push({5, 2});   // the stop: bet x 10
    w.pplay_MouseDown(1, 1, 0, 0, 0);
    QVERIFY(w.tmrbell->isEnabled());
    QCOMPARE(w.bank, 10000 - 25);
    QVERIFY(w.pplay(1)->isEnabled());

    if (phase == "before the first bell tick") {
        QVERIFY(shown(w.panfreespin));
    } else {
        openBoard(w);
        if (phase == "prize show") {
            runBall(w);
            QVERIFY(w.tmrshowjackpot->isEnabled());
        }
    }
    const int picks = int(m.doubles.random.asked.size());

    if (request == "picture") {
        w.pplay_MouseDown(1, 1, 0, 0, 0);
    } else if (request == "space bar") {
        int16_t key = 32;
        w.Form_KeyPress(key);
    } else if (request == "autoplay ON") {
        w.autoplayon_MouseDown(1, 0, 0, 0);
    } else {
        w.autoplaymode = 10;
        w.tickcount = 100;
        w.tmrautospin_Timer();
    }

    // Refused: nothing drawn, no bet taken, the feature runs on.
    QCOMPARE(int(m.doubles.random.asked.size()), picks);
    QCOMPARE(w.bank, 10000 - 25);
    QCOMPARE(w.games, 1);
    QCOMPARE(w.spinning, false);
    QVERIFY(w.tmrbell->isEnabled() || w.tmrdecidejackpot->isEnabled() || w.tmrshowjackpot->isEnabled());

    // Once the prize is paid a spin is accepted again.
    if (phase == "before the first bell tick") {
        openBoard(w);
        runBall(w);
    } else if (phase == "ball run") {
        runBall(w);
    }
    showTicks(w, 60);
    QCOMPARE(w.bank, 10000 - 25 + 250);
    testsupport::scriptLosses(m);
    w.pplay_MouseDown(1, 1, 0, 0, 0);
    QCOMPARE(w.games, 2);
    QCOMPARE(w.bank, 10000 - 25 + 250 - 25);
}

void TestWheel::owedPrizeIsPaidOnceTheCreditCanTakeIt_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("exit") << "exit";
    QTest::newRow("next paid spin") << "spin";
    QTest::newRow("a new wheel start, then the exit") << "wheel, exit";
    QTest::newRow("a new wheel start, then its show") << "wheel, show";
}

void TestWheel::owedPrizeIsPaidOnceTheCreditCanTakeIt()
{
    QFETCH(QString, then);
    // A minor of 2480 won on a credit that cannot take it: the prize stays
    // owed after the show.
    Machine m;
    const int32_t top = kNearlyFull;
    auto& w = winMinorThatDoesNotFit(m);
    QCOMPARE(w.bank, top);
    // Meanwhile the options window, which writes the record and can make
    // another slot current, does not open.
    w.btnoptions_MouseDown(1, 0, 0, 0);
    QVERIFY(!w.optionsWindow);

    if (then.startsWith("wheel")) {
        // A paid spin with three bells starts a new wheel while the credit
        // still cannot take the owed prize: the prize is not dropped, and the
        // won minor goes back to its floor before the jackpots grow.
        m.doubles.random.push({17, 16, 1, 6, 1, 1, 1});
        m.doubles.random.push({5, 2});   // its stop: bet x 10
        w.drawreel1();
        QCOMPARE(w.bank, top - 25);
        QVERIFY(w.tmrbell->isEnabled());
        QCOMPARE(w.wheelprize, 0);
        QCOMPARE(w.minor, reels::kMinorFloor + reels::kMinorGrowth);
        QCOMPARE(w.jackpotbank, 2480);
        if (then.endsWith("show")) {
            // Room in the credit by the end of the new show: both prizes paid.
            for (int i = 0; i < 6; ++i)
                w.tmrbell_Timer();
            openBoard(w);
            runBall(w);
            w.bank = 5000;
            showTicks(w, 60);
            QCOMPARE(w.bank, 5000 + 2480 + 250);
            QCOMPARE(w.jackpotbank, 2480);
            QCOMPARE(w.minor, reels::kMinorFloor + reels::kMinorGrowth);
            return;
        }
        // The exit during the new bell show pays the owed prize and settles
        // the new wheel on its stop.
        w.bank = 5000;
        w.xit_Click();
        QCOMPARE(w.bank, 5000 + 2480 + 250);
        QCOMPARE(saved(m, "bank"), QString::number(5000 + 2480 + 250));
        QCOMPARE(saved(m, "jackpotbank"), QString::number(2480));
        return;
    }

    // The player makes room in the credit, and the owed prize goes in at the
    // next chance.
    w.bank = 5000;
    if (then == "spin") {
        testsupport::scriptLosses(m);
        w.drawreel1();
        QCOMPARE(w.bank, 5000 - 25 + 2480);
    } else {
        w.xit_Click();
        QCOMPARE(w.bank, 5000 + 2480);
        QCOMPARE(saved(m, "bank"), QString::number(5000 + 2480));
    }
    QCOMPARE(w.wheelprize, 0);
    QCOMPARE(w.jackpotbank, 2480);
    QCOMPARE(w.minor, reels::kMinorFloor);
}

// The phases of a wheel run, from the spin that starts it to the payment.
const char* const kPhases[] = {"before the first bell tick", "bells", "fast run", "slowing lap", "prize show"};

// Brings a wheel that the spin has just started (on square 5, its stop
// square drawn with it) to `phase`.
void runWheelTo(Machine& m, const QString& phase)
{
    auto& w = *m.w;
    if (phase == "before the first bell tick")
        return;
    w.tmrbell_Timer();
    if (phase == "bells")
        return;
    openBoard(w);
    if (phase == "fast run") {
        for (int i = 0; i < 5; ++i)
            w.tmrdecidejackpot_Timer();
        return;
    }
    // Square 5 to 16, a full lap, then the slowing lap: 28 steps.
    for (int i = 0; i < 28; ++i)
        w.tmrdecidejackpot_Timer();
    QCOMPARE(int(w.balldecided), 1);
    if (phase == "slowing lap")
        return;
    runBall(w);
    showTicks(w, 30);
}

// Runs the wheel on from any phase until its prize is paid.
void finishWheel(Machine& m)
{
    auto& w = *m.w;
    if (w.tmrbell->isEnabled())
        openBoard(w);
    runBall(w);
    showTicks(w, 60 - w.showjackpotticks);
}

void TestWheel::optionsAndGambleWaitForThePrize_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("button");
    for (const char* phase : kPhases)
        for (const char* button : {"OPTIONS", "GAMBLE"})
            QTest::addRow("%s: %s", phase, button) << QString(phase) << QString(button);
}

void TestWheel::optionsAndGambleWaitForThePrize()
{
    QFETCH(QString, phase);
    QFETCH(QString, button);
    Machine m;
    auto& w = startMachine(m, 10000);
    w.minor = 2000;

    // A winning paid spin with three bells; the settlement leaves GAMBLE
    // enabled and OPTIONS shown until the first bell tick hides the panel.
    const int win = scriptBellSpin(m, true, 6);   // the minor jackpot
    QVERIFY(win > 0);
    w.pplay_MouseDown(1, 1, 0, 0, 0);
    QVERIFY(w.tmrbell->isEnabled());
    QCOMPARE(w.lastwin, win);
    QCOMPARE(w.bank, 10000 - 25 + win);
    QVERIFY(w.doublebutton->isEnabled());
    QVERIFY(w.btnoptions->isEnabled());
    const int32_t minor = w.minor;
    runWheelTo(m, phase);

    // The player presses the button; an options window that opens is used
    // to make slot 2 current, and a gamble that opens is left open.
    if (button == "OPTIONS") {
        w.btnoptions_MouseDown(1, 0, 0, 0);
        if (auto* o = w.optionsWindow) {
            o->machine(2)->setValue(true);
            o->btnokplayer->setValue(1);
        }
    } else {
        w.doublebutton_MouseDown(1, 0, 0, 0);
    }
    finishWheel(m);

    // The prize went to the player who won it, on top of the spin's win.
    QCOMPARE(w.bank, 10000 - 25 + win + minor);
    QCOMPARE(w.playerslot, QString("1"));
    QCOMPARE(w.jackpotbank, minor);
    QCOMPARE(w.minor, reels::kMinorFloor);
    QVERIFY(!w.optionsWindow);
    QVERIFY(w.pandouble->isHidden());
    QVERIFY(w.isEnabled());

    // Once the prize is paid the button works again.
    if (button == "OPTIONS") {
        w.btnoptions_MouseDown(1, 0, 0, 0);
        QVERIFY(w.optionsWindow);
        w.optionsWindow->btnokplayer->setValue(1);
    } else {
        w.doublebutton_MouseDown(1, 0, 0, 0);
        QVERIFY(!w.pandouble->isHidden());
        QCOMPARE(w.gamblestake, win);
        QCOMPARE(w.bank, 10000 - 25 + minor);
    }
}

// The phases of a wheel run with the prize each stop square pays there. The
// jackpots after the spin's growth: grand 2,345,678, major 234,567, minor
// 2,480; bet prizes at 25 lines x 1 coin. With `lines`, a column of the lines
// played once the wheel runs (25 here).
void wheelPrizesData(bool lines = false)
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("prize");
    QTest::addColumn<int>("jackpot");   // 0 bet prize, else 1 grand 2 major 3 minor
    if (lines)
        QTest::addColumn<int>("lines");
    auto row = [lines](const char* phase, int target, int prize, int jackpot) {
        auto& r = QTest::addRow("%s, square %d", phase, target) << QString(phase) << target << prize << jackpot;
        if (lines)
            r << 25;
    };
    const struct { int target, prize, jackpot; } prizes[] = {{6, 2480, 3}, {8, 750, 0}, {4, 2345678, 1}, {13, 234567, 2}};
    int k = 0;
    for (const char* phase : kPhases)
        for (int twice = 0; twice < 2; ++twice, ++k)
            row(phase, prizes[k % 4].target, prizes[k % 4].prize, prizes[k % 4].jackpot);
    row("after the show", 6, 2480, 3);
    row("after the show", 8, 750, 0);
}

// A losing paid spin with three bells starts the wheel, its ball to stop on
// `target`, and the wheel runs to `phase`; `lines` are chosen once it runs.
// The player's books before the spin: credit 10,000, total won 99, jackpot
// money 700, jackpots won 1, 2 and 3; the spin grows the jackpots to the
// figures above.
cabinet::dezeriv& spinWheelTo(Machine& m, const QString& phase, int target, int lines = 25)
{
    auto& w = startMachine(m, 10000);
    w.jackpotbank = 700;
    w.grandwon = 1;
    w.majorwon = 2;
    w.minorwon = 3;
    w.total = 99;
    const int win = scriptBellSpin(m, false, target);
    w.grand = 2345678 - reels::jackpotgrowth[reels::kGrand].step;
    w.major = 234567 - reels::jackpotgrowth[reels::kMajor].step;
    w.minor = 2480 - reels::kMinorGrowth;
    w.pplay_MouseDown(1, 1, 0, 0, 0);
    // A failure here ends the test (its caller returns).
    [&] {
        QCOMPARE(win, 0);
        QVERIFY(w.tmrbell->isEnabled());
        QCOMPARE(w.bank, 10000 - 25);
        QCOMPARE(w.total, 99);
    }();
    if (lines != 25) {
        constexpr int kButton[] = {0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 3};
        w.payline_MouseDown(kButton[lines], 1, 0, 0, 0);
    }
    if (phase == "after the show") {
        runWheelTo(m, "prize show");
        showTicks(w, 30);
    } else {
        runWheelTo(m, phase);
    }
    return w;
}

// The books of spinWheelTo() once the prize is paid, once.
void verifyPaidOnce(const cabinet::dezeriv& w, int32_t credit, int prize, int jackpot)
{
    QCOMPARE(w.bank, credit);
    QCOMPARE(w.total, 99);
    QCOMPARE(w.jackpotbank, 700 + (jackpot ? prize : 0));
    QCOMPARE(int(w.grandwon), 1 + (jackpot == 1));
    QCOMPARE(int(w.majorwon), 2 + (jackpot == 2));
    QCOMPARE(int(w.minorwon), 3 + (jackpot == 3));
    QCOMPARE(w.grand, jackpot == 1 ? reels::kGrandFloor : 2345678);
    QCOMPARE(w.major, jackpot == 2 ? reels::kMajorFloor : 234567);
    QCOMPARE(w.minor, jackpot == 3 ? reels::kMinorFloor : 2480);
    QCOMPARE(w.wheelprize, 0);
    QVERIFY(!w.wheelrunning());
}

void TestWheel::exitSettlesTheWheel_data()
{
    wheelPrizesData();
}

void TestWheel::exitSettlesTheWheel()
{
    QFETCH(QString, phase);
    QFETCH(int, target);
    QFETCH(int, prize);
    QFETCH(int, jackpot);
    Machine m;
    auto& w = spinWheelTo(m, phase, target);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(w.bank, 10000 - 25 + (phase == "after the show" ? prize : 0));
    QCOMPARE(w.total, 99);

    // The wheel's start drew the stop square with the start square: the exit
    // stops the ball there and draws nothing.
    const qsizetype picks = m.doubles.random.asked.size();
    w.xit_Click();
    QCOMPARE(m.doubles.random.asked.size(), picks);
    QCOMPARE(int(w.balltarget), target);

    // Paid once, booked as the show books it; the books balance.
    const int32_t bank = 10000 - 25 + prize;
    verifyPaidOnce(w, bank, prize, jackpot);

    QCOMPARE(saved(m, "bank"), QString::number(bank));
    QCOMPARE(saved(m, "total"), QString("99"));
    QCOMPARE(saved(m, "jackpotbank"), QString::number(w.jackpotbank));
    QCOMPARE(saved(m, "grandwon"), QString::number(w.grandwon));
    QCOMPARE(saved(m, "majorwon"), QString::number(w.majorwon));
    QCOMPARE(saved(m, "minorwon"), QString::number(w.minorwon));
    auto jackpotSaved = [&m](const char* key) {
        return m.doubles.settings.values.value(platform::MemorySettings::path("davivuz", "player1", key));
    };
    QCOMPARE(jackpotSaved("grand"), QString::number(w.grand));
    QCOMPARE(jackpotSaved("major"), QString::number(w.major));
    QCOMPARE(jackpotSaved("minor"), QString::number(w.minor));

    // Nothing pays it a second time.
    w.creditpendingmoney();
    QCOMPARE(w.bank, bank);
    QCOMPARE(w.jackpotbank, 700 + (jackpot ? prize : 0));
}

void TestWheel::crashDuringTheWheelKeepsThePrizeOnce_data()
{
    wheelPrizesData(true);
    // The bet prizes are those of the lines played when the ball stops.
    QTest::newRow("fast run, 5 lines chosen, square 8") << "fast run" << 8 << 150 << 0 << 5;
    QTest::newRow("bells, 10 lines chosen, square 2") << "bells" << 2 << 100 << 0 << 10;
}

// The game ends without its exit (a kill, a crash, a power cut) at a moment of
// the wheel's run: what was kept is the record with the prize paid and booked
// once, as the exit would write it then, and the next start holds it so and
// pays nothing more.
void TestWheel::crashDuringTheWheelKeepsThePrizeOnce()
{
    QFETCH(QString, phase);
    QFETCH(int, target);
    QFETCH(int, prize);
    QFETCH(int, jackpot);
    QFETCH(int, lines);
    Machine m;
    auto& w = spinWheelTo(m, phase, target, lines);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(int(w.linesplayed), lines);
    QCOMPARE(w.wheelrunning(), phase != "after the show");

    // The store as the crash leaves it, and a new start on it.
    const QMap<QString, QString> kept = m.doubles.settings.values;
    m.verifyKeptAsTheExitWrites();
    m.w.reset();
    Machine next;
    next.doubles.settings.values = kept;
    auto& again = next.start();
    verifyPaidOnce(again, 10000 - 25 + prize, prize, jackpot);
    QCOMPARE(again.games, 1);
}

SLOTS_TEST_MAIN(TestWheel)
#include "test_wheel.moc"
