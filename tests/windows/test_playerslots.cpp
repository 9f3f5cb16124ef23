// The player slots of the options window: choosing, naming, deleting.
#include "common/testmain.h"
#include "windows/playerrecord.h"
#include "windowsupport.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

using namespace testsupport;

namespace {

// A complete record of a slot, as the exit writes it.
void storeRecord(Machine& m, int slot, const QString& name, const QString& bank)
{
    // The section is "player" followed by the slot number, so slot 3 gives "player3", the same
    // section that recordKeys and stored build their paths from.
    const QString section = QStringLiteral("player%1").arg(slot);
    // The fifteen keys go in the exit's order, with the name right after games. The three jackpot
    // amounts are written afterwards under "davivuz", which matches recordKeys(slot,
    // kNameAfterGames).
    const QList<QPair<const char*, QString>> values = {
        {"howmanyspins", "2"}, {"soundonoff", "-1"}, {"machinepay", "3"}, {"winroll", "1"}, {"reelspeed", "8"},
        {"amountinvested", "5000"}, {"wager", "400"}, {"total", "300"}, {"bank", bank}, {"games", "40"},
        {"currentplayer", name}, {"grandwon", "1"}, {"majorwon", "2"}, {"minorwon", "3"}, {"jackpotbank", "700"}};
    // Every value is stored as text, so the bank "-250" and the speed "8" reach the game as
    // strings it must parse.
    for (const auto& [key, value] : values)
        m.store(key, value, "darirarura", section);
    m.store("grand", "2000100", "davivuz", section);
    m.store("major", "50200", "davivuz", section);
    m.store("minor", "10300", "davivuz", section);
}

} // namespace

// Each private slot is one QtTest case, and each function ending in _data fills the rows for the
// test of the same name. Every case builds its own Machine, so no stored value carries from one
// case to the next.
class TestPlayerSlots : public QObject {
    Q_OBJECT
private slots:
    void vacantSlotTakesDefaults();
    void completeRecordRestoresEverything();
    void choosingWritesNothing();
    void nameEntry_data();
    void nameEntry();
    void nameEntryWritesRecordWithNameAfterStatistics();
    void enterIsNotTypedOtherKeysAre();
    void deleteNoClosesAndChangesNothing();
    void deleteYesClearsCreditAndStatistics();
    void storedNameShownPrintableAndCut_data();
    void storedNameShownPrintableAndCut();
    void nameBoxTakesPrintableOnly_data();
    void nameBoxTakesPrintableOnly();
    void noWagerShowsReturnHeaderAlone();
    void onlyTheSpeedKeyFallsBackToSpeedOne_data();
    void onlyTheSpeedKeyFallsBackToSpeedOne();
    void anotherSlotWaitsForTheRecordInPlay();
};

void TestPlayerSlots::vacantSlotTakesDefaults()
{
    // The record is stored before start(), so the start-up reads slot 1 as the current player.
    Machine m;
    storeRecord(m, 1, "Kim", "1250");
    // Every case uses the same sequence: start the machine, then open the options window through
    // the OPTIONS press. The QVERIFY stops the case if no window opened.
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // Clicking the button chooses slot 2 as a player would, and slot 2 has no stored record.
    QTest::mouseClick(o->machine(2), Qt::LeftButton);
    QCOMPARE(w.playerslot, QString("2"));
    QCOMPARE(w.bank, 0);
    QCOMPARE(w.games, 0);
    QCOMPARE(w.wager, 0);
    QCOMPARE(w.total, 0);
    QCOMPARE(w.amountinvested, 0);
    // The default payout 4 goes with the first payout button (Amtpayout(0)), and the default speed
    // 1 goes with the first speed button (setspeed(0)), as checked below.
    QCOMPARE(w.machinepay, int16_t(4));
    QCOMPARE(w.winroll, int16_t(0));
    QCOMPARE(w.reelspeed, int16_t(1));
    QCOMPARE(w.currentplayer, QString());
    // A new player's statistics start from zero.
    QCOMPARE(w.howmanyspins, int16_t(0));
    QCOMPARE(w.grandwon, int16_t(0));
    QCOMPARE(w.majorwon, int16_t(0));
    QCOMPARE(w.minorwon, int16_t(0));
    QCOMPARE(w.jackpotbank, 0);
    // The sound setting and the jackpot amounts stay those shown before.
    QCOMPARE(w.soundonoff, int16_t(-1));
    QCOMPARE(w.grand, 2000100);
    QCOMPARE(w.minor, 10300);
    // A slot with no name shows "Vacant", while slot 1 keeps its stored name in upper case.
    QCOMPARE(o->machine(2)->caption(), QString("Vacant"));
    QCOMPARE(o->machine(1)->caption(), QString("KIM"));
    // The panel shows the raw bank and the credit label shows it as dollars. Both read 0 once the
    // vacant slot is current.
    QCOMPARE(w.PANELBANK->caption(), QString("0"));
    QCOMPARE(w.Lblcredit->caption(), QString("$ 0"));
    QCOMPARE(w.caption(), QString("Current Player       "));
    QVERIFY(o->Amtpayout(0)->value());
    QVERIFY(o->wincounter(2)->value());
    QCOMPARE(o->wincounter(2)->caption(), QString(" OFF"));
    QVERIFY(o->setspeed(0)->value());
    QVERIFY(o->sounds(1)->value());
    QCOMPARE(o->lblcurrentplayer->caption(), QString("Current Player    "));
    QCOMPARE(o->lblgames->caption(), QString("Games Played          "));
    QCOMPARE(o->lblwager->caption(), QString("Total Wagered         "));
    QCOMPARE(o->lbltotalwon->caption(), QString("Total Won          "));
    QCOMPARE(o->lblwinlose->caption(), QString("Winning/Losing      "));
    QCOMPARE(o->lblreturned->caption(), QString("Returned To Player "));
    QCOMPARE(o->lblinvested->caption(), QString("Total Invested     "));
    QCOMPARE(o->lblfreespins->caption(), QString("Freespins Won     "));
}

void TestPlayerSlots::completeRecordRestoresEverything()
{
    Machine m;
    storeRecord(m, 3, "Kim", "-250");
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // Setting the button's value, rather than clicking it, must also load the slot.
    o->machine(3)->setValue(true);
    QCOMPARE(w.playerslot, QString("3"));
    // The bank comes back negative exactly as stored, with no clamping at zero.
    QCOMPARE(w.bank, -250);
    QCOMPARE(w.games, 40);
    QCOMPARE(w.wager, 400);
    QCOMPARE(w.total, 300);
    QCOMPARE(w.amountinvested, 5000);
    QCOMPARE(w.howmanyspins, int16_t(2));
    QCOMPARE(w.soundonoff, int16_t(-1));
    QCOMPARE(w.machinepay, int16_t(3));
    QCOMPARE(w.winroll, int16_t(1));
    QCOMPARE(w.reelspeed, int16_t(8));
    QCOMPARE(w.grand, 2000100);
    QCOMPARE(w.major, 50200);
    QCOMPARE(w.minor, 10300);
    QCOMPARE(w.grandwon, int16_t(1));
    QCOMPARE(w.majorwon, int16_t(2));
    QCOMPARE(w.minorwon, int16_t(3));
    QCOMPARE(w.jackpotbank, 700);
    QCOMPARE(w.currentplayer, QString("Kim"));
    QVERIFY(o->Amtpayout(1)->value());
    QVERIFY(o->setspeed(3)->value());
    QVERIFY(o->sounds(1)->value());
    QVERIFY(o->wincounter(1)->value());
    QCOMPARE(o->wincounter(1)->caption(), QString(" ON"));
    // A stored speed of 8 selects button 3 and reads as "Current Speed = 4" in the label.
    QCOMPARE(o->speedlab->caption(), QString("Current Speed =   4"));
    QCOMPARE(o->machine(3)->caption(), QString("KIM"));
    QCOMPARE(w.caption(), QString("Current Player       KIM"));
    QCOMPARE(w.PANELBANK->caption(), QString("-250"));
    // A bank of -250 is shown in hundredths: -250 / 100 gives "$ -2.5".
    QCOMPARE(w.Lblcredit->caption(), QString("$ -2.5"));
    QCOMPARE(o->lblcurrentplayer->caption(), QString("Current Player   KIM"));
    QCOMPARE(o->lblgames->caption(), QString("Games Played            40"));
    // The figure -5950 equals the bank -250, less the 5000 invested, less the 700 jackpot bank.
    QCOMPARE(o->lblwinlose->caption(), QString("Winning/Losing -5950"));
    // Returned To Player is total won over total wagered: 300 / 400 gives 75.
    QCOMPARE(o->lblreturned->caption(), QString("Returned To Player     % 75"));
    QCOMPARE(o->lblfreespins->caption(), QString("Freespins Won     2"));
    QCOMPARE(o->lblmajorwon->caption(), QString("Major jackpots Won     2"));
}

void TestPlayerSlots::choosingWritesNothing()
{
    Machine m;
    storeRecord(m, 3, "Kim", "900");
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // A payout change is made while slot 1 is current and never saved. The counts of writes and
    // reads are taken after it, so only the slot choice is measured.
    o->Amtpayout(2)->setValue(true);   // changed for slot 1, then left
    const int writes = m.doubles.settings.writes.size();
    const int reads = m.doubles.settings.reads.size();
    o->machine(3)->setValue(true);
    // Choosing a slot only reads. The unsaved payout change for slot 1 is dropped, so the store
    // keeps 4 while the window takes slot 3's 3.
    QCOMPARE(m.doubles.settings.writes.size(), writes);
    // Read in the record's order, jackpots after the name.
    QStringList keys = m.doubles.settings.reads.mid(reads);
    // The read order differs from the write order. The name is read eleventh (index 10), then the
    // jackpot amounts under "davivuz", and the record ends with jackpotbank at index 17.
    QCOMPARE(keys.size(), 18);
    QCOMPARE(keys[10], QString("darirarura/player3/currentplayer"));
    QCOMPARE(keys[11], QString("davivuz/player3/grand"));
    QCOMPARE(keys[17], QString("darirarura/player3/jackpotbank"));
    QCOMPARE(stored(m, "machinepay"), QString("4"));
    QCOMPARE(w.machinepay, int16_t(3));
}

void TestPlayerSlots::nameEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");   // empty: accepted
    // An empty name is refused with its own message, separately from a name that is too long.
    QTest::newRow("empty") << "" << "Nothing Entered";
    QTest::newRow("13 characters") << "abcdefghijklm" << "Name Too Long";
    // Twelve characters are accepted and thirteen are refused, so the limit is 12 inclusive.
    QTest::newRow("12 characters") << "abcdefghijkl" << "";
    // Blanks are not trimmed to empty, so a name of two spaces counts as entered.
    QTest::newRow("two blanks") << "  " << "";
    QTest::newRow("mixed case") << "kIm Lee" << "";
    QTest::newRow("markup is text") << "<b>x</b>" << "";
    QTest::newRow("accented") << QString::fromUtf8("J\xc3\xb6rg") << "";
}

void TestPlayerSlots::nameEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, box);
    Machine m;
    m.store("currentplayer", "Kim");
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    const int writes = m.doubles.settings.writes.size();
    o->player1->setText(typed);
    // The key code 13 (Enter) is passed by reference, and the handler must set it to 0 to swallow
    // it.
    int16_t key = 13;
    o->player1_KeyPress(key);
    QCOMPARE(key, int16_t(0));
    // The box is emptied whether the name was accepted or refused.
    QCOMPARE(o->player1->text(), QString());
    // The refused rows must change nothing: the old name and label stay and nothing is written.
    if (!box.isEmpty()) {
        QCOMPARE(m.boxes.size(), 1);
        QCOMPARE(m.boxes[0].prompt, box);
        QCOMPARE(m.boxes[0].style, int(tk::vbInformation));
        QCOMPARE(m.boxes[0].title, QString("Slots_dezeriv"));
        QCOMPARE(w.currentplayer, QString("Kim"));
        QCOMPARE(o->lblcurrentplayer->caption(), QString("Current Player  KIM"));
        QCOMPARE(m.doubles.settings.writes.size(), writes);
        return;
    }
    QVERIFY(m.boxes.isEmpty());
    QCOMPARE(w.currentplayer, typed);
    QCOMPARE(stored(m, "currentplayer"), typed);
    // An accepted name is stored and kept in memory as typed, but every caption shows it
    // upper-cased, so "kIm Lee" shows as "KIM LEE".
    QCOMPARE(o->lblcurrentplayer->caption(), QString("Current Player  ") + typed.toUpper());
    QCOMPARE(o->lblcurrentplayer->textFormat(), Qt::PlainText);
    QCOMPARE(o->machine(1)->caption(), typed.toUpper());
    QCOMPARE(w.caption(), QString("Current Player       ") + typed.toUpper());
    // The name is a value of slot 1's record only.
    for (const QString& k : writtenKeys(m, writes))
        QVERIFY(k.contains("/player1/"));
}

void TestPlayerSlots::nameEntryWritesRecordWithNameAfterStatistics()
{
    Machine m;
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // Slot 5 is empty, so this is the first record the name entry writes for it.
    o->machine(5)->setValue(true);
    w.bank = 4321;
    const int writes = m.doubles.settings.writes.size();
    o->player1->setText("Ann");
    QTest::keyClick(o->player1, Qt::Key_Return);
    // The name entry writes all 18 keys of slot 5, with the name after jackpotbank and before the
    // jackpot amounts (index 14).
    QCOMPARE(writtenKeys(m, writes), recordKeys(5, kNameAfterStatistics));
    QCOMPARE(stored(m, "currentplayer", 5), QString("Ann"));
    QCOMPARE(stored(m, "bank", 5), QString("4321"));
    QCOMPARE(w.PANELBANK->caption(), QString("4321"));
    // The panel and credit label are refreshed from the saved bank: 4321 shows as "$ 43.21".
    QCOMPARE(w.Lblcredit->caption(), QString("$ 43.21"));
    QCOMPARE(o->machine(5)->caption(), QString("ANN"));
}

void TestPlayerSlots::enterIsNotTypedOtherKeysAre()
{
    Machine m;
    m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // Sixteen characters go into the box, four more than the limit, because the length is only
    // checked on Enter.
    QTest::keyClicks(o->player1, "abcdefghijklmnop");
    QCOMPARE(o->player1->text(), QString("abcdefghijklmnop"));   // no limit while typing
    // Return does not add a character but runs the check, so the 16 characters are refused and the
    // box is emptied.
    QTest::keyClick(o->player1, Qt::Key_Return);
    QCOMPARE(o->player1->text(), QString());
    QCOMPARE(m.boxes.size(), 1);
    QCOMPARE(m.boxes[0].prompt, QString("Name Too Long"));
}

void TestPlayerSlots::deleteNoClosesAndChangesNothing()
{
    Machine m;
    storeRecord(m, 1, "Kim", "1250");
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // The dialog double answers No, so the delete is refused.
    m.boxAnswer = tk::vbNo;
    const int writes = m.doubles.settings.writes.size();
    // The delete runs when the button's value changes, which first asks for confirmation.
    o->Btndeletedetails->setValue(1);
    QCOMPARE(m.boxes.size(), 1);
    QCOMPARE(m.boxes[0].prompt, QString("Are you sure you want to Delete Current Player's Details ?"));
    QCOMPARE(m.boxes[0].style, 276);
    QCOMPARE(m.boxes[0].title, QString("Slots_dezeriv"));
    QCOMPARE(w.bank, 1250);
    QCOMPARE(w.games, 40);
    // Refusing still closes the window. The close writes the record's 17 keys without the name,
    // and the stored bank keeps its 1250.
    QCOMPARE(writtenKeys(m, writes), recordKeys(1, -1));   // the close's write only
    QCOMPARE(stored(m, "bank"), QString("1250"));
    // After closing, the main window forgets the options window and is usable again.
    QVERIFY(w.optionsWindow == nullptr);
    QVERIFY(w.isEnabled());
}

void TestPlayerSlots::deleteYesClearsCreditAndStatistics()
{
    Machine m;
    storeRecord(m, 1, "Kim", "1250");
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // With Yes, the cleared record is written first in the exit's order (name after games), then
    // the close writes again without the name.
    m.boxAnswer = tk::vbYes;
    const int writes = m.doubles.settings.writes.size();
    o->Btndeletedetails->setValue(1);
    QCOMPARE(writtenKeys(m, writes), recordKeys(1, kNameAfterGames) + recordKeys(1, -1));
    for (const char* key : {"bank", "games", "wager", "total", "amountinvested", "howmanyspins", "grandwon",
                            "majorwon", "minorwon", "jackpotbank"})
        QCOMPARE(stored(m, key), QString("0"));
    // The payout goes back to its default 4 from the stored 3, while sound, win counter and speed
    // keep their values.
    QCOMPARE(stored(m, "machinepay"), QString("4"));
    // Unchanged: name, options and jackpot amounts.
    QCOMPARE(stored(m, "currentplayer"), QString("Kim"));
    QCOMPARE(stored(m, "soundonoff"), QString("-1"));
    QCOMPARE(stored(m, "winroll"), QString("1"));
    QCOMPARE(stored(m, "reelspeed"), QString("8"));
    QCOMPARE(stored(m, "grand", 1, "davivuz"), QString("2000100"));
    QCOMPARE(w.bank, 0);
    // The jackpot money goes with the other statistics: kept, it would
    // count against the next credit in Winning/Losing.
    QCOMPARE(w.jackpotbank, 0);
    QCOMPARE(w.machinepay, int16_t(4));
    // After a delete, the credit labels are blank rather than "0".
    QCOMPARE(w.PANELBANK->caption(), QString());
    QCOMPARE(w.Lblcredit->caption(), QString());
    // The name survives the delete, so the main caption still shows it.
    QCOMPARE(w.caption(), QString("Current Player       KIM"));
    QVERIFY(w.optionsWindow == nullptr);
    QVERIFY(w.isEnabled());
}

void TestPlayerSlots::storedNameShownPrintableAndCut_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");   // as the start-up shows it, case kept
    const QString emoji = QString::fromUcs4(U"\U0001F352");
    QTest::newRow("60 characters with tab, newline, escape")
        << QString("Kim\tLee\nBob\x1b[31m") + QString(44, QChar('x')) << "KimLeeBob[31";
    // Carriage return and delete are dropped, but the plain space stays.
    QTest::newRow("carriage return and delete") << "Jo\r\x7f Ann" << "Jo Ann";
    // The direction override character is dropped like the control characters.
    QTest::newRow("direction override") << QString::fromUtf8("Ann\u202eeeL") << "AnneeL";
    QTest::newRow("exactly 12") << "abcdefghijkl" << "abcdefghijkl";
    QTest::newRow("13 cut to 12") << "abcdefghijklm" << "abcdefghijkl";
    // The cut counts characters, not UTF-16 units: each cherry takes two units, and 12 cherries
    // (24 units) are kept.
    QTest::newRow("12 of 13 emoji") << emoji.repeated(13) << emoji.repeated(12);
    // A name made only of controls shows as empty, and the slot buttons then read "Vacant".
    QTest::newRow("only controls") << "\t\n\x1b" << "";
}

// A name from the store reaches every caption with its printable characters
// only and at most 12 of them; the store keeps it as it is.
void TestPlayerSlots::storedNameShownPrintableAndCut()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Machine m;
    // The name is stored twice so that slot 1 and slot 2 both carry it and both buttons can be
    // checked.
    m.store("currentplayer", stored);
    m.store("currentplayer", stored, "darirarura", "player2");
    auto& w = m.start();
    QCOMPARE(w.caption(), "Current Player       " + shown);
    auto* o = openOptions(m);
    QVERIFY(o);
    const QString upper = shown.toUpper();
    QCOMPARE(o->machine(1)->caption(), upper.isEmpty() ? QString("Vacant") : upper);
    QCOMPARE(o->machine(2)->caption(), upper.isEmpty() ? QString("Vacant") : upper);
    QCOMPARE(o->lblcurrentplayer->caption(), "Current Player    " + upper);
    QCOMPARE(w.caption(), "Current Player       " + upper);
    // Kept as stored, through the options window's writes and the exit.
    QCOMPARE(w.currentplayer, stored);
    // Pressing O.K. and then quitting makes two more writes of the record, and neither may replace
    // the name with its cleaned form.
    o->btnokplayer_Click();
    w.quitgame();
    // The full name is needed because the local QString named stored hides the helper of the same
    // name.
    QCOMPARE(testsupport::stored(m, "currentplayer"), stored);
}

void TestPlayerSlots::nameBoxTakesPrintableOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("pasted") << "paste";
    QTest::newRow("composed") << "compose";
    QTest::newRow("typed") << "type";
}

// Tabs, line breaks and escapes never reach the name box, however they come;
// what is left is stored as typed.
void TestPlayerSlots::nameBoxTakesPrintableOnly()
{
    QFETCH(QString, how);
    Machine m;
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    QTest::keyClicks(o->player1, "Jo");
    const QString text = QString("\tAnn\nLee\x1b") + QString::fromUcs4(U"\U0001F352");
    if (how == "paste") {
        // The paste path inserts the whole string at once, including the tab, newline, escape and
        // cherry.
        o->player1->insert(text);
    } else if (how == "compose") {
        // The compose path commits the same string through an input-method event, with no preedit.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(o->player1, &event);
    } else {
        // Each character as a key press that carries it as its text.
        for (const char* c : {"\t", "A", "n", "n", "\n", "L", "e", "e", "\x1b"}) {
            // The key is Key_unknown, so the box has only the event's text to go by. Each control
            // arrives as a key press of its own.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(c));
            QCoreApplication::sendEvent(o->player1, &press);
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(U"\U0001F352"));
        QCoreApplication::sendEvent(o->player1, &press);
    }
    const QString expected = "JoAnnLee" + QString::fromUcs4(U"\U0001F352");
    // All three paths leave the same text, with the controls removed and the cherry kept.
    QCOMPARE(o->player1->text(), expected);
    // The cursor sits after the last character, measured in UTF-16 units: 8 letters plus the two
    // units of the cherry make 10.
    QCOMPARE(o->player1->cursorPosition(), int(expected.size()));
    QTest::keyClick(o->player1, Qt::Key_Return);
    // The name is 9 characters, within 12, so no message appears and it is stored as shown.
    QVERIFY(m.boxes.isEmpty());
    QCOMPARE(w.currentplayer, expected);
    QCOMPARE(stored(m, "currentplayer"), expected);
}

// A slot with games but nothing wagered has no return figure: the header
// shows alone, not the figure of the player shown before.
void TestPlayerSlots::noWagerShowsReturnHeaderAlone()
{
    Machine m;
    storeRecord(m, 1, "Kim", "1250");
    m.store("games", "5", "darirarura", "player3");
    m.store("reelspeed", "4", "darirarura", "player3");
    m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // Slot 1 shows 75 (300 won of 400 wagered) before slot 3 is chosen.
    QCOMPARE(o->lblreturned->caption(), QString("Returned To Player     % 75"));
    o->machine(3)->setValue(true);
    // Slot 3 has no wager to divide by, so only the header remains and slot 1's 75 is not carried
    // over.
    QCOMPARE(o->lblreturned->caption(), QString("Returned To Player     "));
    QCOMPARE(o->lblgames->caption(), QString("Games Played            5"));
}

void TestPlayerSlots::onlyTheSpeedKeyFallsBackToSpeedOne_data()
{
    QTest::addColumn<QStringList>("record");   // key=value pairs of slot 3
    QTest::addColumn<int>("speed");
    QTest::newRow("older record without jackpot keys keeps its speed")
        << QStringList{"games=4", "wager=40", "total=30", "reelspeed=8", "machinepay=3"} << 8;
    // A bank that will not parse does not make the speed fall back.
    QTest::newRow("unreadable bank keeps the speed") << QStringList{"reelspeed=10", "bank=lots"} << 10;
    QTest::newRow("nothing wagered keeps the speed") << QStringList{"games=5", "reelspeed=4"} << 4;
    QTest::newRow("winning/losing overflow keeps the speed")
        << QStringList{"games=1", "wager=1", "amountinvested=2147483647", "jackpotbank=1", "reelspeed=2"} << 2;
    // Only a missing, unreadable or out-of-range speed falls back, and it falls back to 1, not to
    // the 10 in use before.
    QTest::newRow("missing speed") << QStringList{"games=4", "wager=40"} << 1;
    QTest::newRow("unreadable speed") << QStringList{"reelspeed=fast", "grandwon=1"} << 1;
    // 70000 is above 32767, the most an int16_t holds, so it counts as unreadable.
    QTest::newRow("speed past 16 bits") << QStringList{"reelspeed=70000"} << 1;
}

void TestPlayerSlots::onlyTheSpeedKeyFallsBackToSpeedOne()
{
    QFETCH(QStringList, record);
    QFETCH(int, speed);
    Machine m;
    // The speed in use before the choice is 10, so falling back to 1 cannot be mistaken for
    // keeping the old speed.
    m.store("reelspeed", "10");
    for (const QString& kv : record)
        m.store(kv.section('=', 0, 0), kv.section('=', 1), "darirarura", "player3");
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    o->machine(3)->setValue(true);
    QCOMPARE(w.reelspeed, int16_t(speed));
    // speedbutton turns the expected speed into the index of the speed button that must be
    // checked.
    QVERIFY(o->setspeed(windows::speedbutton(int16_t(speed)))->value());
}

// While the disk is behind the record in play, another slot is chosen only
// once that record is saved: a failed save keeps the slot, its credit and
// its button, and tells the player why; once the disk has room the record
// in play is saved first and then the other slot loads.
void TestPlayerSlots::anotherSlotWaitsForTheRecordInPlay()
{
    Machine m;
    storeRecord(m, 1, "Kim", "5000");
    storeRecord(m, 2, "Ann", "777");
    auto& w = m.start();
    const QString reason = "No space left on device";
    // From here on every settings write fails with this reason.
    m.doubles.settings.failWrites(reason);
    w.notes_MouseDown(1, 0, 0, 0);
    // The note press raises bank and amount invested from 5000 to 10000 each. Its save fails,
    // which shows the first message box.
    w.notes_MouseUp(1, 0, 0, 0);
    QCOMPARE(w.bank, 10000);
    QCOMPARE(m.boxes.size(), 1);
    auto* o = openOptions(m);
    QVERIFY(o);
    // The count is taken after opening, to prove later that opening did not repeat the failed
    // save's message.
    const qsizetype told = m.boxes.size();

    // The click on slot 2 needs slot 1's record saved first. That save fails, so slot 1 stays
    // current with its credit and its button.
    QTest::mouseClick(o->machine(2), Qt::LeftButton);
    QCOMPARE(w.playerslot, QString("1"));
    QCOMPARE(w.bank, 10000);
    QCOMPARE(w.amountinvested, 10000);
    QCOMPARE(w.currentplayer, QString("Kim"));
    QVERIFY(o->machine(1)->value());
    QVERIFY(!o->machine(2)->value());
    QCOMPARE(w.PANELBANK->caption(), QString("10000"));
    QCOMPARE(o->lblcurrentplayer->caption(), QString("Current Player   KIM"));
    // Both slots on disk keep their old banks, 5000 and 777.
    QCOMPARE(stored(m, "bank"), QString("5000"));
    QCOMPARE(stored(m, "bank", 2), QString("777"));
    // The opening's failed save was not told again; the slot choice's is,
    // with what it means for the slot.
    QCOMPARE(told, 1);
    QCOMPARE(m.boxes.size(), 2);
    const QString prompt = m.boxes[1].prompt;
    QVERIFY2(prompt.startsWith("The game could not save the player's record: the file darirarura.ini could not be "
                               "written: " + reason + ".\n\n"),
             qPrintable(prompt));
    QVERIFY2(prompt.endsWith("\n\nThe player slot stays as it is: another slot can be chosen once this player's "
                             "record is saved."),
             qPrintable(prompt));
    // The message is OK-only and marked critical.
    QCOMPARE(m.boxes[1].style, int(tk::vbOKOnly | tk::vbCritical));

    // The disk has room again.
    m.doubles.settings.failWrites(QString());
    const int writes = m.doubles.settings.writes.size();
    const int reads = m.doubles.settings.reads.size();
    QTest::mouseClick(o->machine(2), Qt::LeftButton);
    // With writes working again, the choice shows no message.
    QCOMPARE(m.boxes.size(), 2);
    // Slot 1's record is written with the name last (17 keys), and it carries the 10000 bank.
    QCOMPARE(writtenKeys(m, writes), recordKeys(1, kNameLast));
    QCOMPARE(stored(m, "bank"), QString("10000"));
    QCOMPARE(stored(m, "amountinvested"), QString("10000"));
    // Slot 1's record was saved before the choice made slot 2 current, which
    // is then read from the disk.
    QVERIFY(m.doubles.settings.reads.mid(reads).contains("darirarura/player2/bank"));
    QCOMPARE(w.playerslot, QString("2"));
    QCOMPARE(w.bank, 777);
    QCOMPARE(w.currentplayer, QString("Ann"));
    QVERIFY(o->machine(2)->value());
    QCOMPARE(w.PANELBANK->caption(), QString("777"));
    // Loading slot 2 writes nothing to it, so its stored bank stays 777.
    QCOMPARE(stored(m, "bank", 2), QString("777"));
}

SLOTS_TEST_MAIN(TestPlayerSlots)
#include "test_playerslots.moc"
