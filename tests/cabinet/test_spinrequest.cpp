// The spin request: the credit check, the lock and unlock of the play
// controls, the space bar, and the requests that must not start a spin.
#include "common/playsupport.h"
#include "common/machine.h"
#include "common/testmain.h"
#include "toolkit/checked.h"

#include <QTimer>

using testsupport::Machine;
using testsupport::YieldHook;
using testsupport::lockState;
using testsupport::scriptLosses;

namespace {

// A window with the given credit, sounds on, and the start-up tune forgotten.
cabinet::dezeriv& startWith(Machine& m, int32_t bank)
{
    // The credit is stored as text in the player record, so the window reads it at start-up the
    // same way it reads a saved value.
    m.store("bank", QString::number(bank));
    // A stored "-1" turns sounds on, so the spin and no-credit sounds show up in m.sounds();
    // test_startup shows that any other value leaves sounds off.
    m.store("soundonoff", "-1");
    m.doubles.settings.values[platform::MemorySettings::path("darirarura", "notice", "autoplay")] = "-1";
    auto& w = m.start();
    // Sounds are on, so start-up logs its own sounds. Clearing the log makes each list begin at
    // the first sound of the test's own request, which checks such as m.sounds().value(0) ==
    // "sndspin" rely on.
    m.doubles.sound.calls.clear();
    return w;
}

// The lockState patterns a test expects: after a plain paid spin (kUnlocked), after an autoplay
// spin (kAutoplayLocked), and after a request refused for credit (kNoCredit).
const QString kUnlocked = "EEEEEE EEEEEE EEEEE EEE";
const QString kAutoplayLocked = "dddddd dddddd ddddd ddE";
const QString kNoCredit = "EEEEEE dddddd EEEEE EEd";

QString saved(Machine& m, const char* key)
{
    // Returns the value last written for key in player1's record, or an empty string if nothing
    // was written.
    return m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", key));
}

// A paid spin of one line at one coin on a credit of exactly that bet: a
// second bet taken inside it, or more lines, would take the credit below 0.
cabinet::dezeriv& oneCoinOneLine(Machine& m)
{
    // A credit of 1 equals the total bet of one line at one coin, so the spin leaves the bank at
    // exactly 0.
    auto& w = startWith(m, 1);
    // A line-button press on button 1 leaves one line played; playControlsTakeNoInputInsideASpin
    // checks linesplayed == 1 after the spin.
    w.payline_MouseDown(1, 1, 0, 0, 0);
    w.payline_MouseUp(1, 1, 0, 0, 0);
    scriptLosses(m);
    testsupport::silenceTimers(w);
    return w;
}

// The yields of that spin, counted on a spin of its own.
int yieldsOfOneCoinSpin()
{
    // A separate Machine, so the counting spin leaves no state behind in any test that uses the
    // count.
    Machine m;
    auto& w = oneCoinOneLine(m);
    // Built with no arguments, the hook only counts the yields that happen during the spin
    // request.
    YieldHook probe;
    w.pplay_MouseDown(1, 1, 0, 0, 0);
    return probe.yields;
}

} // namespace

// Each *_data slot feeds rows to the slot of the same name, which reads them with QFETCH. Every
// test builds its own Machine, so no state is shared between rows.
class TestSpinRequest : public QObject {
    Q_OBJECT
private slots:
    void creditAgainstTotalBet_data();
    void creditAgainstTotalBet();
    void controlsAfterSpin_data();
    void controlsAfterSpin();
    void spaceBar_data();
    void spaceBar();
    void secondRequestInsideSpinIsIgnored_data();
    void secondRequestInsideSpinIsIgnored();
    void freeSpinTakesNoCreditCheck();
    void paidSpinCollectsWaitingSeriesTotal_data();
    void paidSpinCollectsWaitingSeriesTotal();
    void gambleOpenRefusesPaidSpins_data();
    void gambleOpenRefusesPaidSpins();
    void playControlsTakeNoInputInsideASpin_data();
    void playControlsTakeNoInputInsideASpin();
};

// lineButton sets the lines played and betIndex picks the coins per line from
// reels::betsizetable[betIndex - 1]. totalBet is lines times coins: button 3 with index 4 is 10 ×
// 5 = 50. Each bet is tried with the credit equal to it, which spins, and one coin short, which is
// refused.
void TestSpinRequest::creditAgainstTotalBet_data()
{
    QTest::addColumn<int>("lineButton");
    QTest::addColumn<int>("betIndex");
    QTest::addColumn<int>("totalBet");
    QTest::addColumn<int>("credit");
    QTest::addColumn<bool>("spins");
    QTest::newRow("25 x 1, credit equal") << 5 << 1 << 25 << 25 << true;
    QTest::newRow("25 x 1, one coin short") << 5 << 1 << 25 << 24 << false;
    QTest::newRow("1 x 3, credit equal") << 1 << 3 << 3 << 3 << true;
    QTest::newRow("1 x 3, one coin short") << 1 << 3 << 3 << 2 << false;
    QTest::newRow("10 x 5, credit equal") << 3 << 4 << 50 << 50 << true;
    QTest::newRow("10 x 5, one coin short") << 3 << 4 << 50 << 49 << false;
    QTest::newRow("15 x 10, credit 0") << 4 << 5 << 150 << 0 << false;
    QTest::newRow("25 x 20, credit equal") << 5 << 6 << 500 << 500 << true;
    QTest::newRow("25 x 20, one coin short") << 5 << 6 << 500 << 499 << false;
}

void TestSpinRequest::creditAgainstTotalBet()
{
    QFETCH(int, lineButton);
    QFETCH(int, betIndex);
    QFETCH(int, totalBet);
    QFETCH(int, credit);
    QFETCH(bool, spins);

    Machine m;
    auto& w = startWith(m, credit);
    // Only a press on the line button; the bet size comes from the spin request itself.
    w.payline_MouseDown(lineButton, 1, 0, 0, 0);
    scriptLosses(m);
    // What the previous spin left: its presentation running, its counters,
    // the options and gamble buttons enabled.
    w.tmrlineflash->onTimer = nullptr;
    w.tmrlineflash->setEnabled(true);
    w.btnoptions->setEnabled(true);
    w.doublebutton->setEnabled(true);
    // Distinct non-zero values, so a reset of each one to 0 can be told apart from a value left in
    // place.
    w.freespinwin = 7;
    w.freespinstake = 8;
    w.gamblestake = 9;
    w.wincounted = 10;
    w.tickcount = 11;
    w.tickcycle = 12;
    // Saved so the test can check that a spin leaves tab 26 as it found it, while tabs 1 to 25 are
    // disabled.
    const int16_t tab26Enabled = w.lin(26)->isEnabled();

    w.pplay_MouseDown(betIndex, 2, 0, 0, 0);   // the right button spins too

    // The coin size is set from the pressed picture before the credit check, because both branches
    // expect it.
    QCOMPARE(int(w.coinsperline), int(reels::betsizetable[betIndex - 1]));
    // These resets and spinning == false hold on both branches, so the request clears the counters
    // before it decides on the credit. spinning is false because the whole spin runs inside the
    // call.
    QCOMPARE(w.freespinwin, 0);
    QCOMPARE(w.freespinstake, 0);
    QCOMPARE(w.wincounted, 0);
    QCOMPARE(w.tickcycle, int16_t(0));
    QCOMPARE(w.spinning, false);
    if (spins) {
        // sndspin comes first in both branches; in the refused branch sndnocredit follows it.
        QCOMPARE(m.sounds().value(0), QString("sndspin"));
        QVERIFY(!m.sounds().contains("sndnocredit"));
        QVERIFY(w.pannomoney->isHidden());
        // For example 500 − 500 leaves 0 and 50 − 50 leaves 0: the whole total bet is taken once.
        QCOMPARE(w.bank, credit - totalBet);
        QCOMPARE(w.games, 1);
        QCOMPARE(w.lbllast->caption(), QString::number(totalBet));
        QCOMPARE(lockState(w), kUnlocked);
        for (int i = 1; i <= 25; ++i)
            QVERIFY(!w.lin(i)->isEnabled());
        QCOMPARE(int16_t(w.lin(26)->isEnabled()), tab26Enabled);
        QCOMPARE(w.lineloop, int16_t(26));
        QCOMPARE(w.keycount, int16_t(0));
    } else {
        // A refused request still plays sndspin, then sndnocredit, and draws no reels
        // (random.asked stays empty).
        QCOMPARE(m.sounds(), QStringList({"sndspin", "sndnocredit"}));
        QVERIFY(w.pannomoney->isVisible());
        QCOMPARE(w.bank, credit);
        QCOMPARE(w.games, 0);
        QVERIFY(m.doubles.random.asked.isEmpty());
        QCOMPARE(lockState(w), kNoCredit);
        QCOMPARE(w.autoplaymode, int16_t(0));
        // A refused request leaves the previous presentation timer and the options and gamble
        // buttons enabled, yet it still zeroes gamblestake.
        QVERIFY(w.tmrlineflash->isEnabled());
        QVERIFY(w.btnoptions->isEnabled());
        QVERIFY(w.doublebutton->isEnabled());
        QCOMPARE(w.gamblestake, 0);
    }
}

void TestSpinRequest::controlsAfterSpin_data()
{
    QTest::addColumn<bool>("autoplay");
    QTest::addColumn<QString>("after");
    QTest::newRow("autoplay off") << false << kUnlocked;
    QTest::newRow("autoplay on") << true << kAutoplayLocked;
}

void TestSpinRequest::controlsAfterSpin()
{
    QFETCH(bool, autoplay);
    QFETCH(QString, after);

    Machine m;
    // With the default bet of 25 lines at one coin, one spin takes 1000 to 975.
    auto& w = startWith(m, 1000);
    scriptLosses(m);
    // The tabs are enabled first, so their being disabled afterwards shows that the spin itself
    // disabled them.
    for (int i = 1; i <= 25; ++i)
        w.lin(i)->setEnabled(true);
    if (autoplay)
        w.autoplayon_MouseDown(1, 0, 0, 0);   // its first spin runs at once
    else
        w.pplay_MouseDown(1, 1, 0, 0, 0);

    QCOMPARE(w.bank, 975);
    QCOMPARE(lockState(w), after);
    for (int i = 1; i <= 25; ++i)
        QVERIFY(!w.lin(i)->isEnabled());
    // Autoplay leaves autoplaymode at 10 and tmrautospin running for the next spin; a picture spin
    // leaves both off.
    QCOMPARE(w.autoplaymode, int16_t(autoplay ? 10 : 0));
    QCOMPARE(w.tmrautospin->isEnabled(), autoplay);
    QVERIFY(w.pannomoney->isHidden());
}

// keyIn is the key handed to Form_KeyPress and keyOut is what the handler leaves in it. Any key
// comes back as 32. A short credit is 24 against the default bet of 25. With keycount already at
// 1, a second key only raises it to 2 and spins nothing.
void TestSpinRequest::spaceBar_data()
{
    QTest::addColumn<int>("credit");
    QTest::addColumn<int>("autoplaymode");
    QTest::addColumn<bool>("freespins");
    QTest::addColumn<bool>("panelHidden");
    QTest::addColumn<int>("keycountBefore");
    QTest::addColumn<int>("keyIn");
    QTest::addColumn<int>("keyOut");
    QTest::addColumn<bool>("spins");
    QTest::addColumn<bool>("noCredit");
    QTest::addColumn<bool>("previewAfter");
    QTest::addColumn<bool>("autoplayonAfter");
    QTest::addColumn<int>("keycountAfter");
    QTest::newRow("space spins") << 1000 << 0 << false << false << 0 << 32 << 32 << true << false << false << true << 0;
    QTest::newRow("other key handed on as a space")
        << 1000 << 0 << false << false << 0 << int('a') << 32 << false << false << false << true << 0;
    QTest::newRow("refused under autoplay")
        << 1000 << 10 << false << false << 0 << 32 << 32 << false << false << false << true << 0;
    QTest::newRow("refused with the control panel hidden")
        << 1000 << 0 << false << true << 0 << 32 << 32 << false << false << false << true << 0;
    QTest::newRow("nothing in free spins")
        << 1000 << 0 << true << false << 0 << 32 << 32 << false << false << true << false << 0;
    QTest::newRow("free spins with short credit")
        << 0 << 0 << true << false << 0 << 32 << 32 << false << false << true << false << 0;
    QTest::newRow("short credit") << 24 << 0 << false << false << 0 << 32 << 32 << false << true << true << false << 0;
    QTest::newRow("short credit under autoplay")
        << 0 << 10 << false << false << 0 << 32 << 32 << false << true << true << false << 0;
    QTest::newRow("second key while a key spin runs")
        << 1000 << 0 << false << false << 1 << 32 << 32 << false << false << true << false << 2;
}

void TestSpinRequest::spaceBar()
{
    QFETCH(int, credit);
    QFETCH(int, autoplaymode);
    QFETCH(bool, freespins);
    QFETCH(bool, panelHidden);
    QFETCH(int, keycountBefore);
    QFETCH(int, keyIn);
    QFETCH(int, keyOut);
    QFETCH(bool, spins);
    QFETCH(bool, noCredit);
    QFETCH(bool, previewAfter);
    QFETCH(bool, autoplayonAfter);
    QFETCH(int, keycountAfter);

    Machine m;
    auto& w = startWith(m, credit);
    scriptLosses(m);
    // The state is set directly, so each row isolates one condition of the key handler.
    w.autoplaymode = int16_t(autoplaymode);
    w.freespinmode = freespins ? tk::True : tk::False;
    if (panelHidden)
        w.panfreespin->hide();
    w.keycount = int16_t(keycountBefore);
    w.autoplayon->setEnabled(false);   // so that the handler's own enabling shows
    // Set to true, so the rows that expect false show that the handler cleared it.
    w.KeyPreview = true;
    const QString lockBefore = lockState(w);

    int16_t key = int16_t(keyIn);
    // key is passed by reference, and the handler may rewrite it (the 'a' row comes back as 32).
    w.Form_KeyPress(key);

    QCOMPARE(int(key), keyOut);
    QCOMPARE(m.sounds().contains("sndspin"), spins);
    // 25 is the default bet of 25 lines at one coin.
    QCOMPARE(w.bank, spins ? credit - 25 : credit);
    QCOMPARE(m.sounds().contains("sndnocredit"), noCredit);
    QCOMPARE(w.pannomoney->isVisible(), noCredit);
    QCOMPARE(w.KeyPreview, previewAfter);
    QCOMPARE(w.autoplayon->isEnabled(), autoplayonAfter);
    QCOMPARE(int(w.keycount), keycountAfter);
    QCOMPARE(int(w.autoplaymode), autoplaymode);
    // A request refused for credit leaves the locks exactly as they were before the key.
    if (noCredit)
        QCOMPARE(lockState(w), lockBefore);
}

void TestSpinRequest::secondRequestInsideSpinIsIgnored_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("inside");
    QTest::newRow("space bar during a picture spin") << "picture" << "space";
    QTest::newRow("picture re-enabled by autoplay OFF") << "picture" << "off+picture";
    QTest::newRow("autoplay poll during the first autoplay spin") << "autoplay" << "poll";
    QTest::newRow("picture during a space spin") << "space" << "picture";
}

void TestSpinRequest::secondRequestInsideSpinIsIgnored()
{
    QFETCH(QString, first);
    QFETCH(QString, inside);

    // Credit for exactly one bet: a second spin inside the first would take
    // a second bet and leave the credit below zero.
    Machine m;
    auto& w = startWith(m, 25);
    scriptLosses(m);

    // Runs at the first yield of the request, inside the running spin.
    bool ran = false;
    // QVERIFY inside the lambda returns only from the lambda, so ran is checked afterwards to
    // prove that the inner request was made at all.
    QTimer::singleShot(0, &w, [&] {
        ran = true;
        QVERIFY(w.spinning);
        if (inside == "space") {
            w.typeKey(32);
            // Handled, refused, and autoplay ON left to the running spin.
            QCOMPARE(w.KeyPreview, false);
            QVERIFY(!w.autoplayon->isEnabled());
        } else if (inside == "off+picture") {
            w.autoplayoff_MouseDown(1, 0, 0, 0);
            // Autoplay OFF re-enables the picture inside the spin, yet pressing it still starts no
            // second spin.
            QVERIFY(w.pplay(1)->isEnabled());
            w.pplay_MouseDown(1, 1, 0, 0, 0);
        } else if (inside == "poll") {
            // This asserts that the poll's own tick condition holds, so the only thing that can
            // refuse it is the running spin.
            QVERIFY(w.tickcount >= w.autopause);
            w.tmrautospin_Timer();
        } else {
            w.pplay_MouseDown(1, 1, 0, 0, 0);
        }
    });

    if (first == "picture") {
        w.pplay_MouseDown(1, 1, 0, 0, 0);
    } else if (first == "autoplay") {
        w.autoplayon_MouseDown(1, 0, 0, 0);
    } else {
        int16_t key = 32;
        w.Form_KeyPress(key);
    }

    QVERIFY(ran);
    // One sndspin, a bank of 0 (25 − 25), one game and a wager of 25: exactly one bet was taken.
    QCOMPARE(testsupport::count(m.sounds(), "sndspin"), 1);
    QCOMPARE(w.bank, 0);
    QCOMPARE(w.games, 1);
    QCOMPARE(w.wager, 25);
    QCOMPARE(w.spinning, false);
    QCOMPARE(w.keycount, int16_t(0));
}

void TestSpinRequest::freeSpinTakesNoCreditCheck()
{
    Machine m;
    // The credit is 0, yet the free spin draws the reels, because free spins skip the credit
    // check.
    auto& w = startWith(m, 0);
    scriptLosses(m);
    w.freespinmode = tk::True;
    w.freespinsawarded = 11;
    w.freespinsplayed = 3;
    w.coinsperline = 2;
    w.freespinwin = 40;

    // Picture 6 would select 20 coins, but a free spin keeps the series coin size of 2 and takes
    // nothing from the bank or from freespinwin.
    w.pplay_MouseDown(6, 1, 0, 0, 0);

    QVERIFY(!m.doubles.random.asked.isEmpty());   // the reels were drawn
    QCOMPARE(w.coinsperline, int16_t(2));
    QCOMPARE(w.bank, 0);
    QCOMPARE(w.freespinwin, 40);
    QVERIFY(!m.sounds().contains("sndspin"));
    QVERIFY(!m.sounds().contains("sndnocredit"));
    QVERIFY(w.pannomoney->isHidden());
}

void TestSpinRequest::paidSpinCollectsWaitingSeriesTotal_data()
{
    QTest::addColumn<QString>("by");
    QTest::addColumn<bool>("takewinShown");
    QTest::newRow("picture, take-win offered") << "picture" << true;
    QTest::newRow("space bar, take-win offered") << "space" << true;
    QTest::newRow("picture, take-win hidden by the payline viewer") << "picture" << false;
}

void TestSpinRequest::paidSpinCollectsWaitingSeriesTotal()
{
    QFETCH(QString, by);
    QFETCH(bool, takewinShown);

    // A completed series whose total of 300 waits for the take-win button.
    Machine m;
    auto& w = startWith(m, 1000);
    scriptLosses(m);
    w.freespinmode = tk::False;
    w.freespinsawarded = 11;
    w.freespinsplayed = 11;
    w.freespinwin = 300;
    w.takewin->setEnabled(true);
    // The third row hides the take-win button, yet the waiting total is still collected.
    w.takewin->setVisible(takewinShown);

    if (by == "picture") {
        w.pplay_MouseDown(1, 1, 0, 0, 0);
    } else {
        int16_t key = 32;
        w.Form_KeyPress(key);
    }

    // The waiting total is collected before the bet is taken: 1000 + 300 − 25 = 1275.
    QCOMPARE(w.bank, 1000 + 300 - 25);
    QCOMPARE(w.freespinwin, 0);
    QCOMPARE(w.freespinsawarded, int16_t(0));
    QCOMPARE(w.freespinsplayed, int16_t(0));
    QVERIFY(w.takewin->isHidden());
    // The collection sound plays before sndspin, and the series counters are cleared.
    QCOMPARE(m.sounds().mid(0, 2), QStringList({"sndwin150", "sndspin"}));
    QCOMPARE(lockState(w), kUnlocked);
}

void TestSpinRequest::gambleOpenRefusesPaidSpins_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("picture") << "picture";
    QTest::newRow("space bar") << "space";
    QTest::newRow("autoplay ON") << "autoplay";
}

void TestSpinRequest::gambleOpenRefusesPaidSpins()
{
    QFETCH(QString, by);

    // The gamble is open: its stake of 50 is off the credit.
    Machine m;
    auto& w = startWith(m, 1000);
    scriptLosses(m);
    // An open gamble is the panel shown with a stake of 50 that is already off the credit.
    w.lastwin = 50;
    w.gamblestake = 50;
    w.pandouble->show();
    const QString lockBefore = lockState(w);

    if (by == "picture") {
        w.pplay_MouseDown(6, 1, 0, 0, 0);
    } else if (by == "space") {
        int16_t key = 32;
        w.Form_KeyPress(key);
    } else {
        w.autoplayon_MouseDown(1, 0, 0, 0);
    }

    QVERIFY(m.doubles.random.asked.isEmpty());
    QVERIFY(m.sounds().isEmpty());
    QCOMPARE(w.bank, 1000);
    QCOMPARE(w.gamblestake, 50);
    // coinsperline stays 1 although picture 6 was pressed. The open gamble refuses the request
    // before the bet is set, unlike a credit refusal, which sets the coin size.
    QCOMPARE(w.coinsperline, int16_t(1));
    QCOMPARE(w.autoplaymode, int16_t(0));
    QVERIFY(!w.tmrautospin->isEnabled());
    QVERIFY(w.pandouble->isVisible());
    QCOMPARE(lockState(w), lockBefore);
    QCOMPARE(w.spinning, false);
}

void TestSpinRequest::playControlsTakeNoInputInsideASpin_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("yield");
    // The yields of one spin are counted on a separate machine, and each press is tried at each of
    // them: for example, 8 yields give 6 × 8 = 48 rows.
    const int yields = yieldsOfOneCoinSpin();
    // Guards against a count too small to reach inside the spin.
    QVERIFY(yields >= 8);
    const QStringList presses{"OPTIONS", "25 lines", "20 coins", "COINS", "NOTES", "autoplay OFF, 25 lines"};
    for (const QString& press : presses)
        for (int y = 1; y <= yields; ++y)
            QTest::addRow("%s at yield %d", qPrintable(press), y) << press << y;
}

void TestSpinRequest::playControlsTakeNoInputInsideASpin()
{
    QFETCH(QString, press);
    QFETCH(int, yield);

    Machine m;
    auto& w = oneCoinOneLine(m);
    const bool autoplay = press.startsWith("autoplay");
    // Start-up writes are dropped, so the checks below see only writes made during and after the
    // spin.
    m.doubles.settings.writes.clear();

    // The hook runs the press at yield number yield of the spin; hook.acted is checked to prove
    // that it ran.
    YieldHook hook(yield, [&] {
        QVERIFY(w.spinning);
        if (press == "OPTIONS") {
            w.btnoptions_MouseDown(1, 0, 0, 0);
        } else if (press == "25 lines") {
            w.payline_MouseDown(5, 1, 0, 0, 0);
        } else if (press == "20 coins") {
            w.pplay_MouseDown(6, 1, 0, 0, 0);
        } else if (press == "COINS") {
            w.coinsin_MouseDown(1, 0, 0, 0);
        } else if (press == "NOTES") {
            w.notes_MouseDown(1, 0, 0, 0);
        } else {
            // Autoplay ends at once; the controls stay as the spin holds
            // them until it unlocks them itself.
            const QString held = lockState(w);
            w.autoplayoff_MouseDown(1, 0, 0, 0);
            QCOMPARE(w.autoplaymode, int16_t(0));
            QVERIFY(!w.tmrautospin->isEnabled());
            QCOMPARE(lockState(w), held);
            w.payline_MouseDown(5, 1, 0, 0, 0);
        }
    });
    if (autoplay)
        w.autoplayon_MouseDown(1, 0, 0, 0);   // its first spin runs at once
    else
        w.pplay_MouseDown(1, 1, 0, 0, 0);

    // The press came inside the spin and changed nothing of it.
    QVERIFY(hook.acted);
    QCOMPARE(w.spinning, false);
    QCOMPARE(testsupport::count(m.sounds(), "sndspin"), 1);
    // The bet stays at one line and one coin: the 25-line and 20-coin presses made inside the spin
    // were ignored.
    QCOMPARE(w.linesplayed, int16_t(1));
    QCOMPARE(w.coinsperline, int16_t(1));
    QCOMPARE(w.bank, 0);
    // amountinvested is still 0, so COINS added no money while the spin ran.
    QCOMPARE(w.amountinvested, 0);
    QCOMPARE(w.games, 1);
    QCOMPARE(w.wager, 1);
    QVERIFY(!w.tmrcoins->isEnabled());
    QVERIFY(!w.optionsWindow);
    QVERIFY(w.isEnabled());
    // The one save is the settled spin's own record (its name after the
    // games): the press inside the spin wrote nothing.
    QCOMPARE(m.doubles.settings.batches, QList<int>{18});
    const QStringList recordWrites = m.doubles.settings.writes.filter("/player1/");
    QCOMPARE(recordWrites.size(), 18);
    // Index 10 is currentplayer, the eleventh key of that record, which comes straight after
    // games.
    QVERIFY(recordWrites.at(10).startsWith("darirarura/player1/currentplayer="));
    QCOMPARE(w.autoplaymode, int16_t(0));
    QVERIFY(!w.tmrautospin->isEnabled());
    QCOMPARE(lockState(w), kUnlocked);

    // Pressed now, OPTIONS opens and writes the settled spin.
    w.btnoptions_MouseDown(1, 0, 0, 0);
    QVERIFY(w.optionsWindow);
    QCOMPARE(saved(m, "bank"), QString("0"));
    QCOMPARE(saved(m, "games"), QString("1"));
    QCOMPARE(saved(m, "wager"), QString("1"));
}

SLOTS_TEST_MAIN(TestSpinRequest)
#include "test_spinrequest.moc"
