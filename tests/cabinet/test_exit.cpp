// The exit's save: a save the store refuses is told to the player who asked
// for the exit (and in the options window), sent to standard error on a
// termination request; the exit writes once and nothing writes after it.
#include "common/machine.h"
#include "common/testmain.h"
#include "windows/vantrosoptions.h"
#include "windows/windowsupport.h"

#include <QtTest>

using testsupport::Machine;
using Cause = cabinet::dezeriv::ExitCause;

namespace {

const QString kReason = QStringLiteral("No space left on device");
const QString kHeadline = QStringLiteral("The game could not save the player's record");

QString storedBank(const Machine& m)
{
    return m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", "bank"));
}

} // namespace

class TestExit : public QObject {
    Q_OBJECT
private slots:
    void failedSaveIsTold_data();
    void failedSaveIsTold();
    void failedSaveWithoutReason();
    void failedSaveInTheOptionsWindow();
    void noticeOpenAtTheExitWritesNothingAfterIt();
};

void TestExit::failedSaveIsTold_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("box");
    QTest::newRow("EXIT ball") << "ball" << true;
    QTest::newRow("menu EXIT") << "menu" << true;
    QTest::newRow("close box") << "close" << true;
    QTest::newRow("termination signal") << "signal" << false;
    QTest::newRow("session manager") << "session" << false;
}

// The store keeps its old record; the player who closed the game reads why
// in a box, then the game ends. A signal-driven exit shows no box.
void TestExit::failedSaveIsTold()
{
    QFETCH(QString, entry);
    QFETCH(bool, box);
    Machine m;
    m.store("bank", "1000");
    auto& w = m.start();
    w.notes_MouseDown(1, 0, 0, 0);
    w.notes_MouseUp(1, 0, 0, 0);
    QCOMPARE(w.bank, 6000);
    QCOMPARE(storedBank(m), QString("6000"));   // kept as soon as it is counted in
    QSignalSpy ended(&w, &cabinet::dezeriv::ended);
    m.doubles.settings.failWrites(kReason);
    // A save during play that fails is told once; play goes on.
    w.notes_MouseDown(1, 0, 0, 0);
    w.notes_MouseUp(1, 0, 0, 0);
    QCOMPARE(w.bank, 11000);
    QCOMPARE(m.boxes.size(), 1);

    if (entry == "ball")
        w.Image2_Click();
    else if (entry == "menu")
        w.xit_Click();
    else if (entry == "close")
        QVERIFY(w.close());
    else
        w.quitgame(entry == "signal" ? Cause::Signal : Cause::Session);

    QVERIFY(w.exiting());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(storedBank(m), QString("6000"));
    // The exit's failure is always told, to the player in a box.
    QCOMPARE(m.boxes.size(), box ? 2 : 1);
    for (const auto& told : std::as_const(m.boxes)) {
        QVERIFY(told.prompt.startsWith(kHeadline));
        QVERIFY(told.prompt.endsWith(kReason + "."));
        QCOMPARE(told.prompt.count("darirarura.ini"), 1);
        QCOMPARE(told.style, tk::vbOKOnly | tk::vbCritical);
    }
}

// A store that gives no reason still gets a whole sentence.
void TestExit::failedSaveWithoutReason()
{
    Machine m;
    auto& w = m.start();
    QVERIFY(w.saveplayer());
    QVERIFY(m.doubles.settings.lastError().isEmpty());
    QCOMPARE(w.savefailedtext(),
             QString("The game could not save the player's record. Neither of its files was changed: the credit "
                     "and statistics since the last save were not kept."));
}

// The options window's saves tell the same, once per action, and the window
// goes on working.
void TestExit::failedSaveInTheOptionsWindow()
{
    Machine m;
    auto& w = m.start();
    m.doubles.settings.failWrites(kReason);
    auto* o = testsupport::openOptions(m);
    QVERIFY(o);
    QCOMPARE(m.boxes.size(), 1);   // the opening's save
    QVERIFY(m.boxes[0].prompt.endsWith(kReason + "."));
    QVERIFY(o->isVisible());
    QVERIFY(!o->opening());

    m.doubles.settings.failWrites(QString());
    o->machine(2)->setValue(true);   // the window still works: another slot
    QCOMPARE(w.playerslot, QString("2"));
    QCOMPARE(m.boxes.size(), 1);

    m.doubles.settings.failWrites(kReason);
    o->btnokplayer_Click();          // saves twice (O.K. and the close): told once
    QCOMPARE(m.boxes.size(), 2);
    QVERIFY(w.optionsWindow == nullptr);
    QVERIFY(w.isEnabled());
    QVERIFY(!w.exiting());
}

// The autoplay notice's flag is written before the box shows: an exit while
// the box is open is the last write, and no spin follows it.
void TestExit::noticeOpenAtTheExitWritesNothingAfterIt()
{
    Machine m;
    m.store("bank", "1000");
    auto& w = m.start();
    m.boxAnswer = tk::vbOK;
    tk::setMessageBoxHandler([&](const tk::MessageBoxRequest& r) {
        m.boxes.append(r);
        w.xit_Click();   // the player closes the game while the notice is open
        return int(tk::vbOK);
    });
    w.autoplayon_MouseDown(1, 0, 0, 0);

    QVERIFY(w.exiting());
    QCOMPARE(m.boxes.size(), 1);
    QCOMPARE(m.doubles.settings.writes.size(), 1 + 18);
    QCOMPARE(m.doubles.settings.writes.first(), QString("darirarura/notice/autoplay=-1"));
    QCOMPARE(m.doubles.settings.batches.last(), 18);
    QCOMPARE(w.bank, 1000);
    QVERIFY(m.doubles.random.asked.isEmpty());
}

SLOTS_TEST_MAIN(TestExit)
#include "test_exit.moc"
