// Start-up, the player record, the sound bank and the exit.
#include "common/machine.h"
#include "common/testmain.h"
#include "toolkit/checked.h"
#include "toolkit/runtime.h"

#include <QSignalSpy>

using testsupport::Machine;

// The startup tests: each builds its own Machine, and the exit tests drive quitgame or its entry
// points on a started window.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // First: what it checks covers the whole process so far.
    void firstFrameDecodesNoPicture();
    void emptyStoreGivesDefaults();
    void storedValues_data();
    void storedValues();
    void money_data();
    void money();
    void readsSlotOneInOrder();
    void tabsAndCellsAfterStartUp();
    void soundBankLoadsInOrderAndTuneNeedsSound();
    void oneChannelSoundRules();
    void exitWritesEveryKeyOnce_data();
    void exitWritesEveryKeyOnce();
    void exitStopsEveryTimerBeforeWriting();
    void exitCreditsPendingMoney();
    void exitWritesTheCurrentSlot();
    void exitRestoresDisplayOnlyAfterASwitch();
    void windowGoneLeavesTheClockItFound();
};

// The window's first frame copies its pictures from their unpacked form;
// none of them is decoded from PNG.
void TestStartup::firstFrameDecodesNoPicture()
{
    Machine m;
    auto& w = m.start();
    // grab() forces the first frame to be painted, so every picture the window shows has been
    // prepared.
    w.client()->grab();
    QCOMPARE(tk::packedPicturesDecoded(), QStringList());
}

void TestStartup::emptyStoreGivesDefaults()
{
    Machine m;
    // Nothing was stored, so every value read is a default.
    auto& w = m.start();
    QCOMPARE(w.bank, 0);
    QCOMPARE(w.machinepay, int16_t(4));
    QCOMPARE(w.reelspeed, int16_t(1));
    QCOMPARE(w.winroll, int16_t(0));
    QCOMPARE(w.soundonoff, int16_t(0));
    QCOMPARE(w.playerslot, QString("1"));
    QCOMPARE(w.linesplayed, int16_t(25));
    QCOMPARE(w.coinsperline, int16_t(1));
    // The title keeps its trailing spaces even when no player name is stored.
    QCOMPARE(w.caption(), QString("Current Player       "));
    QCOMPARE(w.PANELBANK->caption(), QString("0"));
    QCOMPARE(w.Lblcredit->caption(), QString("$ 0"));
    QCOMPARE(w.lblgrand->caption(), QString("$ 0"));
    QCOMPARE(w.lblmajor->caption(), QString("$ 0"));
    QCOMPARE(w.lblminor->caption(), QString("$ 0"));
    QCOMPARE(w.pos(), QPoint(0, 0));
    QVERIFY(w.isVisible());
    QVERIFY(m.sounds().isEmpty());   // sounds are off: no tune
    // Only tmrshowbuttons is running after start-up; every other timer is off.
    for (auto* t : w.timers())
        QCOMPARE(t->isEnabled(), t == w.tmrshowbuttons);
}

void TestStartup::storedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("expected");
    QTest::newRow("credit") << "bank" << "1250" << 1250LL;
    QTest::newRow("negative credit") << "bank" << "-75" << -75LL;
    QTest::newRow("credit at the 32-bit top") << "bank" << "2147483647" << 2147483647LL;
    // Text outside the range of the field reads as 0 rather than wrapping: 2147483648 is past the
    // 32-bit top, and 32768 is past the 16-bit top for howmanyspins.
    QTest::newRow("credit past 32 bits") << "bank" << "2147483648" << 0LL;
    QTest::newRow("credit not a number") << "bank" << "abc" << 0LL;
    QTest::newRow("credit empty") << "bank" << "" << 0LL;
    QTest::newRow("credit blank around") << "bank" << " 40 " << 40LL;
    QTest::newRow("sounds on") << "soundonoff" << "-1" << -1LL;
    QTest::newRow("sounds 1 kept as stored") << "soundonoff" << "1" << 1LL;
    QTest::newRow("free spins won past 16 bits") << "howmanyspins" << "32768" << 0LL;
    QTest::newRow("free spins won at the top") << "howmanyspins" << "32767" << 32767LL;
    // Some values are corrected: payout level 0 becomes 4 and reel speed −3 becomes 1, while
    // values in range stay as stored.
    QTest::newRow("payout level 0 becomes 4") << "machinepay" << "0" << 4LL;
    QTest::newRow("payout level 7 stays") << "machinepay" << "7" << 7LL;
    QTest::newRow("reel speed -3 becomes 1") << "reelspeed" << "-3" << 1LL;
    QTest::newRow("reel speed 3 stays") << "reelspeed" << "3" << 3LL;
    QTest::newRow("grand jackpot") << "grand" << "2000050" << 2000050LL;
    QTest::newRow("games") << "games" << "17" << 17LL;
}

void TestStartup::storedValues()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(qlonglong, expected);
    Machine m;
    const bool jackpot = key == "grand" || key == "major" || key == "minor";
    // The jackpot keys live under their own application name, "davivuz", and the rest under
    // "darirarura".
    m.store(key, text, jackpot ? "davivuz" : "darirarura");
    auto& w = m.start();
    // Fields of 32 and 16 bits are widened to qlonglong, so one compare serves every row.
    const QHash<QString, qlonglong> read = {
        {"bank", w.bank}, {"soundonoff", w.soundonoff}, {"howmanyspins", w.howmanyspins},
        {"machinepay", w.machinepay}, {"reelspeed", w.reelspeed}, {"grand", w.grand}, {"games", w.games}};
    QCOMPARE(read.value(key), expected);
}

void TestStartup::money_data()
{
    QTest::addColumn<int>("cents");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << 0 << "$ 0";
    // Cents shown as dollars with trailing zeros dropped: 1250 is 12.5, 1200 is 12, and 5 is 0.05.
    // The minimum int formats without overflowing.
    QTest::newRow("1250") << 1250 << "$ 12.5";
    QTest::newRow("1200") << 1200 << "$ 12";
    QTest::newRow("5") << 5 << "$ 0.05";
    QTest::newRow("1234567") << 1234567 << "$ 12345.67";
    QTest::newRow("-150") << -150 << "$ -1.5";
    QTest::newRow("min") << int(-2147483647 - 1) << "$ -21474836.48";
}

void TestStartup::money()
{
    QFETCH(int, cents);
    QFETCH(QString, shown);
    // The German locale uses a decimal comma, yet the money text keeps a point.
    QLocale::setDefault(QLocale(QLocale::German));   // a comma locale changes nothing
    QCOMPARE(cabinet::dezeriv::money(cents), shown);
    QLocale::setDefault(QLocale::c());
}

void TestStartup::readsSlotOneInOrder()
{
    Machine m;
    m.store("bank", "1250");
    m.store("currentplayer", "Ann Lee");
    // player2's bank of 99 is never read: start-up reads only slot 1.
    m.store("bank", "99", "darirarura", "player2");
    auto& w = m.start();
    QCOMPARE(w.PANELBANK->caption(), QString("1250"));
    QCOMPARE(w.Lblcredit->caption(), QString("$ 12.5"));
    QCOMPARE(w.caption(), QString("Current Player       Ann Lee"));
    // The 18 keys in their read order; the jackpot keys sit in the middle, under "davivuz".
    const QStringList expected = {
        "darirarura/player1/howmanyspins", "darirarura/player1/soundonoff", "darirarura/player1/machinepay",
        "darirarura/player1/winroll", "darirarura/player1/reelspeed", "darirarura/player1/amountinvested",
        "darirarura/player1/wager", "darirarura/player1/total", "darirarura/player1/bank",
        "darirarura/player1/games", "darirarura/player1/currentplayer", "davivuz/player1/grand",
        "davivuz/player1/major", "davivuz/player1/minor", "darirarura/player1/grandwon",
        "darirarura/player1/majorwon", "darirarura/player1/minorwon", "darirarura/player1/jackpotbank"};
    QCOMPARE(m.doubles.settings.reads, expected);
}

void TestStartup::tabsAndCellsAfterStartUp()
{
    Machine m;
    auto& w = m.start();
    for (int i = 1; i <= 25; ++i) {
        QVERIFY(!w.lin(i)->isEnabled());
        // Tabs 1 to 25 each show their own linepics picture at 45×25 and start disabled; tab 26 is
        // enabled and shows linepics(1).
        QCOMPARE(w.lin(i)->picture().toImage(), w.linepics(i).toImage());
        QCOMPARE(w.lin(i)->size(), QSize(45, 25));
    }
    QVERIFY(w.lin(26)->isEnabled());
    QCOMPARE(w.lin(26)->picture().toImage(), w.linepics(1).toImage());
    QCOMPARE(w.lineloop, int16_t(26));
    for (int k = 1; k <= 15; ++k) {
        QVERIFY(w.flasher(k)->isHidden());
        QCOMPARE(w.flasher(k)->picture().toImage(), w.ImageList2(6).toImage());
    }
}

void TestStartup::soundBankLoadsInOrderAndTuneNeedsSound()
{
    Machine m;
    m.store("soundonoff", "-1");
    auto& w = m.start();
    // soundbank is indexed from 1 to kSoundCount, in the order of kSoundTable, and each entry
    // holds RIFF data.
    for (int i = 1; i <= cabinet::kSoundCount; ++i) {
        QCOMPARE(w.soundbank[i].name, QString(cabinet::kSoundTable[i].name));
        QVERIFY2(w.soundbank[i].data.startsWith("RIFF"), cabinet::kSoundTable[i].name);
    }
    QCOMPARE(m.sounds(), QStringList({"sndtune"}));
    // The tune's play call is made with flags 7; the looping sound in oneChannelSoundRules uses
    // 15.
    QCOMPARE(m.doubles.sound.calls.first().flags, 7);

    Machine off;
    off.store("soundonoff", "1");   // anything but -1 is off
    off.start();
    QVERIFY(off.sounds().isEmpty());
}

void TestStartup::oneChannelSoundRules()
{
    Machine m;
    auto& w = m.start();
    w.playsound(cabinet::sndcoin);               // sounds off: nothing
    w.playsoundAlways(cabinet::sndclick);        // the exit's click plays anyway
    w.stopsound();                               // stops are made whatever the switch holds
    w.soundonoff = -1;
    w.playsound(cabinet::sndfreespinmusic, platform::SoundLoop);
    // The empty name is the stopsound call, logged even with sounds off; the coin sound is missing
    // because sounds were off.
    QCOMPARE(m.sounds(), QStringList({"sndclick", "", "sndfreespinmusic"}));
    QCOMPARE(m.doubles.sound.calls.last().flags, 15);
}

void TestStartup::exitWritesEveryKeyOnce_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("close request") << 0;
    QTest::newRow("EXIT ball") << 1;
    QTest::newRow("menu EXIT") << 2;
}

void TestStartup::exitWritesEveryKeyOnce()
{
    QFETCH(int, entry);
    Machine m;
    auto& w = m.start();
    w.bank = 1250;
    w.soundonoff = -1;
    w.currentplayer = "Bo";
    w.grand = 2000000;
    QSignalSpy ended(&w, &cabinet::dezeriv::ended);
    // The three entry paths are the window close, the EXIT ball click and the menu value; each
    // must end the same way.
    if (entry == 0)
        w.close();
    else if (entry == 1)
        w.Image2_Click();
    else
        w.xit->setValue(1);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!w.isVisible());
    // The write order differs from the read order: the jackpot keys, under "davivuz", come last.
    const QStringList expected = {
        "darirarura/player1/howmanyspins=0", "darirarura/player1/soundonoff=-1", "darirarura/player1/machinepay=4",
        "darirarura/player1/winroll=0", "darirarura/player1/reelspeed=1", "darirarura/player1/amountinvested=0",
        "darirarura/player1/wager=0", "darirarura/player1/total=0", "darirarura/player1/bank=1250",
        "darirarura/player1/games=0", "darirarura/player1/currentplayer=Bo", "darirarura/player1/grandwon=0",
        "darirarura/player1/majorwon=0", "darirarura/player1/minorwon=0", "darirarura/player1/jackpotbank=0",
        "davivuz/player1/grand=2000000", "davivuz/player1/major=0", "davivuz/player1/minor=0"};
    QCOMPARE(m.doubles.settings.writes, expected);
    // Handed to the store as one record, never key by key.
    QCOMPARE(m.doubles.settings.batches, QList<int>{18});
    // The exit click is the only sound, and it plays even though sounds were on only in memory.
    QCOMPARE(m.sounds(), QStringList({"sndclick"}));
}

void TestStartup::exitStopsEveryTimerBeforeWriting()
{
    Machine m;
    auto& w = m.start();
    // Every timer is switched on, so any timer that exit left running would show.
    for (auto* t : w.timers())
        t->setEnabled(true);
    // A tick that would change the credit after the record is written must
    // never run: no timer is left running at exit.
    w.quitgame();
    for (auto* t : w.timers())
        QVERIFY2(!t->isEnabled(), qPrintable(t->objectName()));
    const int writes = m.doubles.settings.writes.size();
    // Events are processed once, so a timer still able to tick would get its chance before the
    // second request.
    tk::doevents();
    w.quitgame();   // a second request changes nothing
    QCOMPARE(m.doubles.settings.writes.size(), writes);
}

void TestStartup::exitCreditsPendingMoney()
{
    Machine m;
    auto& w = m.start();
    w.bank = 1000;
    // A gamble stake at risk, an uncollected series total, a decided wheel prize.
    w.pandouble->show();
    w.gamblestake = 40;
    w.freespinmode = tk::True;
    w.freespinsawarded = 11;
    w.freespinwin = 300;
    w.tmrshowjackpot->setEnabled(true);
    w.wheelprize = 500;
    w.quitgame();
    // The gamble stake, the series total and the wheel prize are all credited: 1000 + 40 + 300 +
    // 500 = 1840.
    QCOMPARE(w.bank, 1840);
    QVERIFY(m.doubles.settings.writes.contains("darirarura/player1/bank=1840"));

    // At the 32-bit top nothing wraps: the stake stays outside the credit.
    Machine top;
    auto& t = top.start();
    t.bank = 2147483600;
    t.pandouble->show();
    t.gamblestake = 100;
    t.quitgame();
    // 2147483600 + 100 is past 2147483647, so the stake is not added and the bank stays as it was.
    QCOMPARE(t.bank, 2147483600);
}

void TestStartup::exitWritesTheCurrentSlot()
{
    Machine m;
    auto& w = m.start();
    w.playerslot = "4";
    w.quitgame();
    // The record goes to the section named after the slot: slot "4" writes under player4.
    QVERIFY(m.doubles.settings.writes.first().startsWith("darirarura/player4/"));

    // A slot that is not 1..6 writes nothing rather than a stray section.
    Machine bad;
    auto& b = bad.start();
    b.playerslot = "7";
    b.quitgame();
    QVERIFY(bad.doubles.settings.writes.isEmpty());
}

void TestStartup::exitRestoresDisplayOnlyAfterASwitch()
{
    Machine m;
    auto& w = m.start();
    w.quitgame();
    // The display was never changed, so exit restores nothing.
    QCOMPARE(m.doubles.display.restores, 0);

    Machine s;
    auto& ws = s.start();
    // A display change during the run makes exit restore the display once.
    s.doubles.display.change(800, 600);
    ws.quitgame();
    QCOMPARE(s.doubles.display.restores, 1);
}

// The window runs its timers and pauses on its own clock while it lives; once
// it has gone, the clock in force before it is back, and a yield reaches no
// clock of the window's.
void TestStartup::windowGoneLeavesTheClockItFound()
{
    platform::TestClock before;
    // before is installed as the clock in force before the window exists.
    const tk::ClockScope inForce(&before);
    {
        Machine m;
        m.start();
        // While the machine lives, the global clock is the machine's own test clock.
        QCOMPARE(tk::clock(), &m.doubles.clock);
    }
    QCOMPARE(tk::clock(), &before);
    tk::doevents();
    // After the window is gone, a pause reaches the clock that was in force before, which logs it
    // as 40.
    tk::pause(40);
    QCOMPARE(before.pauses, QList<int>({40}));
}

SLOTS_TEST_MAIN(TestStartup)
#include "test_startup.moc"
