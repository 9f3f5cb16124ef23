// Credit insertion (COINS, NOTES, the coins still counting at an exit) and
// the line buttons.
#include "common/playsupport.h"
#include "common/machine.h"
#include "common/testmain.h"
#include "toolkit/checked.h"

#include <limits>

using testsupport::Machine;

namespace {

constexpr int32_t kTop = std::numeric_limits<int32_t>::max();

// Stores the credit, an invested total of 1000 and, when asked, sounds on before start() reads the
// record, then clears the sounds start-up played so a test counts only its own. It turns off the
// button restorer timer so that it does not run during the test.
cabinet::dezeriv& startWith(Machine& m, int32_t bank, bool sounds)
{
    m.store("bank", QString::number(bank));
    m.store("amountinvested", "1000");
    if (sounds)
        m.store("soundonoff", "-1");
    auto& w = m.start();
    m.doubles.sound.calls.clear();
    w.tmrshowbuttons->setEnabled(false);
    return w;
}

// Runs the coin timer's ticks as the event loop would, while it is on.
int runCoins(cabinet::dezeriv& w, int limit = 100)
{
    // The limit keeps a run that never stops its timer from looping forever; the return value is
    // the number of ticks the run took to end.
    int ticks = 0;
    while (w.tmrcoins->isEnabled() && ticks < limit) {
        w.tmrcoins->tick();
        ++ticks;
    }
    return ticks;
}

} // namespace

class TestCredit : public QObject {
    Q_OBJECT
private slots:
    void coinRun();
    void secondCoinPressAddsNothing();
    void exitCreditsCoinsStillCounting_data();
    void exitCreditsCoinsStillCounting();
    void finishcoinsEndsTheRun();
    void notes_data();
    void notes();
    void lineButtons_data();
    void lineButtons();
    void pressedLookEndsOnRelease_data();
    void pressedLookEndsOnRelease();
};

void TestCredit::coinRun()
{
    Machine m;
    auto& w = startWith(m, 100, true);
    // The line flash timer is left on with no handler, so the loop can check that the coin press
    // turns it off without any flash running.
    w.tmrlineflash->onTimer = nullptr;
    w.tmrlineflash->setEnabled(true);
    w.pannomoney->show();
    w.autoplayon->setEnabled(false);
    w.KeyPreview = false;

    w.coinsin_MouseDown(1, 0, 0, 0);
    QVERIFY(w.coinsin->isHidden());
    QVERIFY(w.tmrcoins->isEnabled());
    w.coinsin_MouseUp(1, 0, 0, 0);
    QVERIFY(w.coinsin->isVisible());

    int ticks = 0;
    while (w.tmrcoins->isEnabled() && ticks < 100) {
        w.tmrcoins->tick();
        ++ticks;
        QVERIFY(!w.tmrlineflash->isEnabled());
        // Tick 30 ends the run and zeroes the counters, so the per-tick checks below would fail on
        // it; the count of 30 is checked after the loop instead.
        if (ticks == 30)
            break;
        // Odd ticks show the dollar, even ticks the half coin and count in.
        QCOMPARE(w.cointick, int16_t(ticks));
        QCOMPARE(w.coinphase, int16_t(ticks % 2 == 1 ? 1 : 2));
        QCOMPARE(w.dollar1->isVisible(), ticks % 2 == 1);
        QCOMPARE(w.halfcoin1->isVisible(), ticks % 2 == 0);
        // Only even ticks add 25: at tick 7 the credit is 100 + 25 * 3 = 175, and at tick 28 it is
        // 100 + 25 * 14 = 450, the last step.
        QCOMPARE(w.bank, 100 + 25 * (ticks / 2));
        QCOMPARE(w.PANELBANK->caption(), QString::number(w.bank));
        QCOMPARE(w.Lblcredit->caption(), cabinet::dezeriv::money(w.bank));
    }
    QCOMPARE(ticks, 30);
    QVERIFY(!w.tmrcoins->isEnabled());
    QCOMPARE(w.bank, 450);
    QCOMPARE(w.amountinvested, 1350);
    // One coin sound per step, 14 in all, and no other sound was played.
    QCOMPARE(testsupport::count(m.sounds(), "sndcoin"), 14);
    QCOMPARE(m.sounds().size(), 14);
    QVERIFY(w.dollar1->isHidden());
    QVERIFY(w.halfcoin1->isHidden());
    QVERIFY(w.pannomoney->isHidden());
    QVERIFY(w.autoplayon->isEnabled());
    QVERIFY(w.KeyPreview);
    QCOMPARE(w.cointick, int16_t(0));
    QCOMPARE(w.coinphase, int16_t(0));
    m.verifyKeptAsTheExitWrites();
}

void TestCredit::secondCoinPressAddsNothing()
{
    Machine m;
    auto& w = startWith(m, 0, false);
    w.coinsin_MouseDown(1, 0, 0, 0);
    for (int i = 0; i < 9; ++i)
        w.tmrcoins->tick();
    // A second press after 9 ticks neither restarts nor lengthens the run: the remaining 21 ticks
    // make 30, and the credit gains 14 * 25 = 350 once.
    w.coinsin_MouseDown(1, 0, 0, 0);
    const int rest = runCoins(w);
    QCOMPARE(rest, 21);
    QCOMPARE(w.bank, 350);
    QCOMPARE(w.amountinvested, 1350);
    QVERIFY(m.sounds().isEmpty());   // sounds off

    // A new press after the run starts a new run.
    w.coinsin_MouseDown(1, 0, 0, 0);
    QCOMPARE(runCoins(w), 30);
    QCOMPARE(w.bank, 700);
}

void TestCredit::exitCreditsCoinsStillCounting_data()
{
    QTest::addColumn<int>("credit");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("invested");
    QTest::newRow("before the first tick") << 100 << 0 << 450 << 1350;
    QTest::newRow("after the first picture") << 100 << 1 << 450 << 1350;
    QTest::newRow("after one step") << 100 << 2 << 450 << 1350;
    QTest::newRow("half way") << 100 << 15 << 450 << 1350;
    QTest::newRow("all steps counted") << 100 << 28 << 450 << 1350;
    QTest::newRow("last tick pending") << 100 << 29 << 450 << 1350;
    // Each step is its own checked addition, as in the run itself.
    QTest::newRow("only one step fits the credit") << kTop - 30 << 0 << kTop - 5 << 1350;
}

void TestCredit::exitCreditsCoinsStillCounting()
{
    QFETCH(int, credit);
    QFETCH(int, ticks);
    QFETCH(int, expected);
    QFETCH(int, invested);

    Machine m;
    auto& w = startWith(m, credit, false);
    w.coinsin_MouseDown(1, 0, 0, 0);
    for (int i = 0; i < ticks; ++i)
        w.tmrcoins->tick();

    // The exit credits whatever part of the 350 the run had not yet counted, so each row stores
    // the same final credit whatever the tick count.
    w.xit_Click();

    const auto stored = [&](const char* key) {
        // The values are read back from the settings double, as the exit wrote them, rather than
        // from the window's fields.
        return m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", key));
    };
    QCOMPARE(stored("bank"), QString::number(expected));
    QCOMPARE(stored("amountinvested"), QString::number(invested));
    QCOMPARE(w.cointick, int16_t(0));
    QCOMPARE(w.coinphase, int16_t(0));
}

void TestCredit::finishcoinsEndsTheRun()
{
    Machine m;
    auto& w = startWith(m, 0, true);
    w.coinsin_MouseDown(1, 0, 0, 0);
    // After 7 ticks, 3 steps have added 75 and the dollar picture is up. The sounds are cleared so
    // the check at the end shows finishcoins itself plays nothing.
    for (int i = 0; i < 7; ++i)
        w.tmrcoins->tick();
    QVERIFY(w.dollar1->isVisible());
    m.doubles.sound.calls.clear();

    w.finishcoins();

    // finishcoins adds the 11 steps still to come at once, making 350 in all, and ends the run in
    // the same state as a full run.
    QCOMPARE(w.bank, 350);
    QCOMPARE(w.amountinvested, 1350);
    QVERIFY(!w.tmrcoins->isEnabled());
    QCOMPARE(w.cointick, int16_t(0));
    QCOMPARE(w.coinphase, int16_t(0));
    QVERIFY(w.dollar1->isHidden());
    QVERIFY(w.halfcoin1->isHidden());
    QCOMPARE(w.PANELBANK->caption(), QString("350"));
    QCOMPARE(w.Lblcredit->caption(), QString("$ 3.5"));
    QVERIFY(m.sounds().isEmpty());

    // Nothing running: nothing to credit.
    w.finishcoins();
    QCOMPARE(w.bank, 350);
}

void TestCredit::notes_data()
{
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<bool>("freespins");
    QTest::addColumn<int>("credit");
    QTest::addColumn<int>("creditAfter");
    QTest::addColumn<int>("investedAfter");
    // A note adds 5000 to both the credit and the invested total, which starts at 1000, giving
    // 6000.
    QTest::addColumn<QStringList>("calls");   // "" is a stop
    QTest::newRow("sounds on") << true << false << 100 << 5100 << 6000 << QStringList({"sndclick", ""});
    QTest::newRow("sounds off still ends the playing sound")
        << false << false << 100 << 5100 << 6000 << QStringList({""});
    // In free spins the note is refused entirely: no sound, no money, and the three states set in
    // notes() stay as they were.
    QTest::newRow("refused in free spins") << true << true << 100 << 100 << 1000 << QStringList();
    // kTop - 4999 + 5000 would overflow by one, so the credit stays where it is, yet the invested
    // total still becomes 6000 and the playing sound is still stopped.
    QTest::newRow("credit too near the top") << false << false << kTop - 4999 << kTop - 4999 << 6000
                                             << QStringList({""});
}

void TestCredit::notes()
{
    QFETCH(bool, sounds);
    QFETCH(bool, freespins);
    QFETCH(int, credit);
    QFETCH(int, creditAfter);
    QFETCH(int, investedAfter);
    QFETCH(QStringList, calls);

    Machine m;
    auto& w = startWith(m, credit, sounds);
    w.freespinmode = freespins ? tk::True : tk::False;
    w.pannomoney->show();
    w.autoplayon->setEnabled(false);
    w.KeyPreview = false;

    w.notes_MouseDown(1, 0, 0, 0);

    QVERIFY(w.notes->isHidden());   // the pressed look, accepted or not
    QCOMPARE(m.sounds(), calls);
    QCOMPARE(w.bank, creditAfter);
    QCOMPARE(w.amountinvested, investedAfter);
    // These states are restored whenever the note is not refused for free spins, even when the
    // credit cannot take the addition.
    QCOMPARE(w.pannomoney->isHidden(), !freespins);
    QCOMPARE(w.autoplayon->isEnabled(), !freespins);
    QCOMPARE(w.KeyPreview, !freespins);
    if (!freespins) {
        QCOMPARE(w.PANELBANK->caption(), QString::number(creditAfter));
        QCOMPARE(w.Lblcredit->caption(), cabinet::dezeriv::money(creditAfter));
    }
    w.notes_MouseUp(1, 0, 0, 0);
    QVERIFY(w.notes->isVisible());
    if (!freespins)
        m.verifyKeptAsTheExitWrites();
}

void TestCredit::lineButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("lines");
    // Each row pairs a button index with the number of lines it selects.
    QTest::newRow("1 line") << 1 << 1;
    QTest::newRow("5 lines") << 2 << 5;
    QTest::newRow("10 lines") << 3 << 10;
    QTest::newRow("15 lines") << 4 << 15;
    QTest::newRow("25 lines") << 5 << 25;
}

void TestCredit::lineButtons()
{
    QFETCH(int, button);
    QFETCH(int, lines);

    Machine m;
    auto& w = startWith(m, 0, false);
    QVERIFY(!w.linepics(1).isNull());
    QVERIFY(w.linepics(1).cacheKey() != w.linepics(26).cacheKey());
    // From another choice, with the cell frames shown.
    w.payline_MouseDown(button == 1 ? 5 : 1, 1, 0, 0, 0);
    for (int k = 1; k <= 15; ++k)
        w.flasher(k)->show();
    w.lin(7)->setEnabled(true);
    w.lin(9)->hide();

    w.payline_MouseDown(button, 1, 0, 0, 0);

    QCOMPARE(int(w.linesplayed), lines);
    QVERIFY(w.payline(button)->isHidden());
    for (int i = 1; i <= 25; ++i) {
        // Played lines show pictures 1 to 25. An unplayed line i shows picture i + 25, the other
        // look of the same line.
        const int picture = i <= lines ? i : i + 25;
        QVERIFY2(w.lin(i)->picture().cacheKey() == w.linepics(picture).cacheKey(), qPrintable(QString::number(i)));
    }
    QCOMPARE(w.lin(26)->picture().cacheKey(), w.linepics(1).cacheKey());
    for (int k = 1; k <= 15; ++k)
        QVERIFY(w.flasher(k)->isHidden());
    QCOMPARE(w.lineloop, int16_t(16));
    // Only pictures change: the tabs keep their enabled and visible states.
    QVERIFY(w.lin(7)->isEnabled());
    QVERIFY(!w.lin(8)->isEnabled());
    QVERIFY(w.lin(9)->isHidden());

    w.payline_MouseUp(button, 1, 0, 0, 0);
    QVERIFY(w.payline(button)->isVisible());
}

void TestCredit::pressedLookEndsOnRelease_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("COINS") << "coinsin";
    QTest::newRow("NOTES") << "notes";
    QTest::newRow("10 lines") << "payline(3)";
    QTest::newRow("autoplay OFF") << "autoplayoff";
}

void TestCredit::pressedLookEndsOnRelease()
{
    // A real press and release, through the window: the press hides the
    // picture and acts, the release shows the picture again (the button-image
    // restorer never shows these four).
    QFETCH(QString, button);
    Machine m;
    auto& w = startWith(m, 0, false);
    // Autoplay is put on so that the press on autoplay OFF has something to change, which the
    // check below shows by mode 0.
    w.autoplaymode = 10;
    QVERIFY(QTest::qWaitForWindowExposed(&w, 120000));
    auto* picture = qobject_cast<tk::Image*>(w.control(button));
    QVERIFY(picture);
    // The press and release are sent to the window at the picture's centre, mapped to window
    // coordinates, so they reach the picture through normal event delivery.
    const QPoint at = picture->mapTo(&w, picture->rect().center());

    QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, at);
    QVERIFY(picture->isHidden());
    if (button == "coinsin")
        QVERIFY(w.tmrcoins->isEnabled());
    else if (button == "notes")
        QCOMPARE(w.bank, 5000);
    else if (button == "payline(3)")
        QCOMPARE(w.linesplayed, int16_t(10));
    else
        QCOMPARE(w.autoplaymode, int16_t(0));

    QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, at);
    QVERIFY(picture->isVisible());
}

SLOTS_TEST_MAIN(TestCredit)
#include "test_credit.moc"
