// The options window: opening, statistics panel, option groups, closing and
// the screen-size buttons.
#include "common/playsupport.h"
#include "common/gatedstore.h"
#include "common/testmain.h"
#include "platform/realsettings.h"
#include "reels/tables.h"
#include "toolkit/units.h"
#include "windowsupport.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <limits>
#include <thread>

using namespace testsupport;

namespace {

// The record's files in a folder of their own, saved as the game saves them,
// whose renames of davivuz.ini fail while `renamesToFail` counts down: a save
// of both files then fails after darirarura.ini was replaced, its commit
// kept. It saves inside the call, as an in-memory store does.
class FailingRenames : public platform::RealSettings {
public:
    using RealSettings::RealSettings;
    bool blocksOnDisk() const override { return false; }
    // Counts the davivuz.ini renames still to fail; zero lets every step through. The jackpot test
    // sets it to 2 so both the spin's save and the opening's save fail, and it reads 0 afterwards.
    int renamesToFail = 0;

protected:
    // Called before each save step with the file that step concerns. A nonzero errno makes that
    // step fail with that error, which the jackpot test expects to see in the message box as
    // strerror(EIO); returning 0 lets the step go on.
    int beforeStep(SaveStep step, const QString& file) override
    {
        // Only a Rename of a path ending in /davivuz.ini fails, and only while the count is above
        // zero. The rename of darirarura.ini and every other step pass, which leaves the disk with
        // new statistics beside old jackpots.
        if (step != SaveStep::Rename || !file.endsWith(QLatin1String("/davivuz.ini")) || renamesToFail == 0)
            return 0;
        // Decrement before failing, so exactly renamesToFail renames fail and the ones after them
        // succeed.
        --renamesToFail;
        return EIO;
    }
};

} // namespace

// Qt Test cases for the options window. Each case builds its own Machine, starts the main window
// and opens the options window through openOptions, then checks the window, the main window and
// the settings store.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs cleanup after every test function. Clearing the screen-size hook set by
    // largeScreen keeps one row's screen size from reaching the tests that follow.
    void cleanup() { windows::vantrosoptions::screenSize = nullptr; }
    void firstOpeningOnEmptyStore();
    // Each *_data slot adds the rows that its namesake reads with QFETCH; Qt Test runs the
    // namesake once per row.
    void designLayout_data();
    void designLayout();
    void openingWritesRecordNameLastThenListsSlots();
    void openingFinishesCoinsBeforeWriting();
    void openingKeepsTheCreditOfAFailedSave_data();
    void openingKeepsTheCreditOfAFailedSave();
    void openingKeepsTheJackpotsOfAHalfDoneSave();
    void openingDoesNotWaitForTheDisk();
    void statistics_data();
    void statistics();
    void storedOptionsSelectButtons_data();
    void storedOptionsSelectButtons();
    void optionClicks_data();
    void optionClicks();
    void winCounterCaptions();
    void soundsClickPlaysAndStopsNothing();
    void okWritesNameThenRecordWithoutName();
    void closeBoxWritesWithoutNameAndDropsTypedText();
    void closeStoresChangedOptions();
    void largeScreen_data();
    void largeScreen();
    void originalSize_data();
    void originalSize();
    void captionsKeepClearOfBordersAndNeighbours_data();
    void captionsKeepClearOfBordersAndNeighbours();
};

// With nothing stored, the opening shows six vacant slots with slot 1 selected, header-only
// statistics and the default options. It also disables the main window and its double button while
// the window is open.
void TestOptions::firstOpeningOnEmptyStore()
{
    Machine m;
    auto& w = m.start();
    // Enable the double button first, so the later check shows that the opening turned it off.
    w.doublebutton->setEnabled(true);
    auto* o = openOptions(m);
    QVERIFY(o);
    QVERIFY(o->isVisible());
    // By the time openOptions returns, the window has finished its opening.
    QVERIFY(!o->opening());
    QCOMPARE(o->caption(), QString("VeziZarovaz Options"));
    QVERIFY(!w.isEnabled());
    QVERIFY(!w.doublebutton->isEnabled());
    // Slots are indexed 1 to 6.
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(o->machine(i)->caption(), QString("Vacant"));
    QVERIFY(o->machine(1)->value());
    QCOMPARE(o->lblcurrentplayer->caption(), QString("Current Player    "));
    QCOMPARE(o->lblgames->caption(), QString("Games Played      "));
    QCOMPARE(o->lblwager->caption(), QString("Total Wagered     "));
    QCOMPARE(o->lbltotalwon->caption(), QString("Total Won      "));
    QCOMPARE(o->lblwinlose->caption(), QString("Winning/Losing     "));
    QCOMPARE(o->lblreturned->caption(), QString("Returned To Player     "));
    QCOMPARE(o->lblinvested->caption(), QString("Total Invested      "));
    QCOMPARE(o->lblfreespins->caption(), QString("Freespins Won     "));
    QCOMPARE(o->lblgrandwon->caption(), QString("Grand Jackpots Won     "));
    QCOMPARE(o->lblmajorwon->caption(), QString("Major jackpots Won     "));
    QCOMPARE(o->lblminorwon->caption(), QString("Minor Jackpots Won     "));
    // The counter-off button is selected by default and carries " OFF", while the unselected on
    // button shows no caption; only the selected button is captioned (see winCounterCaptions).
    QVERIFY(o->wincounter(2)->value());
    QCOMPARE(o->wincounter(2)->caption(), QString(" OFF"));
    QCOMPARE(o->wincounter(1)->caption(), QString());
    QVERIFY(o->sounds(2)->value());
    // Amtpayout(0) stands for machinepay 4 and setspeed(0) for reelspeed 1, matching the defaults
    // checked in the main window below.
    QVERIFY(o->Amtpayout(0)->value());
    QVERIFY(o->setspeed(0)->value());
    QCOMPARE(o->speedlab->caption(), QString("Current Speed =   1"));
    QCOMPARE(w.machinepay, int16_t(4));
    QCOMPARE(w.reelspeed, int16_t(1));
    QCOMPARE(w.winroll, int16_t(0));
    QCOMPARE(w.caption(), QString("Current Player       "));
    QVERIFY(m.boxes.isEmpty());
    QCOMPARE(m.sounds(), QStringList());   // sounds off: no click
}

// Rows give a control name, the name of its container (empty for the window's client area), its
// design rectangle in twips and its fixed caption (empty when the caption is written at opening
// and so not compared).
void TestOptions::designLayout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");   // Left, Top, Width, Height
    QTest::addColumn<QString>("caption");
    // The control name also serves as the row name, so indexed controls appear as, for example,
    // "machine(6)".
    auto row = [](const char* c, const char* in, QRect r, const char* text) {
        QTest::newRow(c) << QString(c) << QString(in) << r << QString(text);
    };
    row("Framemain", "", QRect(0, 120, 8595, 5415), "Dezeriv Options");
    row("lblplayername", "Framemain", QRect(240, 360, 4200, 255),
        "Input Players Name                                    Then Enter");
    row("player1", "Framemain", QRect(1900, 240, 1455, 375), "");
    row("lblcurrentplayer", "Framemain", QRect(100, 720, 3375, 300), "");
    row("machine(1)", "Framemain", QRect(100, 1200, 1500, 300), "");
    row("machine(6)", "Framemain", QRect(100, 3000, 1500, 300), "");
    row("lblgames", "Framemain", QRect(2000, 1200, 2505, 300), "");
    row("lblinvested", "Framemain", QRect(2000, 3000, 2500, 300), "");
    row("lblfreespins", "Framemain", QRect(2010, 3360, 2500, 300), "");
    row("lblminorwon", "Framemain", QRect(2010, 4440, 2500, 300), "");
    row("Label1", "Framemain", QRect(120, 3360, 1695, 855), "    Total won does not include any funds from jackpots.");
    row("Framecounter", "Framemain", QRect(4710, 330, 1600, 930), "Win Counter");
    row("wincounter(2)", "Framecounter", QRect(105, 600, 1200, 250), "");
    row("soundonof", "Framemain", QRect(4710, 1380, 1600, 1020), "toggle sound");
    row("sounds(1)", "soundonof", QRect(105, 375, 1200, 300), "");
    row("sounds(2)", "soundonof", QRect(120, 630, 1300, 300), "");
    row("Framespeed", "Framemain", QRect(4710, 2350, 3690, 1335), "Reel Speed");
    row("setspeed(4)", "Framespeed", QRect(2520, 360, 375, 300), "5");
    row("fastslow", "Framespeed", QRect(120, 720, 2895, 255), "<<<Faster                       Slower>>>");
    row("speedlab", "Framespeed", QRect(135, 960, 2535, 270), "");
    row("payout(1)", "Framemain", QRect(4740, 3700, 3660, 735), "Payout %");
    row("Amtpayout(2)", "payout(1)", QRect(1920, 360, 1635, 300), "Dream Machine !!");
    row("btnokplayer", "Framemain", QRect(120, 4800, 4335, 435), "O.K. Close and save changes");
    row("Btndeletedetails", "Framemain", QRect(4680, 4800, 3615, 435), "Delete Current Player");
    row("Frame1", "", QRect(6400, 455, 1980, 2070), "Screen Size");
    row("cmdorigonal", "Frame1", QRect(50, 300, 1900, 300), "Origonal Screen Size");
    row("cmdlargescreen", "Frame1", QRect(50, 800, 1900, 300), "Large Size 800X600");
}

// For each row, the control sits in the named container at the design geometry, and any fixed
// caption matches the design text.
void TestOptions::designLayout()
{
    QFETCH(QString, control);
    QFETCH(QString, container);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    Machine m;
    m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // control() looks controls up by name, including indexed names such as "setspeed(4)".
    QWidget* c = o->control(control);
    QVERIFY(c);
    QWidget* expected = container.isEmpty() ? static_cast<QWidget*>(o->client()) : o->control(container);
    QCOMPARE(c->parentWidget(), expected);
    // Controls that keep twips geometry are compared in twips as they stand. Any other control is
    // compared in pixels, converting each twips field with tk::px.
    auto* g = dynamic_cast<tk::TwipGeometry*>(c);
    // Every control keeps the design's position and size; a caption wider
    // than its control is drawn to fit it (see the fit test).
    if (g)
        QCOMPARE(QRect(g->Left(), g->Top(), g->Width(), g->Height()), twips);
    else
        QCOMPARE(c->geometry(), QRect(tk::px(twips.left()), tk::px(twips.top()), tk::px(twips.width()), tk::px(twips.height())));
    // Design captions; the opening writes the slot, statistics and option
    // captions, so only fixed texts are compared.
    if (caption.isEmpty())
        return;
    QString shown;
    // Frame, Label, CommandButton and OptionButton are tried in turn. Any other type leaves shown
    // empty, so a row with a caption then fails.
    if (auto* f = qobject_cast<tk::Frame*>(c))
        shown = f->caption();
    else if (auto* l = qobject_cast<tk::Label*>(c))
        shown = l->caption();
    else if (auto* b = qobject_cast<tk::CommandButton*>(c))
        shown = b->caption();
    else if (auto* ob = qobject_cast<tk::OptionButton*>(c))
        shown = ob->caption();
    QCOMPARE(shown, caption);
}

// The opening first saves slot 1's record with the name key written last. It then reads back the
// record and lists every slot's stored name, upper-cased.
void TestOptions::openingWritesRecordNameLastThenListsSlots()
{
    Machine m;
    // The two-argument store writes into darirarura/player1. The four-argument form below names
    // another slot.
    m.store("currentplayer", "Kim");
    m.store("bank", "1250");
    m.store("soundonoff", "-1");
    m.store("currentplayer", "zed", "darirarura", "player4");
    auto& w = m.start();
    w.bank = 1300;   // in memory only: the opening's write must carry it
    auto* o = openOptions(m);
    QVERIFY(o);
    // The keys written, in order, must equal slot 1's record keys with the name key placed last.
    QCOMPARE(writtenKeys(m), recordKeys(1, kNameLast));
    QCOMPARE(stored(m, "bank"), QString("1300"));
    QCOMPARE(w.bank, 1300);   // the reload gives back what was written
    // Stored names are shown upper-cased: "Kim" becomes "KIM" and "zed" becomes "ZED".
    QCOMPARE(o->machine(1)->caption(), QString("KIM"));
    QCOMPARE(o->machine(4)->caption(), QString("ZED"));
    QCOMPARE(o->machine(2)->caption(), QString("Vacant"));
    QCOMPARE(o->lblcurrentplayer->caption(), QString("Current Player    KIM"));
    QCOMPARE(w.caption(), QString("Current Player       KIM"));
    QCOMPARE(w.PANELBANK->caption(), QString("1300"));
    // A bank of 1300 shows as "$ 13" on the credit label.
    QCOMPARE(w.Lblcredit->caption(), QString("$ 13"));
    // A soundonoff of -1 means sounds are on, so the opening plays a click, and it is the last
    // sound played.
    QCOMPARE(m.sounds().last(), QString("sndclick"));
}

// Coins still being counted in by tmrcoins are finished before the opening saves, so the whole
// credit reaches the disk.
void TestOptions::openingFinishesCoinsBeforeWriting()
{
    Machine m;
    auto& w = m.start();
    // Pressing the coin slot starts tmrcoins, and a single tick leaves it still running.
    w.coinsin_MouseDown(1, 0, 0, 0);
    QVERIFY(w.tmrcoins->isEnabled());
    w.tmrcoins->tick();
    auto* o = openOptions(m);
    QVERIFY(o);
    QVERIFY(!w.tmrcoins->isEnabled());
    QCOMPARE(w.bank, 350);
    QCOMPARE(w.amountinvested, 350);
    QCOMPARE(stored(m, "bank"), QString("350"));
    // Another slot now starts from its own credit; slot 1 keeps all its coins.
    o->machine(2)->setValue(true);
    // Selecting slot 2 loads that slot's own credit, which is 0 in an empty store, while slot 1's
    // saved 350 stays on the disk.
    QCOMPARE(w.bank, 0);
    QCOMPARE(stored(m, "bank"), QString("350"));
}

void TestOptions::openingKeepsTheCreditOfAFailedSave_data()
{
    // What the player does once the disk is full, and what is then in play.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("invested");
    QTest::addColumn<int>("games");
    QTest::addColumn<int>("wager");
    // Worked values: one note gives 5000 before the disk fills. A second note makes 10000
    // invested, and coins add 350 for 5350. A paid spin at one credit leaves 4999 of 5000, with
    // games going from 3 to 4 and wager from 75 to 76.
    QTest::newRow("NOTES") << "notes" << 10000 << 10000 << 3 << 75;
    QTest::newRow("COINS counted in") << "coins" << 5350 << 5350 << 3 << 75;
    // Only five ticks leave the coins mid-count; the opening finishes the count, so this row
    // expects the same 5350 as the fully counted one.
    QTest::newRow("COINS still counting") << "coins counting" << 5350 << 5350 << 3 << 75;
    QTest::newRow("paid spin") << "spin" << 4999 << 5000 << 4 << 76;
}

// A save that failed leaves the credit and statistics in play newer than the
// disk's record: opening OPTIONS (whose own save fails too) shows and keeps
// them, and once the disk has room again O.K. and the exit save them.
void TestOptions::openingKeepsTheCreditOfAFailedSave()
{
    QFETCH(QString, action);
    QFETCH(int, bank);
    QFETCH(int, invested);
    QFETCH(int, games);
    QFETCH(int, wager);
    Machine m;
    m.store("games", "3");
    m.store("wager", "75");
    m.store("total", "0");
    auto& w = m.start();
    // The first note raises the bank to 5000 and is saved while writes still work; every later
    // figure builds on it.
    w.notes_MouseDown(1, 0, 0, 0);
    w.notes_MouseUp(1, 0, 0, 0);
    QCOMPARE(stored(m, "bank"), QString("5000"));

    const QString reason = "No space left on device";
    // From here every write fails with this reason, so the action's save and the opening's save
    // both fail.
    m.doubles.settings.failWrites(reason);
    if (action == "notes") {
        w.notes_MouseDown(1, 0, 0, 0);
        w.notes_MouseUp(1, 0, 0, 0);
    } else if (action.startsWith("coins")) {
        w.coinsin_MouseDown(1, 0, 0, 0);
        w.coinsin_MouseUp(1, 0, 0, 0);
        // Thirty ticks finish counting the coins; five ticks leave them counting when OPTIONS
        // opens.
        for (int tick = 0; tick < (action == "coins" ? 30 : 5); ++tick)
            w.tmrcoins->tick();
    } else {
        w.payline_MouseDown(1, 1, 0, 0, 0);
        w.payline_MouseUp(1, 1, 0, 0, 0);
        // The spin is scripted to lose, so the bank falls only by the one credit bet.
        scriptLosses(m);
        silenceTimers(w);
        w.pplay_MouseDown(1, 1, 0, 0, 0);
        w.pplay_MouseUp(1, 1, 0, 0, 0);
    }
    auto* o = openOptions(m);
    QVERIFY(o);
    QVERIFY(!o->opening());
    QCOMPARE(stored(m, "bank"), QString("5000"));   // the disk is behind
    QCOMPARE(w.bank, bank);
    QCOMPARE(w.amountinvested, invested);
    QCOMPARE(w.games, games);
    QCOMPARE(w.wager, wager);
    QVERIFY(o->machine(1)->value());
    QCOMPARE(w.playerslot, QString("1"));
    QCOMPARE(w.PANELBANK->caption(), QString::number(bank));
    QCOMPARE(w.Lblcredit->caption(), cabinet::dezeriv::money(bank));
    // The labels pad between header and number: "Games Played" takes twelve spaces, "Total
    // Invested" thirteen.
    QCOMPARE(o->lblgames->caption(), "Games Played" + QString(12, ' ') + QString::number(games));
    QCOMPARE(o->lblinvested->caption(), "Total Invested" + QString(13, ' ') + QString::number(invested));
    // One box for the run of failures, from the action or from the opening.
    QCOMPARE(m.boxes.size(), 1);
    QVERIFY(m.boxes[0].prompt.contains(reason));
    QCOMPARE(m.boxes[0].style, int(tk::vbOKOnly | tk::vbCritical));

    m.doubles.settings.failWrites(QString());
    // With writes working again, O.K. saves the record in play and closes the window without
    // raising a second box.
    o->btnokplayer_Click();
    QCOMPARE(m.boxes.size(), 1);
    QVERIFY(w.optionsWindow == nullptr);
    QCOMPARE(w.bank, bank);
    for (const auto& [key, value] : {std::pair{"bank", bank}, {"amountinvested", invested}, {"games", games},
                                     {"wager", wager}})
        QCOMPARE(stored(m, key), QString::number(value));
    // Count the batches first, so the check after exit shows that it saved exactly one more batch.
    const qsizetype batches = m.doubles.settings.batches.size();
    w.xit_Click();
    QCOMPARE(m.doubles.settings.batches.size(), batches + 1);
    QCOMPARE(stored(m, "bank"), QString::number(bank));
    QCOMPARE(stored(m, "amountinvested"), QString::number(invested));
    QCOMPARE(m.boxes.size(), 1);
}

// A paid spin's save replaced darirarura.ini but not davivuz.ini: the disk
// holds the new statistics beside the old jackpots. Opening OPTIONS (whose
// save cannot complete the commit either) keeps the jackpots in play, and
// O.K. puts them on the disk once the renames work; the next spin grows
// them from there.
void TestOptions::openingKeepsTheJackpotsOfAHalfDoneSave()
{
    using reels::jackpotgrowth;
    // The temporary folder and its ini files are removed when the test ends.
    QTemporaryDir folder;
    const QDir dir(folder.path());
    FailingRenames disk(folder.path(), cabinet::dezeriv::recordapps());
    // This seeding batch runs while renamesToFail is still 0, so both files are written in full.
    QVERIFY(disk.writeBatch({{"darirarura", "player1", "bank", "10000"},
                             {"darirarura", "player1", "games", "6"},
                             {"darirarura", "player1", "wager", "6"},
                             {"davivuz", "player1", "grand", "2000250"},
                             {"davivuz", "player1", "major", "200120"},
                             {"davivuz", "player1", "minor", "2060"}}));
    Machine m;
    // The machine saves through this folder instead of the in-memory double.
    m.settingsStore = &disk;
    auto& w = m.start();
    QCOMPARE(w.grand, 2000250);
    w.payline_MouseDown(1, 1, 0, 0, 0);
    w.payline_MouseUp(1, 1, 0, 0, 0);
    scriptLosses(m);
    silenceTimers(w);

    // Two failures: the first for the spin's save, the second for the opening's attempt to finish
    // the commit.
    disk.renamesToFail = 2;
    w.pplay_MouseDown(1, 1, 0, 0, 0);
    w.pplay_MouseUp(1, 1, 0, 0, 0);
    // Each paid spin grows every jackpot by its step from the growth table.
    const int grand = 2000250 + jackpotgrowth[reels::kGrand].step;
    const int major = 200120 + jackpotgrowth[reels::kMajor].step;
    const int minor = 2060 + jackpotgrowth[reels::kMinor].step;
    QCOMPARE(w.games, 7);
    QCOMPARE(w.grand, grand);
    QCOMPARE(m.boxes.size(), 1);
    // The prompt names the file as tk::unbrokenPath gives it and the system's text for EIO. Only
    // the start of the prompt is compared.
    const QString failed = QString("The game could not finish saving the player's record: the file %1 could not be "
                                   "replaced: %2.\n\nThe new record is kept whole beside it")
                               .arg(tk::unbrokenPath(dir.filePath("davivuz.ini")),
                                    QString::fromLocal8Bit(strerror(EIO)));
    QVERIFY2(m.boxes[0].prompt.startsWith(failed), qPrintable(m.boxes[0].prompt));
    // The failed rename leaves darirarura.ini.commit beside the files, while darirarura.ini
    // already holds the new games count of 7.
    QVERIFY(QFile::exists(dir.filePath("darirarura.ini.commit")));
    QCOMPARE(QSettings(dir.filePath("darirarura.ini"), QSettings::IniFormat).value("player1/games").toString(),
             QString("7"));
    QCOMPARE(QSettings(dir.filePath("davivuz.ini"), QSettings::IniFormat).value("player1/grand").toString(),
             QString("2000250"));

    auto* o = openOptions(m);
    QVERIFY(o);
    QCOMPARE(disk.renamesToFail, 0);   // the opening's save could not complete it either
    QVERIFY(o->machine(1)->value());
    QCOMPARE(w.games, 7);
    // The losing spin at one credit leaves 10000 - 1 = 9999.
    QCOMPARE(w.bank, 9999);
    QCOMPARE(w.grand, grand);
    QCOMPARE(w.major, major);
    QCOMPARE(w.minor, minor);
    QCOMPARE(m.boxes.size(), 1);

    // Now the renames succeed, so O.K.'s save puts the in-play jackpots into davivuz.ini.
    o->btnokplayer_Click();
    QCOMPARE(m.boxes.size(), 1);
    QVERIFY(w.optionsWindow == nullptr);
    QCOMPARE(w.grand, grand);
    {
        const QSettings jackpots(dir.filePath("davivuz.ini"), QSettings::IniFormat);
        QCOMPARE(jackpots.value("player1/grand").toString(), QString::number(grand));
        QCOMPARE(jackpots.value("player1/major").toString(), QString::number(major));
        QCOMPARE(jackpots.value("player1/minor").toString(), QString::number(minor));
        QCOMPARE(QSettings(dir.filePath("darirarura.ini"), QSettings::IniFormat).value("player1/games").toString(),
                 QString("7"));
    }
    // Once the commit is complete, only the two ini files are left in the folder.
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{"darirarura.ini", "davivuz.ini"}));

    // The next spin grows the grand jackpot from the saved value by one more step.
    w.pplay_MouseDown(1, 1, 0, 0, 0);
    w.pplay_MouseUp(1, 1, 0, 0, 0);
    QCOMPARE(w.grand, grand + jackpotgrowth[reels::kGrand].step);
    QCOMPARE(QSettings(dir.filePath("davivuz.ini"), QSettings::IniFormat).value("player1/grand").toString(),
             QString::number(grand + jackpotgrowth[reels::kGrand].step));
    QCOMPARE(m.boxes.size(), 1);
}

// The opening hands its save to the store's thread: with that save held up
// on the disk, the window is open and filled with the record in play, and its
// controls answer. O.K. then saves what the player chose.
void TestOptions::openingDoesNotWaitForTheDisk()
{
    // On a disk, and the window thread's saves are not held but marked.
    GatedStore disk(true, std::this_thread::get_id());
    // Values are keyed by MemorySettings::path. The checks below read the same keys as
    // "darirarura/player1/bank", so the parts are joined with slashes.
    disk.values[platform::MemorySettings::path("darirarura", "player1", "bank")] = "1250";
    disk.values[platform::MemorySettings::path("darirarura", "player1", "reelspeed")] = "2";
    disk.values[platform::MemorySettings::path("darirarura", "player1", "currentplayer")] = "Kim";
    disk.values[platform::MemorySettings::path("darirarura", "player4", "currentplayer")] = "zed";
    Machine m;
    m.settingsStore = &disk;
    OpenAtEnd gate{disk};
    auto& w = m.start();
    w.bank = 6250;   // in play only: the opening's save carries it

    auto* o = openOptions(m);
    QVERIFY(o);
    // openOptions returned without waiting on the held save.
    QVERIFY2(!disk.waited(), "the opening waited for its save");
    // The opening's save has started on the store's thread, and it is still held.
    QVERIFY(disk.waitForStart(1));
    QVERIFY(o->isVisible());
    QVERIFY(!o->opening());
    QCOMPARE(o->machine(1)->caption(), QString("KIM"));
    QCOMPARE(o->machine(4)->caption(), QString("ZED"));
    QVERIFY(o->machine(1)->value());
    QVERIFY(o->setspeed(1)->value());
    QCOMPARE(w.bank, 6250);
    QCOMPARE(w.PANELBANK->caption(), QString("6250"));
    // While the save is held, the window's controls still work: setspeed(3) sets reelspeed 8 and
    // the label reads speed 4.
    QTest::mouseClick(o->setspeed(3), Qt::LeftButton);
    QCOMPARE(w.reelspeed, int16_t(8));
    QCOMPARE(o->speedlab->caption(), QString("Current Speed =   4"));
    QCOMPARE(disk.savesDone(), 0);   // still held

    // Release the held saves, then save with O.K. Posting the events lets anything queued back to
    // this thread run before the checks.
    disk.openGate();
    o->btnokplayer_Click();
    QCoreApplication::sendPostedEvents();
    QVERIFY(m.boxes.isEmpty());
    QVERIFY(w.optionsWindow == nullptr);
    // The disk ends with the in-play bank 6250 and the speed chosen while the save was held.
    QCOMPARE(disk.values.value("darirarura/player1/bank"), QString("6250"));
    QCOMPARE(disk.values.value("darirarura/player1/reelspeed"), QString("8"));
}

void TestOptions::statistics_data()
{
    QTest::addColumn<QStringList>("record");   // key=value pairs of slot 1
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    const QStringList played{"games=3", "wager=75", "total=60"};
    // The return is total won over total wagered, as a percent: 60 / 75 gives 80.
    QTest::newRow("return 80") << played << "lblreturned" << "Returned To Player     % 80";
    // 59 / 75 is 78.67, shown as 78.
    QTest::newRow("return rounds down") << QStringList{"games=3", "wager=75", "total=59"} << "lblreturned"
                                        << "Returned To Player     % 78";
    // Winning/Losing is the bank less the amount invested: 4985 - 5000 = -15.
    QTest::newRow("winning/losing") << QStringList{"games=3", "wager=75", "bank=4985", "amountinvested=5000"}
                                    << "lblwinlose" << "Winning/Losing -15";
    // The jackpot bank is also taken off: 100000 - 5000 - 90000 = 5000.
    QTest::newRow("jackpots count as outside money")
        << QStringList{"games=1", "wager=5", "bank=100000", "amountinvested=5000", "jackpotbank=90000"} << "lblwinlose"
        << "Winning/Losing 5000";
    // Large figures are shown as bare digits, with no group separators.
    QTest::newRow("plain digits") << QStringList{"games=1234567", "wager=98765432"} << "lblwager"
                                  << "Total Wagered           98765432";
    QTest::newRow("games") << played << "lblgames" << "Games Played            3";
    QTest::newRow("total won") << played << "lbltotalwon" << "Total Won                   60";
    QTest::newRow("invested") << QStringList{"games=1", "wager=1", "amountinvested=5350"} << "lblinvested"
                              << "Total Invested             5350";
    QTest::newRow("free spins") << QStringList{"games=1", "wager=1", "howmanyspins=4"} << "lblfreespins"
                                << "Freespins Won            4";
    QTest::newRow("grand") << QStringList{"games=1", "wager=1", "grandwon=2"} << "lblgrandwon"
                           << "Grand Jackpots Won     2";
    QTest::newRow("minor") << QStringList{"games=1", "wager=1", "minorwon=7"} << "lblminorwon"
                           << "Minor Jackpots Won     7";
    QTest::newRow("name upper-cased") << QStringList{"games=1", "wager=1", "currentplayer=Kim"} << "lblcurrentplayer"
                                      << "Current Player    KIM";
    // With no games played, every label shows only its header.
    QTest::newRow("no game: headers only") << QStringList{"amountinvested=5000"} << "lblinvested"
                                           << "Total Invested      ";
    // With nothing wagered, the return label keeps its header and no percent.
    QTest::newRow("no wager: return header alone") << QStringList{"games=3"} << "lblreturned"
                                                   << "Returned To Player     ";
    // An invested amount of 2147483647 plus a jackpot bank of 1 passes the int32 maximum, and the
    // label is then left empty.
    QTest::newRow("overflow: winning/losing left empty")
        << QStringList{"games=1", "wager=1", "amountinvested=2147483647", "jackpotbank=1"} << "lblwinlose" << "";
}

void TestOptions::statistics()
{
    QFETCH(QStringList, record);
    QFETCH(QString, label);
    QFETCH(QString, caption);
    Machine m;
    for (const QString& kv : record)
        m.store(kv.section('=', 0, 0), kv.section('=', 1));
    m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    auto* l = qobject_cast<tk::Label*>(o->control(label));
    QVERIFY(l);
    QCOMPARE(l->caption(), caption);
}

void TestOptions::storedOptionsSelectButtons_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("selected");   // empty: none of its group
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("speedlab");
    // Speeds 1, 2, 4, 8 and 10 select setspeed(0) to setspeed(4). A stored 3 matches none of them,
    // so no button is selected and the speed label stays empty.
    QTest::newRow("speed 4") << "reelspeed" << "4" << "setspeed(2)" << "setspeed" << "Current Speed =   3";
    QTest::newRow("speed 10") << "reelspeed" << "10" << "setspeed(4)" << "setspeed" << "Current Speed =   5";
    QTest::newRow("speed 3: none") << "reelspeed" << "3" << "" << "setspeed" << "";
    // machinepay values 4, 3 and 2 select Amtpayout(0), (1) and (2).
    QTest::newRow("loose") << "machinepay" << "3" << "Amtpayout(1)" << "Amtpayout" << "Current Speed =   1";
    QTest::newRow("dream") << "machinepay" << "2" << "Amtpayout(2)" << "Amtpayout" << "Current Speed =   1";
    QTest::newRow("sounds on") << "soundonoff" << "-1" << "sounds(1)" << "sounds" << "Current Speed =   1";
    // Only -1 selects sounds(1); a stored 1 selects neither sounds button.
    QTest::newRow("sounds 1: none") << "soundonoff" << "1" << "" << "sounds" << "Current Speed =   1";
    QTest::newRow("counter on") << "winroll" << "1" << "wincounter(1)" << "wincounter" << "Current Speed =   1";
    // winroll 1 selects the on button, and a stored 5 selects the off button.
    QTest::newRow("counter 5: off") << "winroll" << "5" << "wincounter(2)" << "wincounter" << "Current Speed =   1";
}

void TestOptions::storedOptionsSelectButtons()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, selected);
    QFETCH(QString, group);
    QFETCH(QString, speedlab);
    Machine m;
    m.store(key, value);
    m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    // setspeed and Amtpayout are indexed from 0; sounds and wincounter are indexed from 1.
    // setspeed runs to 4, the others to 2.
    const int lo = group == "setspeed" || group == "Amtpayout" ? 0 : 1;
    const int hi = group == "setspeed" ? 4 : group == "Amtpayout" ? 2 : 2;
    for (int i = lo; i <= hi; ++i) {
        const QString name = QStringLiteral("%1(%2)").arg(group).arg(i);
        auto* b = qobject_cast<tk::OptionButton*>(o->control(name));
        QVERIFY(b);
        // Exactly the named button is selected; an empty name means none of the group is selected.
        QCOMPARE(b->value(), name == selected);
    }
    QCOMPARE(o->speedlab->caption(), speedlab);
}

void TestOptions::optionClicks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("value");
    QTest::newRow("speed 1") << "setspeed(0)" << "reelspeed" << 1;
    QTest::newRow("speed 2") << "setspeed(1)" << "reelspeed" << 2;
    QTest::newRow("speed 3") << "setspeed(2)" << "reelspeed" << 4;
    QTest::newRow("speed 4") << "setspeed(3)" << "reelspeed" << 8;
    QTest::newRow("speed 5") << "setspeed(4)" << "reelspeed" << 10;
    QTest::newRow("realistic") << "Amtpayout(0)" << "machinepay" << 4;
    QTest::newRow("loose") << "Amtpayout(1)" << "machinepay" << 3;
    QTest::newRow("dream") << "Amtpayout(2)" << "machinepay" << 2;
    QTest::newRow("sounds on") << "sounds(1)" << "soundonoff" << -1;
    QTest::newRow("sounds off") << "sounds(2)" << "soundonoff" << 0;
    QTest::newRow("counter on") << "wincounter(1)" << "winroll" << 1;
    QTest::newRow("counter off") << "wincounter(2)" << "winroll" << 0;
}

void TestOptions::optionClicks()
{
    QFETCH(QString, button);
    QFETCH(QString, variable);
    QFETCH(int, value);
    Machine m;
    // These stored values differ from every row's target except sounds on, which is handled after
    // the opening.
    m.store("reelspeed", "2");
    m.store("machinepay", "3");
    m.store("soundonoff", "-1");
    m.store("winroll", "1");
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    if (variable == "soundonoff" && value == -1)
        o->sounds(2)->setValue(true);   // start from the other value
    // The write count is taken before the click, so the last check can show the click stored
    // nothing.
    const int writes = m.doubles.settings.writes.size();
    auto* b = qobject_cast<tk::OptionButton*>(o->control(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->value());
    const int16_t actual = variable == "reelspeed" ? w.reelspeed
        : variable == "machinepay"                 ? w.machinepay
        : variable == "soundonoff"                 ? w.soundonoff
                                                   : w.winroll;
    QCOMPARE(int(actual), value);
    if (button.startsWith("setspeed"))
        QCOMPARE(o->speedlab->caption(), QString("Current Speed =   %1").arg(button.mid(9, 1).toInt() + 1));
    QCOMPARE(m.doubles.settings.writes.size(), writes);   // a click stores nothing
}

// Only the selected counter button carries a caption. Selecting on and then off leaves winroll at
// 0.
void TestOptions::winCounterCaptions()
{
    Machine m;
    m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    o->wincounter(1)->setValue(true);
    QCOMPARE(o->wincounter(1)->caption(), QString(" ON"));
    QCOMPARE(o->wincounter(2)->caption(), QString());
    QVERIFY(!o->wincounter(2)->value());
    o->wincounter(2)->setValue(true);
    QCOMPARE(o->wincounter(2)->caption(), QString(" OFF"));
    QCOMPARE(o->wincounter(1)->caption(), QString());
    QCOMPARE(m.w->winroll, int16_t(0));
}

// Switching sounds off and back on calls the sound double not at all, and soundonoff ends at -1.
void TestOptions::soundsClickPlaysAndStopsNothing()
{
    Machine m;
    m.store("soundonoff", "-1");
    m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    const int calls = m.doubles.sound.calls.size();
    o->sounds(2)->setValue(true);
    o->sounds(1)->setValue(true);
    QCOMPARE(m.doubles.sound.calls.size(), calls);
    QCOMPARE(m.w->soundonoff, int16_t(-1));
}

// O.K. saves slot 1's record with the name last, then the record again without the name. It then
// restores the main window, hides its flashers and deletes the options window.
void TestOptions::okWritesNameThenRecordWithoutName()
{
    Machine m;
    m.store("currentplayer", "Kim");
    auto& w = m.start();
    // Show all fifteen flashers, so the check after O.K. shows it hid them.
    for (int i = 1; i <= 15; ++i)
        w.flasher(i)->show();
    auto* o = openOptions(m);
    QVERIFY(o);
    // The guard turns null once the window is deleted.
    QPointer<windows::vantrosoptions> guard(o);
    o->player1->setText("typed");
    // 0 is none of the speed values. After O.K., both the saved record and the main window hold 1,
    // the value of the selected speed button.
    w.reelspeed = 0;
    const int from = m.doubles.settings.writes.size();
    o->btnokplayer_Click();
    QCOMPARE(writtenKeys(m, from), recordKeys(1, kNameLast) + recordKeys(1, -1));
    // Text typed into the box but not entered does not become the player's name.
    QCOMPARE(stored(m, "currentplayer"), QString("Kim"));
    QCOMPARE(stored(m, "reelspeed"), QString("1"));
    QCOMPARE(w.reelspeed, int16_t(1));
    QVERIFY(w.isEnabled());
    QVERIFY(!w.doublebutton->isEnabled());
    for (int i = 1; i <= 15; ++i)
        QVERIFY(w.flasher(i)->isHidden());
    QVERIFY(w.optionsWindow == nullptr);
    // Deliver the deferred delete, so the guard can show the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

// The close box saves the record without the name key and drops the typed text; the in-memory name
// stays as it was.
void TestOptions::closeBoxWritesWithoutNameAndDropsTypedText()
{
    Machine m;
    m.store("currentplayer", "Kim");
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    o->player1->setText("Nobody");
    w.doublebutton->setEnabled(true);
    // Remove the stored name, so that any write of the name key would show up in the check.
    m.doubles.settings.values.remove(platform::MemorySettings::path("darirarura", "player1", "currentplayer"));
    const int from = m.doubles.settings.writes.size();
    QVERIFY(o->close());
    QCOMPARE(writtenKeys(m, from), recordKeys(1, -1));
    QCOMPARE(stored(m, "currentplayer"), QString());   // the name key is not touched
    QVERIFY(w.isEnabled());
    QVERIFY(!w.doublebutton->isEnabled());
    QVERIFY(w.optionsWindow == nullptr);
    QCOMPARE(w.currentplayer, QString("Kim"));
}

// Option clicks only change memory, and closing stores every changed option.
void TestOptions::closeStoresChangedOptions()
{
    Machine m;
    auto& w = m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    o->Amtpayout(2)->setValue(true);
    o->setspeed(3)->setValue(true);
    o->wincounter(1)->setValue(true);
    o->sounds(1)->setValue(true);
    QCOMPARE(stored(m, "machinepay"), QString("4"));   // nothing stored at the click
    o->close();
    QCOMPARE(stored(m, "machinepay"), QString("2"));
    QCOMPARE(stored(m, "reelspeed"), QString("8"));
    QCOMPARE(stored(m, "winroll"), QString("1"));
    QCOMPARE(stored(m, "soundonoff"), QString("-1"));
    QCOMPARE(w.machinepay, int16_t(2));
}

void TestOptions::largeScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("switches");
    // Every size except exactly 800 x 600 is switched to 800 x 600.
    QTest::newRow("1024 x 768") << QSize(1024, 768) << true;
    QTest::newRow("1024 x 600") << QSize(1024, 600) << true;
    QTest::newRow("800 x 768") << QSize(800, 768) << true;
    QTest::newRow("800 x 600") << QSize(800, 600) << false;
}

void TestOptions::largeScreen()
{
    QFETCH(QSize, screen);
    QFETCH(bool, switches);
    // The screen-size hook makes the window see this row's screen size.
    windows::vantrosoptions::screenSize = [screen] { return screen; };
    Machine m;
    auto& w = m.start();
    // Move the main window off the origin, so the move to (0, 0) after a switch can be seen.
    w.moveTwips(1500, 1500);
    const QPoint before = w.pos();
    auto* o = openOptions(m);
    QVERIFY(o);
    const int from = m.doubles.settings.writes.size();
    // Setting the command button's value to 1 runs its click.
    o->cmdlargescreen->setValue(1);
    if (switches) {
        // The display double records one change, to 800 x 600.
        QCOMPARE(m.doubles.display.changes, (QList<QPair<int, int>>{{800, 600}}));
        QVERIFY(m.boxes.isEmpty());
        QCOMPARE(w.pos(), QPoint(0, 0));
    } else {
        QVERIFY(m.doubles.display.changes.isEmpty());
        QCOMPARE(m.boxes.size(), 1);
        // On a screen already at 800 x 600, an information box reports it and the main window
        // stays where it was.
        QCOMPARE(m.boxes[0].prompt, QString("Already 800 X 600 resolution !!\r"));
        QCOMPARE(m.boxes[0].style, int(tk::vbInformation));
        QCOMPARE(m.boxes[0].title, QString("Slots_dezeriv"));
        QCOMPARE(w.pos(), before);
    }
    // Either way the window closes and the slot is saved.
    QVERIFY(w.optionsWindow == nullptr);
    QVERIFY(w.isEnabled());
    // The save when the window closes writes slot 1's record without the name key.
    QCOMPARE(writtenKeys(m, from), recordKeys(1, -1));
}

void TestOptions::originalSize_data()
{
    QTest::addColumn<bool>("switchedBefore");
    QTest::newRow("after a switch") << true;
    QTest::newRow("no switch made") << false;
}

void TestOptions::originalSize()
{
    QFETCH(bool, switchedBefore);
    Machine m;
    auto& w = m.start();
    // Switch the display first, so there is a change for the button to restore.
    if (switchedBefore)
        m.doubles.display.change(800, 600);
    w.moveTwips(1500, 1500);
    auto* o = openOptions(m);
    QVERIFY(o);
    o->cmdorigonal->setValue(1);
    // A restore is made only when the display was switched, and either way the display ends
    // unswitched.
    QCOMPARE(m.doubles.display.restores, switchedBefore ? 1 : 0);
    QVERIFY(!m.doubles.display.switched());
    // In both cases the main window is moved to (0, 0).
    QCOMPARE(w.pos(), QPoint(0, 0));
    QVERIFY(m.boxes.isEmpty());
    QVERIFY(w.optionsWindow == nullptr);
    QVERIFY(w.isEnabled());
}

SLOTS_TEST_MAIN(TestOptions)
#include "test_options.moc"

namespace {

// Pixels a caption keeps clear of a border and of the next control.
constexpr int kClear = 2;

// The text a control shows, and a way to set it.
QString textOf(QWidget* c)
{
    if (auto* l = qobject_cast<tk::Label*>(c))
        return l->caption();
    if (auto* o = qobject_cast<tk::OptionButton*>(c))
        return o->caption();
    if (auto* b = qobject_cast<tk::CommandButton*>(c))
        return b->caption();
    if (auto* f = qobject_cast<tk::Frame*>(c))
        return f->caption();
    // The player name box's plain text counts as the control's text.
    if (auto* n = qobject_cast<QPlainTextEdit*>(c))
        return n->toPlainText();
    // Any other widget yields an empty text and is skipped by the fit test.
    return QString();
}

void setTextOf(QWidget* c, const QString& t)
{
    // Tried in the same order as textOf; any other widget is left untouched.
    if (auto* l = qobject_cast<tk::Label*>(c))
        l->setCaption(t);
    else if (auto* o = qobject_cast<tk::OptionButton*>(c))
        o->setCaption(t);
    else if (auto* b = qobject_cast<tk::CommandButton*>(c))
        b->setCaption(t);
    else if (auto* f = qobject_cast<tk::Frame*>(c))
        f->setCaption(t);
    else if (auto* n = qobject_cast<QPlainTextEdit*>(c))
        n->setPlainText(t);
}

// The ink of a text: where the window with the text differs from the
// window without it, leaving out the face colour a frame's caption lays
// under its letters; the boxes of the runs of columns with ink, left to
// right (a text's letters or words).
QList<QRect> differing(const QImage& with, const QImage& without, QRgb face)
{
    QList<QRect> runs;
    bool inRun = false;
    // The images are scanned column by column. Adjacent inked columns merge into one rect, and a
    // clear column ends the run.
    for (int x = 0; x < with.width(); ++x) {
        QRect column;
        for (int y = 0; y < with.height(); ++y)
            if (with.pixel(x, y) != without.pixel(x, y) && with.pixel(x, y) != face)
                column |= QRect(x, y, 1, 1);
        if (column.isEmpty())
            inRun = false;
        else if (inRun)
            runs.last() |= column;
        else
            runs << column;
        // For example, ink in columns 3 to 5 and in column 8, with 6 and 7 clear, gives two rects.
        inRun = !column.isEmpty();
    }
    return runs;
}

} // namespace

void TestOptions::captionsKeepClearOfBordersAndNeighbours_data()
{
    QTest::addColumn<QString>("players");
    QTest::newRow("first opening") << "";
    // Names are comma-separated for slots 1 onward, and an empty entry leaves that slot vacant.
    QTest::newRow("named players with statistics") << "Maximilianus,,Ann,Wolfgang W.";
    // Six twelve-letter names, one for each slot.
    QTest::newRow("widest names") << "WWWWWWWWWWWW,MMMMMMMMMMMM,WWWWWWWWWWWW,MMMMMMMMMMMM,WWWWWWWWWWWW,MMMMMMMMMMMM";
}

// Whatever the opening shows, every text of the options window stands at
// least two pixels clear of its own border, of the lines of the frames that
// hold it and of every other control: on the window as grabbed, the pixels a
// text sets (found by grabbing the window with the text and without it) lie
// that far inside its border and its frames, and that far from any other
// control.
void TestOptions::captionsKeepClearOfBordersAndNeighbours()
{
    QFETCH(QString, players);
    Machine m;
    // Splitting an empty string gives one empty entry, so the first-opening row stores no name.
    const QStringList names = players.split(QLatin1Char(','));
    for (int slot = 1; slot <= names.size(); ++slot)
        if (!names[slot - 1].isEmpty())
            m.store("currentplayer", names[slot - 1], "darirarura", QStringLiteral("player%1").arg(slot));
    // Named rows also store the widest figures: the int32 maximum and minimum, and -32768 for the
    // counts, so every statistics caption is at its longest.
    if (!players.isEmpty()) {
        const QString most = QString::number(std::numeric_limits<int32_t>::max());
        for (const char* key : {"games", "total", "bank"})
            m.store(key, most);
        m.store("wager", "1");
        m.store("amountinvested", QString::number(std::numeric_limits<int32_t>::min()));
        for (const char* key : {"howmanyspins", "grandwon", "majorwon", "minorwon"})
            m.store(key, "-32768");
    }
    m.start();
    auto* o = openOptions(m);
    QVERIFY(o);
    QWidget* window = o->client();
    // Grabs are converted to RGB32, so pixel comparisons are made in one format.
    auto grab = [window] { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Maps a rect in a widget's own coordinates into the client window's coordinates.
    auto inWindow = [window](const QWidget* w, const QRect& r) { return QRect(w->mapTo(window, r.topLeft()), r.size()); };
    auto span = [](const QRect& r) {
        return QStringLiteral("%1,%2..%3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    };
    // The reference image every text is compared against.
    const QImage shown = grab();
    QStringList crowded;
    int checked = 0;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        const QString text = textOf(c);
        // Hidden controls and blank texts put no ink on the window, so they are skipped.
        if (c->isHidden() || text.trimmed().isEmpty())
            continue;
        // Blank the text, grab the window, diff the two grabs and restore the text. The comparison
        // after restoring shows the window is drawn as it was.
        setTextOf(c, QString());
        const QList<QRect> inked = differing(shown, grab(), window->palette().color(QPalette::Window).rgb());
        setTextOf(c, text);
        QCOMPARE(grab(), shown);
        // A text that sets no pixel fails, naming the control.
        QVERIFY2(!inked.isEmpty(), qPrintable(c->objectName()));
        ++checked;
        // the box a text may ink: inside its own border, and inside the lines
        // of the frames that hold it (a frame's own caption stands on its top
        // line, between its sides)
        QRect room = inWindow(c, c->rect());
        // A bordered QFrame other than a tk::Frame keeps its text inside its border width plus
        // kClear.
        if (auto* f = qobject_cast<QFrame*>(c); f && f->frameWidth() > 0 && !qobject_cast<tk::Frame*>(c)) {
            const int b = f->frameWidth() + kClear;
            room &= inWindow(c, c->rect()).adjusted(b, b, -b, -b);
        }
        // Every visible tk::Frame holding the control narrows the room to 2 pixels of line plus
        // kClear from its sides and bottom. The top limit sits below half the frame's font height
        // plus the line and kClear; for the frame's own caption, the top limit is the frame's top
        // edge.
        for (const auto* frame : window->findChildren<tk::Frame*>()) {
            const QRect box = inWindow(frame, frame->rect());
            if (frame->isHidden() || (frame != c && !box.contains(inWindow(c, c->rect()))))
                continue;
            // With a font height of 16, a held control's text must start at least 8 + 2 + 2 = 12
            // pixels below the frame's top.
            const int top = frame == c ? box.top() : box.top() + QFontMetrics(frame->font()).height() / 2 + 2 + kClear;
            room &= QRect(QPoint(box.left() + 2 + kClear, top), QPoint(box.right() - 2 - kClear, box.bottom() - 2 - kClear));
        }
        for (const QRect& ink : inked) {
            const QString what = c->objectName() + QStringLiteral(" \"%1\" inked at %2").arg(text, span(ink));
            if (!room.contains(ink))
                crowded << what + QStringLiteral(" outside %1").arg(span(room));
            // clear of every other control: one that holds it, or lies
            // behind the whole of it, is a frame round it; one it holds is
            // part of it
            for (QWidget* other : window->findChildren<QWidget*>()) {
                // Skipped are the control itself, hidden or unnamed widgets, widgets it holds or
                // that hold it, and any widget covering the whole control.
                if (other == c || other->isHidden() || other->isAncestorOf(c) || c->isAncestorOf(other)
                    || other->objectName().isEmpty() || inWindow(other, other->rect()).contains(inWindow(c, c->rect())))
                    continue;
                const QRect there = inWindow(other, other->rect());
                // The ink, grown by kClear on every side, must not touch another control.
                if (there.intersects(ink.adjusted(-kClear, -kClear, kClear, kClear)))
                    crowded << what + QStringLiteral(" beside %1 at %2").arg(other->objectName(), span(there));
            }
        }
    }
    // At least thirty texts must be checked, so the test cannot pass by skipping controls.
    QVERIFY(checked >= 30);
    QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join(QStringLiteral("\n"))));
}
