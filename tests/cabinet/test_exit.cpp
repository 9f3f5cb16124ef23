// The exit's save: a save the store refuses is told to the player who asked
// for the exit (and in the options window), sent to standard error on a
// termination request; the exit writes once and nothing writes after it. An
// exit at any yield or inside any message box of a handler ends the handler
// there.
#include "common/machine.h"
#include "common/playsupport.h"
#include "common/testmain.h"
#include "toolkit/checked.h"
#include "windows/aboutvantros.h"
#include "windows/vantrosoptions.h"
#include "windows/windowsupport.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QtTest>

#include <array>
#include <functional>
#include <vector>

using testsupport::Machine;
using Cause = cabinet::dezeriv::ExitCause;

Q_DECLARE_METATYPE(platform::SaveFailure)
Q_DECLARE_METATYPE(platform::FailedOn)

namespace {

const QString kReason = QStringLiteral("No space left on device");
const QString kHeadline = QStringLiteral("The game could not save the player's record");

QString storedBank(const Machine& m)
{
    return m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", "bank"));
}

// ---- the exit inside every handler -----------------------------------------

using Stops = std::array<int, 5>;
const Stops kLoser{13, 4, 7, 1, 1};       // nothing pays, nothing special in view
const Stops kWorked{17, 1, 4, 21, 4};     // line 1 pays 50 a coin
const Stops kScatter3{10, 7, 1, 1, 1};    // three scatters: free spins
const Stops kBells{17, 16, 6, 1, 1};      // with the coin flip 1, three bells: the wheel

// The picks of one draw: reels 1 and 2, the coin flip, reels 3 to 5, the
// payout draw.
void pushDraw(Machine& m, const Stops& s, int flip = 2)
{
    m.doubles.random.push({s[0], s[1], flip, s[2], s[3], s[4], 1});
}

// A window on a credit of 10000 with sounds on and the autoplay notice seen.
cabinet::dezeriv& startPlaying(Machine& m, int32_t bank = 10000)
{
    m.store("bank", QString::number(bank));
    m.store("soundonoff", "-1");
    m.store("games", "7");
    m.doubles.settings.values[platform::MemorySettings::path("darirarura", "notice", "autoplay")] = "-1";
    return m.start();
}

// A free-spin series under way: `played` of 11 spins settled, 300 won so far.
void inSeries(cabinet::dezeriv& w, int played)
{
    w.freespinmode = tk::True;
    w.freespinsawarded = 11;
    w.freespinsplayed = static_cast<int16_t>(played);
    w.freespinwin = 300;
}

// The gamble panel opened on a win of 50.
void gambleOpen(Machine& m)
{
    auto& w = startPlaying(m);
    w.lastwin = 50;
    w.doublebutton_MouseDown(1, 0, 0, 0);
}

windows::vantrosoptions* options(Machine& m) { return m.w->optionsWindow; }

// A handler of the game in the state in which it runs, and the event that
// runs it. Between them the handlers hold every yield (tk::doevents) and
// every message box of the game once the record has been read (the lock's
// boxes come before the window exists, where no exit can run).
struct Handler {
    const char* name;
    std::function<void(Machine&)> prepare;
    std::function<void(Machine&)> run;
    int answer = tk::vbOK;   // the player's answer to its boxes
};

const std::vector<Handler>& handlers()
{
    static const std::vector<Handler> list{
        // The spin request with the draw chain, the settlement, the reel
        // animation, and each feature a draw can start.
        {"paid spin, no win", [](Machine& m) { startPlaying(m); pushDraw(m, kLoser); },
         [](Machine& m) { m.w->pplay_MouseDown(1, 1, 0, 0, 0); }},
        {"paid spin, a win", [](Machine& m) { startPlaying(m); pushDraw(m, kWorked); },
         [](Machine& m) { m.w->pplay_MouseDown(1, 1, 0, 0, 0); }},
        {"paid spin, free spins won", [](Machine& m) { startPlaying(m); pushDraw(m, kScatter3); },
         [](Machine& m) { m.w->pplay_MouseDown(1, 1, 0, 0, 0); }},
        {"paid spin, the wheel won", [](Machine& m) { startPlaying(m); pushDraw(m, kBells, 1); },
         [](Machine& m) { m.w->pplay_MouseDown(1, 1, 0, 0, 0); }},
        {"paid spin collecting a series total",
         [](Machine& m) {
             auto& w = startPlaying(m);
             w.freespinsawarded = 11;
             w.freespinsplayed = 11;
             w.freespinwin = 500;
             pushDraw(m, kLoser);
         },
         [](Machine& m) { m.w->pplay_MouseDown(1, 1, 0, 0, 0); }},
        {"paid spin without the credit", [](Machine& m) { startPlaying(m, 10); },
         [](Machine& m) { m.w->pplay_MouseDown(1, 1, 0, 0, 0); }},
        {"last free spin under autoplay",
         [](Machine& m) {
             auto& w = startPlaying(m);
             inSeries(w, 10);
             w.autoplaymode = 10;
             pushDraw(m, kWorked);
         },
         [](Machine& m) { m.w->pplay_MouseDown(1, 1, 0, 0, 0); }},
        // Autoplay and the clock.
        {"autoplay ON with its notice",
         [](Machine& m) {
             startPlaying(m);
             m.doubles.settings.values.remove(platform::MemorySettings::path("darirarura", "notice", "autoplay"));
             pushDraw(m, kLoser);
         },
         [](Machine& m) { m.w->autoplayon_MouseDown(1, 0, 0, 0); }},
        {"autoplay OFF", [](Machine& m) { startPlaying(m).autoplaymode = 10; },
         [](Machine& m) { m.w->autoplayoff_MouseDown(1, 0, 0, 0); }},
        {"autoplay tick",
         [](Machine& m) {
             auto& w = startPlaying(m);
             w.autoplaymode = 10;
             w.tickcount = w.autopause;
             pushDraw(m, kLoser);
         },
         [](Machine& m) { m.w->tmrautospin->tick(); }},
        {"clock tick", [](Machine& m) { startPlaying(m); }, [](Machine& m) { m.w->tmrtick->tick(); }},
        {"button restorer tick", [](Machine& m) { startPlaying(m); },
         [](Machine& m) { m.w->tmrshowbuttons->tick(); }},
        // The gamble.
        {"gamble opening",
         [](Machine& m) {
             auto& w = startPlaying(m);
             w.lastwin = 50;
         },
         [](Machine& m) { m.w->doublebutton_MouseDown(1, 0, 0, 0); }},
        {"gamble bet won", [](Machine& m) { gambleOpen(m); m.doubles.random.push({1}); },
         [](Machine& m) { m.w->betred_Click(); }},
        {"gamble bet lost", [](Machine& m) { gambleOpen(m); m.doubles.random.push({2}); },
         [](Machine& m) { m.w->betred_Click(); }},
        // The free-spin series, the wheel and the win display.
        {"re-spin tick",
         [](Machine& m) {
             auto& w = startPlaying(m);
             inSeries(w, 3);
             w.tickcount = 25;
             pushDraw(m, kWorked);
         },
         [](Machine& m) { m.w->Timerrespin->tick(); }},
        {"bell tick",
         [](Machine& m) {
             auto& w = startPlaying(m);
             w.symbolframe = 0;
             w.ballpos = 3;
             w.tmrbell->setEnabled(true);
         },
         [](Machine& m) { m.w->tmrbell->tick(); }},
        {"end of the prize show",
         [](Machine& m) {
             auto& w = startPlaying(m);
             w.autoplaymode = 10;
             w.balltarget = 2;   // 10 times the bet
             w.wheelprize = 250;
             w.betx10 = 250;
             w.showjackpotticks = 59;
             w.tmrshowjackpot->setEnabled(true);
         },
         [](Machine& m) { m.w->tmrshowjackpot->tick(); }},
        {"win counter tick",
         [](Machine& m) {
             auto& w = startPlaying(m);
             w.lastwin = 500;
             w.countstep = 10;
         },
         [](Machine& m) { m.w->Timerwincounter->tick(); }},
        {"win counter tick in a series", [](Machine& m) { inSeries(startPlaying(m), 3); },
         [](Machine& m) { m.w->Timerwincounter->tick(); }},
        {"line flash tick",
         [](Machine& m) {
             auto& w = startPlaying(m);
             w.winline[1] = 50;
             w.runlength[1] = 3;
         },
         [](Machine& m) { m.w->tmrlineflash->tick(); }},
        {"payline viewer", [](Machine& m) { startPlaying(m); }, [](Machine& m) { m.w->viewpaylines_Click(); }},
        // The options window.
        {"options opening", [](Machine& m) { startPlaying(m); },
         [](Machine& m) { m.w->btnoptions_MouseDown(1, 0, 0, 0); }},
        {"options opening, save refused",
         [](Machine& m) {
             startPlaying(m);
             m.doubles.settings.failWrites(kReason);
         },
         [](Machine& m) { m.w->btnoptions_MouseDown(1, 0, 0, 0); }},
        {"slot choice", [](Machine& m) { startPlaying(m); testsupport::openOptions(m); },
         [](Machine& m) { options(m)->machine(2)->setValue(true); }},
        {"name entry, nothing entered", [](Machine& m) { startPlaying(m); testsupport::openOptions(m); },
         [](Machine& m) {
             int16_t key = 13;
             options(m)->player1_KeyPress(key);
         }},
        {"name entry, save refused",
         [](Machine& m) {
             startPlaying(m);
             testsupport::openOptions(m)->player1->setText("Kim");
             m.doubles.settings.failWrites(kReason);
         },
         [](Machine& m) {
             int16_t key = 13;
             options(m)->player1_KeyPress(key);
         }},
        {"delete, save refused",
         [](Machine& m) {
             startPlaying(m);
             testsupport::openOptions(m);
             m.doubles.settings.failWrites(kReason);
         },
         [](Machine& m) { options(m)->Btndeletedetails->setValue(1); }, tk::vbYes},
        {"O.K., save refused",
         [](Machine& m) {
             startPlaying(m);
             testsupport::openOptions(m);
             m.doubles.settings.failWrites(kReason);
         },
         [](Machine& m) { options(m)->btnokplayer->setValue(1); }},
        {"options close box, save refused",
         [](Machine& m) {
             startPlaying(m);
             testsupport::openOptions(m);
             m.doubles.settings.failWrites(kReason);
         },
         [](Machine& m) { options(m)->close(); }},
        {"screen already 800 x 600",
         [](Machine& m) {
             windows::vantrosoptions::screenSize = [] { return QSize(800, 600); };
             startPlaying(m);
             testsupport::openOptions(m);
         },
         [](Machine& m) { options(m)->cmdlargescreen->setValue(1); }},
        // The about window.
        {"games page refused",
         [](Machine& m) {
             startPlaying(m).about_Click();
             m.doubles.link.succeed = false;
         },
         [](Machine& m) { m.w->aboutWindow->cmdbrinde->setValue(1); }},
    };
    return list;
}

// What a real box returns when the event loop it runs is ended under it:
// the answer of its close button.
int answerOfAnEndedBox(int style)
{
    switch (style & 0x7) {
    case tk::vbYesNo: return tk::vbNo;
    case tk::vbOKCancel: return tk::vbCancel;
    default: return tk::vbOK;
    }
}

// The money and statistics of the player's record, as the window holds them
// and as the store holds them.
QStringList recordHeld(const cabinet::dezeriv& w)
{
    auto n = [](long long v) { return QString::number(v); };
    return {n(w.bank), n(w.total), n(w.wager), n(w.games), n(w.amountinvested), n(w.howmanyspins),
            n(w.grandwon), n(w.majorwon), n(w.minorwon), n(w.jackpotbank), n(w.grand), n(w.major), n(w.minor)};
}

QStringList recordStored(const Machine& m)
{
    const QString section = QStringLiteral("player%1").arg(m.w->slotnumber());
    QStringList stored;
    for (const char* key : {"bank", "total", "wager", "games", "amountinvested", "howmanyspins", "grandwon",
                            "majorwon", "minorwon", "jackpotbank"})
        stored << m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", section, key));
    for (const char* key : {"grand", "major", "minor"})
        stored << m.doubles.settings.values.value(platform::MemorySettings::path("davivuz", section, key));
    return stored;
}

} // namespace

class TestExit : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { windows::vantrosoptions::screenSize = nullptr; }
    void failedSaveIsTold_data();
    void failedSaveIsTold();
    void failedSaveWithoutReason();
    void failureTextSaysWhatHappened_data();
    void failureTextSaysWhatHappened();
    void failureTextNamesWhatFailed_data();
    void failureTextNamesWhatFailed();
    void failureDuringPlaySaysWhatTheSaveLeft();
    void failureTextWrapsBetweenWords();
    void failedSaveDuringPlayIsToldOnce();
    void failedSaveInTheOptionsWindow();
    void noticeOpenAtTheExitWritesNothingAfterIt();
    void exitEndsEveryHandler_data();
    void exitEndsEveryHandler();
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
        QVERIFY(told.prompt.contains(": " + kReason + ".\n\n"));
        QCOMPARE(told.prompt.count("darirarura.ini"), 1);
        QCOMPARE(told.style, tk::vbOKOnly | tk::vbCritical);
    }
    // During play the credit is still in play; at the exit it is lost.
    QVERIFY(m.boxes.first().prompt.contains("play can go on"));
    if (box)
        QVERIFY(m.boxes.last().prompt.endsWith("the credit and statistics since the last save were not kept."));
}

// A store that gives no reason still gets a whole sentence.
void TestExit::failedSaveWithoutReason()
{
    Machine m;
    auto& w = m.start();
    QVERIFY(w.saveplayer());
    QVERIFY(m.doubles.settings.lastError().isEmpty());
    QCOMPARE(w.savefailedtext(),
             QString("The game could not save the player's record.\n\nNothing of this save reached the record, "
                     "which stays as it was last saved. The credit on the meters is still in play: play can go on, "
                     "and every game tries to save again. If the game ends before a save works, the credit and "
                     "statistics since the last save are lost."));
}

// A save of play that fails is told once; play goes on, each later save
// tries again, and once one has worked a new failure is told again.
void TestExit::failedSaveDuringPlayIsToldOnce()
{
    Machine m;
    m.store("bank", "1000");
    auto& w = m.start();
    auto notes = [&] {
        w.notes_MouseDown(1, 0, 0, 0);
        w.notes_MouseUp(1, 0, 0, 0);
    };
    m.doubles.settings.failWrites(kReason);
    notes();
    notes();
    QCOMPARE(m.boxes.size(), 1);
    QVERIFY(m.boxes[0].prompt.startsWith(kHeadline));
    QCOMPARE(storedBank(m), QString("1000"));
    m.doubles.settings.failWrites(QString());
    notes();
    QCOMPARE(storedBank(m), QString("16000"));
    QCOMPARE(m.boxes.size(), 1);
    m.doubles.settings.failWrites(kReason);
    notes();
    QCOMPARE(m.boxes.size(), 2);
    QVERIFY(!w.exiting());
    QCOMPARE(w.bank, 21000);
}

// Each kind of failure has its own text, during play and at the exit: what
// failed (the file and the system's reason), then what the record holds.
void TestExit::failureTextSaysWhatHappened_data()
{
    using K = platform::SaveFailure;
    QTest::addColumn<K>("kind");
    QTest::addColumn<bool>("ending");
    QTest::addColumn<QString>("text");
    const QString file = "/home/kim/.config/darirarura.ini";
    const QString inPlay = "The credit on the meters is still in play: play can go on, and every game tries to save "
                           "again. ";
    QTest::newRow("nothing changed, in play")
        << K::Unchanged << false
        << "The game could not save the player's record: the file " + file
            + " could not be written: No space left on device.\n\nNothing of this save reached the record, which "
              "stays as it was last saved. "
            + inPlay + "If the game ends before a save works, the credit and statistics since the last save are lost.";
    QTest::newRow("nothing changed, at the exit")
        << K::Unchanged << true
        << "The game could not save the player's record: the file " + file
            + " could not be written: No space left on device.\n\nNothing of this save reached the record, which "
              "stays as it was last saved: the credit and statistics since the last save were not kept.";
    QTest::newRow("decided, in play")
        << K::Pending << false
        << "The game could not finish saving the player's record: the file " + file
            + " could not be replaced: No space left on device.\n\nThe new record is kept whole beside it, and the "
              "next save or start puts it in place. "
            + inPlay + "If the game ends before a save works, the games after this one are not kept.";
    QTest::newRow("decided, at the exit")
        << K::Pending << true
        << "The game could not finish saving the player's record: the file " + file
            + " could not be replaced: No space left on device.\n\nThe new record is kept whole beside it, and the "
              "next start puts it in place: nothing is lost.";
    QTest::newRow("in place, in play")
        << K::Unflushed << false
        << "The game saved the player's record, but the disk then reported an error for " + file
            + ": No space left on device.\n\nThe record is in place, but it may not survive a power cut. Play can go "
              "on, and every game saves it again.";
    QTest::newRow("in place, at the exit")
        << K::Unflushed << true
        << "The game saved the player's record, but the disk then reported an error for " + file
            + ": No space left on device.\n\nThe record is in place, but it may not survive a power cut.";
}

void TestExit::failureTextSaysWhatHappened()
{
    QFETCH(platform::SaveFailure, kind);
    QFETCH(bool, ending);
    QFETCH(QString, text);
    const QString told = cabinet::dezeriv::savefailedtext("/home/kim/.config/darirarura.ini", kReason, kind, ending);
    QCOMPARE(QString(told).remove(QChar(0x2060)), text);
}

// A step on a folder is told as one (made, or flushed to the disk), and the
// two failures that leave a save kept with a file left over, or taken back
// where the disk may not have kept that, say what they leave.
void TestExit::failureTextNamesWhatFailed_data()
{
    using K = platform::SaveFailure;
    using On = platform::FailedOn;
    QTest::addColumn<K>("kind");
    QTest::addColumn<On>("on");
    QTest::addColumn<bool>("ending");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    const QString folder = "/home/kim/.config";
    const QString commit = "/home/kim/.config/darirarura.ini.commit";
    const QString inPlay = "The credit on the meters is still in play: play can go on, and every game tries to save "
                           "again. ";
    QTest::newRow("a folder that could not be made")
        << K::Unchanged << On::MakingFolder << false << folder
        << "The game could not save the player's record: the folder " + folder
            + " could not be made: No space left on device.\n\nNothing of this save reached the record, which stays "
              "as it was last saved. "
            + inPlay + "If the game ends before a save works, the credit and statistics since the last save are lost.";
    QTest::newRow("a folder flush before the save was decided")
        << K::Unchanged << On::Folder << true << folder
        << "The game could not save the player's record: the disk reported an error for the folder " + folder
            + ": No space left on device.\n\nNothing of this save reached the record, which stays as it was last "
              "saved: the credit and statistics since the last save were not kept.";
    QTest::newRow("a folder flush after the renames")
        << K::Unflushed << On::Folder << true << folder
        << "The game saved the player's record, but the disk then reported an error for the folder " + folder
            + ": No space left on device.\n\nThe record is in place, but it may not survive a power cut.";
    QTest::newRow("the commit file left, in play")
        << K::Untidied << On::File << false << commit
        << "The game saved the player's record, but could not remove the file " + commit
            + ", which it no longer needs: No space left on device.\n\nThe record is in place and kept. Play can go "
              "on, and the next save tries again to remove the file.";
    QTest::newRow("the commit file left, at the exit")
        << K::Untidied << On::File << true << commit
        << "The game saved the player's record, but could not remove the file " + commit
            + ", which it no longer needs: No space left on device.\n\nThe record is in place and kept; the next "
              "start removes the file.";
    QTest::newRow("taken back, in play")
        << K::Undecided << On::Folder << false << folder
        << "The game could not save the player's record: the disk reported an error for the folder " + folder
            + ": No space left on device.\n\nThe game took this save back, but the disk may not have kept that: "
              "after a power cut the record may be this save or the one before it. "
            + inPlay
            + "If the game ends before a save works, the credit and statistics since the last save may be lost.";
    QTest::newRow("taken back, at the exit")
        << K::Undecided << On::File << true << commit
        << "The game could not save the player's record: the file " + commit
            + " could not be written: No space left on device.\n\nThe game took this save back, but the disk may "
              "not have kept that: after a power cut the record may be this save or the one before it.";
}

void TestExit::failureTextNamesWhatFailed()
{
    QFETCH(platform::SaveFailure, kind);
    QFETCH(platform::FailedOn, on);
    QFETCH(bool, ending);
    QFETCH(QString, path);
    QFETCH(QString, text);
    const QString told = cabinet::dezeriv::savefailedtext(path, kReason, kind, ending, on);
    QCOMPARE(QString(told).remove(QChar(0x2060)), text);
}

// A save of play whose failure left the save decided, or in place, says so
// in its box; the game plays on.
void TestExit::failureDuringPlaySaysWhatTheSaveLeft()
{
    for (const auto kind : {platform::SaveFailure::Pending, platform::SaveFailure::Unflushed}) {
        Machine m;
        m.store("bank", "1000");
        auto& w = m.start();
        m.doubles.settings.failWrites(kReason, kind);
        w.notes_MouseDown(1, 0, 0, 0);
        w.notes_MouseUp(1, 0, 0, 0);
        QCOMPARE(m.boxes.size(), 1);
        QCOMPARE(m.boxes[0].prompt,
                 cabinet::dezeriv::savefailedtext(m.doubles.settings.lastErrorFile(), kReason, kind, false));
        QVERIFY(!w.exiting());
        QCOMPARE(w.bank, 6000);
    }
}

// The box names the file that failed once and gives the system's reason in
// its words; the real box wraps the text between words only, never inside
// the path.
void TestExit::failureTextWrapsBetweenWords()
{
    const QString path = QStringLiteral("/home/maximilianus-vandenberghe/.config/davivuz.ini");
    const QString text = cabinet::dezeriv::savefailedtext(path, QStringLiteral("Read-only file system"));
    QVERIFY(text.startsWith(kHeadline));
    QVERIFY(text.contains(QStringLiteral(": Read-only file system.\n\n")));
    QCOMPARE(QString(text).remove(QChar(0x2060)).count(path), 1);

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Slots_dezeriv"), text, QMessageBox::Ok);
    box.show();
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    const int width = label->contentsRect().width();
    int breaks = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        for (int i = 0; i + 1 < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int end = line.textStart() + line.textLength();
            QVERIFY2(paragraph.at(end - 1) == QLatin1Char(' '),
                     qPrintable(QStringLiteral("broken inside a word: ") + paragraph.mid(line.textStart(), line.textLength())));
            ++breaks;
        }
    }
    QVERIFY(breaks > 0);   // the text is wide enough to wrap at all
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
    QVERIFY(m.boxes[0].prompt.contains(": " + kReason + ".\n\n"));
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

void TestExit::exitEndsEveryHandler_data()
{
    QTest::addColumn<int>("handler");
    QTest::addColumn<bool>("inABox");   // false: at a yield
    QTest::addColumn<int>("at");        // the yield or box, 1 = the first
    // One row for each yield and each box the handler meets, counted on a run
    // without the exit.
    for (int h = 0; h < int(handlers().size()); ++h) {
        const Handler& handler = handlers()[size_t(h)];
        Machine m;
        handler.prepare(m);
        m.boxAnswer = handler.answer;
        m.boxes.clear();
        int yields = 0;
        {
            testsupport::YieldHook count;
            handler.run(m);
            yields = count.yields;
        }
        const int boxes = int(m.boxes.size());
        if (yields >= 200 || yields + boxes == 0)
            QTest::addRow("%s: counted %d yields, %d boxes", handler.name, yields, boxes) << h << false << -1;
        for (int n = 1; n <= yields; ++n)
            QTest::addRow("%s: yield %d", handler.name, n) << h << false << n;
        for (int n = 1; n <= boxes; ++n)
            QTest::addRow("%s: box %d", handler.name, n) << h << true << n;
    }
}

// The exit runs inside the handler: at one of its yields (a click on EXIT
// waiting in the queue), or while one of its message boxes is open (a
// termination signal, whose exit ends the box's event loop). The handler goes
// no further: the exit's batch is the only one written from then on, its
// click the last sound and its box, if any, the last box; nothing is read or
// drawn and no pause is made after it; the record holds the money as it
// stands at the end, and every timer is off.
void TestExit::exitEndsEveryHandler()
{
    QFETCH(int, handler);
    QFETCH(bool, inABox);
    QFETCH(int, at);
    QVERIFY2(at > 0, "the handler is to meet one yield or box at least, and fewer than 200 yields");
    const Handler& h = handlers()[size_t(handler)];

    Machine m;
    h.prepare(m);
    cabinet::dezeriv& w = *m.w;
    m.boxes.clear();
    const QList<int>& batches = m.doubles.settings.batches;
    struct {
        bool ran = false;
        qsizetype batchesBefore = 0, batches = 0, writes = 0, reads = 0, sounds = 0, boxes = 0, pauses = 0,
                  picks = 0;
    } atExit;
    auto runExit = [&](Cause cause) {
        // The store takes the exit's record.
        m.doubles.settings.failWrites(QString());
        atExit.ran = true;
        atExit.batchesBefore = batches.size();
        if (cause == Cause::Player)
            w.xit_Click();
        else
            w.quitgame(cause);
        atExit.batches = batches.size();
        atExit.writes = m.doubles.settings.writes.size();
        atExit.reads = m.doubles.settings.reads.size();
        atExit.pauses = m.doubles.clock.pauses.size();
        atExit.picks = m.doubles.random.asked.size();
        atExit.sounds = m.doubles.sound.calls.size();
        atExit.boxes = m.boxes.size();
    };
    tk::setMessageBoxHandler([&](const tk::MessageBoxRequest& r) {
        m.boxes.append(r);
        if (inABox && m.boxes.size() == at && !atExit.ran) {
            runExit(Cause::Signal);
            return answerOfAnEndedBox(r.style);
        }
        return h.answer;
    });
    {
        testsupport::YieldHook hook(inABox ? 0 : at, [&] { runExit(Cause::Player); });
        h.run(m);
    }

    QVERIFY2(atExit.ran, "the exit did not run");
    QVERIFY(w.exiting());
    QCOMPARE(atExit.batches, atExit.batchesBefore + 1);
    QCOMPARE(batches.size(), atExit.batches);
    QCOMPARE(m.doubles.settings.writes.size(), atExit.writes);
    QCOMPARE(m.doubles.settings.reads.size(), atExit.reads);
    QCOMPARE(m.doubles.clock.pauses.size(), atExit.pauses);
    QCOMPARE(m.doubles.random.asked.size(), atExit.picks);
    QCOMPARE(m.doubles.sound.calls.size(), atExit.sounds);
    QCOMPARE(m.doubles.sound.calls.last().name, QString("sndclick"));
    QCOMPARE(m.boxes.size(), atExit.boxes);
    QCOMPARE(recordStored(m), recordHeld(w));
    for (tk::Timer* t : w.timers())
        QVERIFY2(!t->isEnabled(), qPrintable(w.timers().key(t)));
}

SLOTS_TEST_MAIN(TestExit)
#include "test_exit.moc"
