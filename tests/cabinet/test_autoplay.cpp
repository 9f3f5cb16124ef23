// Autoplay: its one-time notice, its poll, its end on short credit and the
// OFF button; the clock tick that paces it.
#include "common/playsupport.h"
#include "common/machine.h"
#include "common/testmain.h"
#include "toolkit/checked.h"

using testsupport::Machine;
using testsupport::lockState;
using testsupport::scriptLosses;

namespace {

const QString kNoticeKey = platform::MemorySettings::path("darirarura", "notice", "autoplay");

cabinet::dezeriv& startWith(Machine& m, int32_t bank)
{
    m.store("bank", QString::number(bank));
    auto& w = m.start();
    scriptLosses(m, 8);
    return w;
}

} // namespace

class TestAutoplay : public QObject {
    Q_OBJECT
private slots:
    void noticeByStoredFlag_data();
    void noticeByStoredFlag();
    void noticeOncePerStore();
    void stopsOnShortCredit_data();
    void stopsOnShortCredit();
    void pollWaitsForTheRest_data();
    void pollWaitsForTheRest();
    void restBetweenSpins_data();
    void restBetweenSpins();
    void offEnablesThePlayControls_data();
    void offEnablesThePlayControls();
    void clockTick();
    void clockTickJackpotMeters_data();
    void clockTickJackpotMeters();
    void pollAfterTheExitStartsNoSpin();
    void failedSaveEndsAutoplay();
};

void TestAutoplay::noticeByStoredFlag_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("written");   // the flag is written when it changes
    QTest::newRow("no flag") << false << "" << true << true;
    QTest::newRow("passed") << true << "-1" << false << false;
    QTest::newRow("zero") << true << "0" << true << true;
    QTest::newRow("not a number") << true << "yes" << true << true;
    QTest::newRow("any other number") << true << "5" << false << true;
}

void TestAutoplay::noticeByStoredFlag()
{
    QFETCH(bool, stored);
    QFETCH(QString, flag);
    QFETCH(bool, shown);
    QFETCH(bool, written);

    Machine m;
    if (stored)
        m.doubles.settings.values[kNoticeKey] = flag;
    auto& w = startWith(m, 1000);
    w.tmrshowbuttons->setEnabled(false);   // keep the pressed look for the check

    w.autoplayon_MouseDown(1, 0, 0, 0);

    QCOMPARE(m.boxes.size(), shown ? 1 : 0);
    if (shown) {
        const QChar cr(13);
        const QString text = QString(" ..............PLEASE READ.................") + cr
            + " When you use this function all other Functions are" + cr
            + "   unavailable to you until you turn the Autoplay OFF " + cr
            + " To turn Autoplay OFF Click on the Autoplayoff button." + cr + "  " + cr
            + "  This message will not appear again";
        QCOMPARE(m.boxes[0].prompt, text);
        QCOMPARE(m.boxes[0].title, QString("Slots_dezeriv"));
        QCOMPARE(m.boxes[0].style, tk::vbOKOnly | tk::vbInformation);
    }
    QCOMPARE(m.doubles.settings.values.value(kNoticeKey), QString("-1"));
    QCOMPARE(m.doubles.settings.writes.count(kNoticeKey + "=-1"), written ? 1 : 0);
    QCOMPARE(w.autoplaynotice, int16_t(-1));
    // The first spin ran inside the press.
    QCOMPARE(w.bank, 975);
    QCOMPARE(w.autoplaymode, int16_t(10));
    QVERIFY(w.autoplayoff->isEnabled());
    QVERIFY(w.tmrautospin->isEnabled());
    QVERIFY(w.autoplayon->isHidden());
    w.autoplayon_MouseUp(1, 0, 0, 0);
    QVERIFY(w.autoplayon->isVisible());
}

void TestAutoplay::noticeOncePerStore()
{
    Machine m;
    auto& w = startWith(m, 1000);
    w.autoplayon_MouseDown(1, 0, 0, 0);
    QCOMPARE(m.boxes.size(), 1);

    // Pressed again while autoplay runs: one more spin at once, no notice.
    w.autoplayon_MouseDown(1, 0, 0, 0);
    QCOMPARE(m.boxes.size(), 1);
    QCOMPARE(w.bank, 950);
    QCOMPARE(w.autoplaymode, int16_t(10));

    // A later run on the same store.
    auto& again = m.start();
    scriptLosses(m);
    again.autoplayon_MouseDown(1, 0, 0, 0);
    QCOMPARE(m.boxes.size(), 1);
    QCOMPARE(again.autoplaymode, int16_t(10));
}

void TestAutoplay::stopsOnShortCredit_data()
{
    QTest::addColumn<int>("credit");
    QTest::addColumn<int>("spins");
    QTest::newRow("short at the first press") << 24 << 0;
    QTest::newRow("short after one spin") << 30 << 1;
    QTest::newRow("short after two spins") << 50 << 2;
}

void TestAutoplay::stopsOnShortCredit()
{
    QFETCH(int, credit);
    QFETCH(int, spins);

    Machine m;
    m.doubles.settings.values[kNoticeKey] = "-1";
    auto& w = startWith(m, credit);
    w.autoplayon_MouseDown(1, 0, 0, 0);
    // The poll presses once the machine has rested.
    for (int i = 0; i < 4 && w.autoplaymode == 10; ++i) {
        w.tickcount = w.autopause;
        w.tmrautospin->tick();
    }

    QCOMPARE(w.games, spins);
    QCOMPARE(w.bank, credit - 25 * spins);
    QCOMPARE(w.autoplaymode, int16_t(0));
    QVERIFY(w.pannomoney->isVisible());
    QCOMPARE(lockState(w), QString("EEEEEE dddddd EEEEE EEd"));
    QVERIFY(w.autoplayoff->isEnabled());
    // The poll keeps ticking, idle.
    QVERIFY(w.tmrautospin->isEnabled());
    const auto asked = m.doubles.random.asked.size();
    w.tickcount = 100;
    w.tmrautospin->tick();
    QCOMPARE(m.doubles.random.asked.size(), asked);
    QCOMPARE(w.tickcount, int16_t(100));
}

void TestAutoplay::pollWaitsForTheRest_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("betIndex");
    QTest::addColumn<bool>("spins");
    QTest::newRow("one tick short") << 10 << 14 << 15 << 1 << false;
    QTest::newRow("rested") << 10 << 15 << 15 << 1 << true;
    QTest::newRow("rested long") << 10 << 400 << 15 << 4 << true;
    QTest::newRow("autoplay off") << 0 << 400 << 15 << 1 << false;
}

void TestAutoplay::pollWaitsForTheRest()
{
    QFETCH(int, mode);
    QFETCH(int, ticks);
    QFETCH(int, pause);
    QFETCH(int, betIndex);
    QFETCH(bool, spins);

    Machine m;
    auto& w = startWith(m, 1000);
    w.coinsperline = reels::betsizetable[betIndex - 1];
    w.autoplaymode = int16_t(mode);
    w.autopause = int16_t(pause);
    w.tickcount = int16_t(ticks);
    w.tmrautospin->setEnabled(true);

    w.tmrautospin->tick();

    QCOMPARE(w.games, spins ? 1 : 0);
    QCOMPARE(w.bank, spins ? 1000 - 25 * w.coinsperline : 1000);
    if (!spins)
        QCOMPARE(int(w.tickcount), ticks);
}

// Once a spin has settled, autoplay waits for 15 ticks of the 100 ms clock
// and then for the next look of its 400 ms poll: with timers that tick on
// time the next spin starts 1.5 to 1.9 s after the spin settled, whatever
// the reels' speed, as README.md tells the player.
void TestAutoplay::restBetweenSpins_data()
{
    QTest::addColumn<int>("speed");   // as stored: the options' 1 to 5 are 1, 2, 4, 8, 10
    QTest::newRow("fastest reels") << 1;
    QTest::newRow("middle speed") << 4;
    QTest::newRow("slowest reels") << 10;
}

void TestAutoplay::restBetweenSpins()
{
    QFETCH(int, speed);

    Machine m;
    m.doubles.settings.values[kNoticeKey] = "-1";
    m.store("reelspeed", QString::number(speed));
    auto& w = startWith(m, 1000);
    QCOMPARE(int(w.reelspeed), speed);
    auto& clock = m.doubles.clock;

    // The first spin runs inside the press; each later one inside a tick of
    // the poll, which moves the clock on through the spin's pauses. The
    // clock goes on a millisecond at a time, so a spin starts at the
    // millisecond its tick fell due and has settled when that tick returns.
    w.autoplayon_MouseDown(1, 0, 0, 0);
    QCOMPARE(w.games, 1);
    qint64 settled = clock.now();
    QList<qint64> rests;
    while (rests.size() < 4 && clock.now() - settled < 10000) {
        const qint64 due = clock.now() + 1;
        const int games = w.games;
        clock.advance(1);
        if (w.games != games) {
            rests << due - settled;
            settled = clock.now();
        }
    }
    QCOMPARE(rests.size(), 4);
    for (qint64 rest : rests)
        QVERIFY2(rest >= 1500 && rest < 1900, qPrintable(QString::number(rest)));
}

void TestAutoplay::offEnablesThePlayControls_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("after an autoplay spin") << true;
    QTest::newRow("autoplay already off") << false;
}

void TestAutoplay::offEnablesThePlayControls()
{
    QFETCH(bool, running);

    Machine m;
    m.doubles.settings.values[kNoticeKey] = "-1";
    auto& w = startWith(m, 1000);
    if (running) {
        w.autoplayon_MouseDown(1, 0, 0, 0);
        QCOMPARE(lockState(w), QString("dddddd dddddd ddddd ddE"));
    }
    w.btnoptions->setEnabled(false);
    w.KeyPreview = false;

    w.autoplayoff_MouseDown(1, 0, 0, 0);

    QCOMPARE(w.autoplaymode, int16_t(0));
    QCOMPARE(lockState(w).left(22), QString("EEEEEE EEEEEE EEEEE EE"));
    QVERIFY(w.btnoptions->isEnabled());
    QVERIFY(!w.tmrautospin->isEnabled());
    QVERIFY(w.KeyPreview);
    QVERIFY(w.autoplayoff->isHidden());
    w.autoplayoff_MouseUp(1, 0, 0, 0);
    QVERIFY(w.autoplayoff->isVisible());
}

void TestAutoplay::clockTick()
{
    Machine m;
    auto& w = m.start();
    w.KeyPreview = false;
    w.tickcycle = 0;
    w.tickcount = 0;
    for (int i = 1; i <= 50; ++i) {
        w.tmrtick->tick();
        QCOMPARE(int(w.tickcycle), i);
    }
    QVERIFY(w.KeyPreview);
    QCOMPARE(w.tickcount, int16_t(50));
    w.tmrtick->tick();
    QCOMPARE(w.tickcycle, int16_t(1));
    w.tmrtick->tick();
    QCOMPARE(w.tickcycle, int16_t(2));

    // The count stops at the top of its width.
    w.tickcount = 32766;
    w.tmrtick->tick();
    QCOMPARE(w.tickcount, int16_t(32767));
    w.tmrtick->tick();
    QCOMPARE(w.tickcount, int16_t(32767));
}

void TestAutoplay::clockTickJackpotMeters_data()
{
    QTest::addColumn<int>("cents");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole dollars") << 2000000 << "$ 20000";
    QTest::newRow("trailing zero dropped") << 200050 << "$ 2000.5";
    QTest::newRow("cents") << 2007 << "$ 20.07";
}

void TestAutoplay::clockTickJackpotMeters()
{
    QFETCH(int, cents);
    QFETCH(QString, shown);

    Machine m;
    auto& w = m.start();
    w.grand = cents;
    w.major = cents + 1;
    w.minor = cents + 2;
    w.tmrtick->tick();
    QCOMPARE(w.lblgrand->caption(), shown);
    QCOMPARE(w.lblmajor->caption(), cabinet::dezeriv::money(cents + 1));
    QCOMPARE(w.lblminor->caption(), cabinet::dezeriv::money(cents + 2));
}

// At one coin per line the poll yields before it presses: an exit in that
// yield has written the record, and no spin may follow it.
void TestAutoplay::pollAfterTheExitStartsNoSpin()
{
    Machine m;
    m.store("soundonoff", "-1");
    auto& w = startWith(m, 1000);
    testsupport::silenceTimers(w);
    w.coinsperline = 1;
    w.autoplaymode = 10;
    w.autopause = 15;
    w.tickcount = 15;
    m.doubles.sound.calls.clear();
    testsupport::YieldHook hook(1, [&w] { w.xit_Click(); });

    w.tmrautospin_Timer();

    QVERIFY(hook.acted);
    QVERIFY(w.exiting());
    QVERIFY(m.doubles.random.asked.isEmpty());
    QVERIFY(!m.sounds().contains("sndspin"));
    QCOMPARE(w.bank, 1000);
    for (tk::Timer* t : w.timers())
        QVERIFY2(!t->isEnabled(), qPrintable(w.timers().key(t)));
}

// A save that fails while autoplay runs ends autoplay, as AUTOPLAY OFF does:
// no game is played behind the failed save's box, whose games could not be
// kept either. The player reads the box and starts autoplay again.
void TestAutoplay::failedSaveEndsAutoplay()
{
    Machine m;
    m.doubles.settings.values[kNoticeKey] = "-1";
    auto& w = startWith(m, 1000);
    scriptLosses(m, 20);
    w.autoplayon_MouseDown(1, 0, 0, 0);
    w.autoplayon_MouseUp(1, 0, 0, 0);
    QCOMPARE(w.games, 1);
    QCOMPARE(m.boxes.size(), 0);

    m.doubles.settings.failWrites("No space left on device");
    m.doubles.clock.advance(10000);
    QCOMPARE(w.games, 2);
    QCOMPARE(m.boxes.size(), 1);
    QVERIFY(m.boxes[0].prompt.contains("No space left on device"));
    QCOMPARE(w.autoplaymode, int16_t(0));
    QVERIFY(!w.tmrautospin->isEnabled());
    QCOMPARE(lockState(w).left(22), QString("EEEEEE EEEEEE EEEEE EE"));
    m.doubles.clock.advance(30000);
    QCOMPARE(w.games, 2);

    // The disk has room again: the player goes on.
    m.doubles.settings.failWrites(QString());
    w.autoplayon_MouseDown(1, 0, 0, 0);
    QCOMPARE(w.games, 3);
    QCOMPARE(w.autoplaymode, int16_t(10));
    QCOMPARE(m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", "games")),
             QString("3"));
}

SLOTS_TEST_MAIN(TestAutoplay)
#include "test_autoplay.moc"
