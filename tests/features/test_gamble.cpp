// The gamble on the main window: opening the panel on a win, colour and suit
// bets on a scripted card, the history strip, the loss and its pause, the
// chicken-out, and the money of a stake at risk when the program exits.
#include "common/machine.h"
#include "common/playsupport.h"
#include "common/testmain.h"
#include "toolkit/checked.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <limits>

using testsupport::Machine;
using testsupport::YieldHook;
using testsupport::lockState;

namespace {

bool shown(const QWidget* c) { return !c->isHidden(); }

bool samePicture(const QPixmap& a, const QPixmap& b) { return a.cacheKey() == b.cacheKey(); }

const QString kLocked = QStringLiteral("EEEEEE dddddd ddddd dEE");
const QString kUnlocked = QStringLiteral("EEEEEE EEEEEE EEEEE EEE");

// A clock that records the pauses and runs an action at each, as an event
// arriving during the pause would.
class ActingClock : public platform::Clock {
public:
    void sleep(int ms) override
    {
        pauses << ms;
        if (action)
            action(ms);
    }
    QList<int> pauses;
    std::function<void(int ms)> action;
};

// Puts an acting clock in place for the life of the object.
struct ClockSwap {
    ActingClock clock;
    platform::Clock* previous;
    ClockSwap() : previous(tk::clock()) { tk::setClock(&clock); }
    ~ClockSwap() { tk::setClock(previous); }
};

// A window as a paid spin that won leaves it: the win in the credit, the
// presentation running, the play controls unlocked, the gamble offered.
cabinet::dezeriv& afterAWin(Machine& m, int32_t credit, int32_t win, bool sounds = true)
{
    m.store("soundonoff", sounds ? "-1" : "0");
    auto& w = m.start();
    w.bank = credit;
    w.lastwin = win;
    w.total = 5000;
    for (tk::Timer* t : {w.tmrlineflash, w.Timerscatters, w.Timer4, w.Timerwincounter})
        t->setEnabled(true);
    for (int k = 1; k <= 15; ++k)
        w.flasher(k)->show();
    for (int k = 1; k <= 6; ++k) {
        w.play(k)->setEnabled(true);
        w.pplay(k)->setEnabled(true);
    }
    for (int i = 1; i <= 5; ++i)
        w.payline(i)->setEnabled(true);
    w.coinsin->setEnabled(true);
    w.notes->setEnabled(true);
    w.autoplayon->setEnabled(true);
    w.doublebutton->setEnabled(true);
    w.KeyPreview = true;
    m.doubles.sound.calls.clear();
    m.doubles.clock.pauses.clear();
    return w;
}

cabinet::dezeriv& openOn(Machine& m, int32_t credit, int32_t win, bool sounds = true)
{
    auto& w = afterAWin(m, credit, win, sounds);
    w.doublebutton_MouseDown(1, 0, 0, 0);
    return w;
}

// Presses a bet button as the player would: "red", "black" or a suit name.
void pressBet(cabinet::dezeriv& w, const QString& bet)
{
    static const QStringList suits{"hearts", "clubs", "diamonds", "spades"};
    if (bet == "red")
        w.betred->setValue(1);
    else if (bet == "black")
        w.betblack->setValue(1);
    else
        w.suitbet(int(suits.indexOf(bet)) + 1)->setValue(1);
}

QList<int> revealPauses()
{
    QList<int> p;
    for (int i = 0; i < 15; ++i)
        p << 50;
    return p;
}

bool timersStopped(const cabinet::dezeriv& w)
{
    return !w.tmrlineflash->isEnabled() && !w.Timerscatters->isEnabled() && !w.Timer4->isEnabled()
        && !w.Timerwincounter->isEnabled();
}

bool cellsHidden(const cabinet::dezeriv& w)
{
    for (int k = 1; k <= 15; ++k)
        if (shown(w.flasher(k)))
            return false;
    return true;
}

} // namespace

class TestGamble : public QObject {
    Q_OBJECT
private slots:
    void openingTakesTheWinOfAPaidSpin();
    void openingShowsTheStake_data();
    void openingShowsTheStake();
    void openingStakesACollectedFreeSpinTotal();
    void chickenOutAfterACollectedSeries_data();
    void chickenOutAfterACollectedSeries();
    void betOutcome_data();
    void betOutcome();
    void lossClosesThePanelAfterItsPause();
    void chickenOutPaysTheStake_data();
    void chickenOutPaysTheStake();
    void historyStrip_data();
    void historyStrip();
    void withSoundsOffNothingPlays();
    void clicksDuringARevealAreIgnored();
    void overflowKeepsTheStake();
    void exitCreditsTheStakeAtRisk_data();
    void exitCreditsTheStakeAtRisk();
    void exitDuringARevealPaysTheCard_data();
    void exitDuringARevealPaysTheCard();
};

// ---- opening ------------------------------------------------------------------

void TestGamble::openingTakesTheWinOfAPaidSpin()
{
    Machine m;
    m.store("bank", "1000");
    m.store("soundonoff", "-1");
    auto& w = m.start();
    // Reels 1, 2, flip, reels 3, 4, 5, payout: two scatters in view pay.
    m.doubles.random.push({10, 7, 2, 2, 1, 1, 1});
    w.play_Click(1);
    const int32_t win = w.lastwin;
    QVERIFY(win > 0);
    QCOMPARE(w.bank, 1000 - 25 + win);
    QVERIFY(w.doublebutton->isEnabled());
    QVERIFY(w.tmrlineflash->isEnabled() && w.Timerscatters->isEnabled() && w.Timer4->isEnabled()
            && w.Timerwincounter->isEnabled());
    w.Timerscatters->tick();
    QVERIFY(!cellsHidden(w));

    // The press reaches the handler through the picture's wiring.
    w.doublebutton->onMouseDown(2, 0, 0, 0);

    QVERIFY(shown(w.pandouble));
    QCOMPARE(w.gamblestake, win);
    QCOMPARE(w.bank, 1000 - 25);
    QCOMPARE(w.PANELBANK->caption(), QStringLiteral("975"));
    QCOMPARE(w.Lblcredit->caption(), QStringLiteral("$ 9.75"));
    QVERIFY(timersStopped(w));
    QVERIFY(cellsHidden(w));
    QVERIFY(!w.doublebutton->isEnabled());
    // The clock tick, which goes on running, restarts none of them.
    w.tmrtick->tick();
    QVERIFY(timersStopped(w));
}

void TestGamble::openingShowsTheStake_data()
{
    QTest::addColumn<int>("credit");
    QTest::addColumn<int>("win");
    QTest::addColumn<QString>("risk");
    QTest::addColumn<QString>("colourWin");
    QTest::addColumn<QString>("suitWin");
    QTest::addColumn<QString>("lblwin");
    QTest::addColumn<QString>("panelbank");
    QTest::addColumn<QString>("lblcredit");
    QTest::newRow("win 50") << 1050 << 50 << "At Risk  50" << "Black/Red Win = 100" << "Suit Win = 200" << "$ 0.5"
                            << "1000" << "$ 10";
    QTest::newRow("win 1250") << 5000 << 1250 << "At Risk  1250" << "Black/Red Win = 2500" << "Suit Win = 5000"
                              << "$ 12.5" << "3750" << "$ 37.5";
    QTest::newRow("whole credit") << 1200 << 1200 << "At Risk  1200" << "Black/Red Win = 2400"
                                  << "Suit Win = 4800" << "$ 12" << "0" << "$ 0";
    QTest::newRow("stake 0") << 700 << 0 << "At Risk  0" << "Black/Red Win = 0" << "Suit Win = 0" << "$ 0" << "700"
                             << "$ 7";
}

void TestGamble::openingShowsTheStake()
{
    QFETCH(int, credit);
    QFETCH(int, win);
    Machine m;
    auto& w = afterAWin(m, credit, win);
    w.betred->setEnabled(false);
    w.betblack->setEnabled(false);
    w.cancelbet->setEnabled(false);
    w.doublebutton_MouseDown(1, 0, 0, 0);

    QCOMPARE(w.gamblestake, win);
    QCOMPARE(w.bank, credit - win);
    QCOMPARE(w.freespinstake, 0);
    QTEST(w.risklab->caption(), "risk");
    QTEST(w.lblblackred->caption(), "colourWin");
    QTEST(w.lblsuit->caption(), "suitWin");
    QCOMPARE(w.LABWIN->caption(), QString::number(win));
    QTEST(w.lblwin->caption(), "lblwin");
    QTEST(w.PANELBANK->caption(), "panelbank");
    QTEST(w.Lblcredit->caption(), "lblcredit");

    QVERIFY(shown(w.pandouble));
    QVERIFY(shown(w.lblblackred) && shown(w.lblsuit));
    QVERIFY(!shown(w.gamblewin) && !shown(w.gamblelose));
    QVERIFY(samePicture(w.piccardholder->picture(), w.imagelistcards(5)));
    for (int k = 1; k <= 4; ++k)
        QVERIFY(samePicture(w.suitbet(k)->picture(), w.imagelistcards(5 + k)));
    QVERIFY(w.betred->isEnabled() && w.betblack->isEnabled() && w.cancelbet->isEnabled());
    QVERIFY(!w.doublebutton->isEnabled());
    QVERIFY(!shown(w.doublebutton));   // the pressed look
    QCOMPARE(lockState(w), kLocked);
    QVERIFY(timersStopped(w));
    QVERIFY(cellsHidden(w));
    QVERIFY(!w.KeyPreview);
    QCOMPARE(m.sounds(), QStringList{"sndclick"});

    // The button restorer shows the picture again but leaves it disabled, and
    // a second press while the panel is open takes nothing.
    w.tmrshowbuttons->tick();
    QVERIFY(shown(w.doublebutton));
    QVERIFY(!w.doublebutton->isEnabled());
    w.doublebutton_MouseDown(1, 0, 0, 0);
    QCOMPARE(w.bank, credit - win);
    QCOMPARE(w.gamblestake, win);
}

void TestGamble::openingStakesACollectedFreeSpinTotal()
{
    Machine m;
    auto& w = afterAWin(m, 1000, 20);
    w.doublebutton->setEnabled(false);
    w.freespinsawarded = 11;
    w.freespinsplayed = 11;
    w.freespinwin = 300;
    w.takewin_Click();
    QCOMPARE(w.bank, 1300);
    QVERIFY(w.doublebutton->isEnabled());

    w.doublebutton_MouseDown(1, 0, 0, 0);
    QCOMPARE(w.gamblestake, 300);
    QCOMPARE(w.freespinstake, 0);
    QCOMPARE(w.bank, 1000);
    QCOMPARE(w.risklab->caption(), QStringLiteral("At Risk  300"));

    w.cancelbet->setValue(1);
    QCOMPARE(w.bank, 1300);
    // The series' wins are in the total already: the stake came back as it
    // was taken, so the gamble added nothing.
    QCOMPARE(w.total, 5000);
}

void TestGamble::chickenOutAfterACollectedSeries_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("lastSpinWin");
    QTest::addColumn<QStringList>("bets");
    QTest::addColumn<QList<int>>("suits");
    QTest::addColumn<int>("stake");
    QTest::newRow("at once") << 625 << 250 << QStringList{} << QList<int>{} << 625;
    QTest::newRow("after a won colour bet") << 625 << 250 << QStringList{"red"} << QList<int>{1} << 1250;
    QTest::newRow("after a won suit bet") << 300 << 20 << QStringList{"spades"} << QList<int>{4} << 1200;
    QTest::newRow("last spin lost, at once") << 300 << 0 << QStringList{} << QList<int>{} << 300;
}

void TestGamble::chickenOutAfterACollectedSeries()
{
    QFETCH(int, series);
    QFETCH(int, lastSpinWin);
    QFETCH(QStringList, bets);
    QFETCH(QList<int>, suits);
    QFETCH(int, stake);

    // A completed series: the settlement has counted each spin's win in the
    // total won, so the total already holds the whole series.
    Machine m;
    auto& w = afterAWin(m, 1000, lastSpinWin);
    w.doublebutton->setEnabled(false);
    w.total = 5000 + series;
    w.freespinsawarded = 11;
    w.freespinsplayed = 11;
    w.freespinwin = series;
    w.takewin_Click();
    w.doublebutton_MouseDown(1, 0, 0, 0);
    QCOMPARE(w.gamblestake, series);
    for (int i = 0; i < bets.size(); ++i) {
        m.doubles.random.push({suits[i]});
        pressBet(w, bets[i]);
    }
    QCOMPARE(w.gamblestake, stake);

    w.cancelbet->setValue(1);

    QCOMPARE(w.bank, 1000 + stake);
    // What the player won over the series and the gamble, counted once.
    QCOMPARE(w.total, 5000 + stake);
}

// ---- bets ------------------------------------------------------------------------

void TestGamble::betOutcome_data()
{
    QTest::addColumn<QString>("bet");
    QTest::addColumn<int>("suit");
    QTest::addColumn<bool>("won");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<QString>("winSound");
    struct Bet { const char* name; QList<int> winning; int multiplier; const char* sound; };
    const QList<Bet> bets{
        {"red", {1, 3}, 2, "sndwin40"},    {"black", {2, 4}, 2, "sndtune"},
        {"hearts", {1}, 4, "sndtune"},     {"clubs", {2}, 4, "sndtune"},
        {"diamonds", {3}, 4, "sndwin200"}, {"spades", {4}, 4, "sndwin50"},
    };
    static const char* suitNames[] = {"", "hearts", "clubs", "diamonds", "spades"};
    for (const Bet& b : bets)
        for (int suit = 1; suit <= 4; ++suit)
            QTest::addRow("%s on %s", b.name, suitNames[suit])
                << QString(b.name) << suit << b.winning.contains(suit) << b.multiplier << QString(b.sound);
}

void TestGamble::betOutcome()
{
    QFETCH(QString, bet);
    QFETCH(int, suit);
    QFETCH(bool, won);
    QFETCH(int, multiplier);
    QFETCH(QString, winSound);
    Machine m;
    auto& w = openOn(m, 1150, 150);
    m.doubles.random.push({suit});
    m.doubles.random.asked.clear();
    pressBet(w, bet);

    QCOMPARE(m.doubles.random.asked, QList<int>{4});
    QVERIFY(samePicture(w.piccardholder->picture(), w.imagelistcards(suit)));
    QVERIFY(shown(w.historypic(1)));
    QVERIFY(samePicture(w.historypic(1)->picture(), w.imagelistcards(5 + suit)));
    QCOMPARE(w.bank, 1000);
    QCOMPARE(w.total, 5000);

    if (won) {
        const int stake = 150 * multiplier;
        QCOMPARE(w.gamblestake, stake);
        QCOMPARE(w.risklab->caption(), "At Risk  " + QString::number(stake));
        QCOMPARE(w.lblblackred->caption(), "Black/Red Win = " + QString::number(stake * 2));
        QCOMPARE(w.lblsuit->caption(), "Suit Win = " + QString::number(stake * 4));
        QCOMPARE(w.LABWIN->caption(), QStringLiteral("150"));   // the stake of the opening
        QCOMPARE(w.lblwin->caption(), QStringLiteral("$ 1.5"));
        QVERIFY(shown(w.pandouble));
        QVERIFY(shown(w.gamblewin) && !shown(w.gamblelose));
        QCOMPARE(w.gamblewin->Left(), 700);
        QCOMPARE(w.gamblewin->Top(), 4800);
        QVERIFY(w.betred->isEnabled() && w.betblack->isEnabled() && w.cancelbet->isEnabled());
        QCOMPARE(lockState(w), kLocked);
        QVERIFY(!w.KeyPreview);
        QCOMPARE(m.sounds(), (QStringList{"sndclick", "sndclick", winSound}));
        QCOMPARE(m.doubles.clock.pauses, revealPauses());
    } else {
        QCOMPARE(w.gamblestake, 0);
        QVERIFY(!shown(w.pandouble));
        QCOMPARE(w.risklab->caption(), QStringLiteral("    No Win  "));
        QVERIFY(!shown(w.lblblackred) && !shown(w.lblsuit));
        QCOMPARE(w.LABWIN->caption(), QStringLiteral("    No Win"));
        QCOMPARE(w.lblwin->caption(), QStringLiteral(" "));
        QCOMPARE(w.PANELBANK->caption(), QStringLiteral("1000"));
        QCOMPARE(w.Lblcredit->caption(), QStringLiteral("$ 10"));
        QVERIFY(shown(w.gamblelose) && !shown(w.gamblewin));
        QCOMPARE(w.gamblelose->Left(), 700);
        QCOMPARE(w.gamblelose->Top(), 4800);
        QVERIFY(!w.betred->isEnabled() && !w.betblack->isEnabled() && !w.cancelbet->isEnabled());
        for (int k = 1; k <= 4; ++k)
            QVERIFY(w.suitbet(k)->isEnabled());
        QVERIFY(!w.doublebutton->isEnabled());
        QCOMPARE(lockState(w), kUnlocked);
        QVERIFY(w.KeyPreview);
        QCOMPARE(m.sounds(), (QStringList{"sndclick", "sndclick", "sndgamblelose"}));
        QCOMPARE(m.doubles.clock.pauses, revealPauses() << 3000);
    }
    // Nothing of the gamble restarts the presentation.
    QVERIFY(timersStopped(w));
    QVERIFY(cellsHidden(w));
    // The card is kept as soon as it is decided, a stake won as in the credit.
    m.verifyKeptAsTheExitWrites();
}

void TestGamble::lossClosesThePanelAfterItsPause()
{
    Machine m;
    auto& w = openOn(m, 1150, 150);
    ClockSwap swap;
    struct Seen { bool panel, loseBanner, betsEnabled, cardIsFace, historyShown; QString risk, labwin, panelbank; };
    QList<Seen> seen;
    swap.clock.action = [&](int) {
        seen.append({shown(w.pandouble), shown(w.gamblelose), w.betred->isEnabled(),
                     samePicture(w.piccardholder->picture(), w.imagelistcards(2)), shown(w.historypic(1)),
                     w.risklab->caption(), w.LABWIN->caption(), w.PANELBANK->caption()});
    };
    m.doubles.random.push({2});
    w.betred->setValue(1);

    QCOMPARE(swap.clock.pauses, revealPauses() << 3000);
    // The suit stands in the history strip while the card is being turned.
    QVERIFY(!seen.first().cardIsFace);
    QVERIFY(seen.first().historyShown);
    QVERIFY(seen.first().panel);
    // During the pause the loss is shown on the panel, which is still open;
    // the meters change only when it closes.
    const Seen& pause = seen.last();
    QVERIFY(pause.panel);
    QVERIFY(pause.loseBanner);
    QVERIFY(!pause.betsEnabled);
    QVERIFY(pause.cardIsFace);
    QCOMPARE(pause.risk, QStringLiteral("    No Win  "));
    QCOMPARE(pause.labwin, QStringLiteral("150"));
    QCOMPARE(pause.panelbank, QStringLiteral("1000"));
    QVERIFY(!shown(w.pandouble));
    QCOMPARE(w.LABWIN->caption(), QStringLiteral("    No Win"));

    // A bet button left in the hidden panel takes no bet.
    m.doubles.random.asked.clear();
    w.suitbet(1)->setValue(1);
    QVERIFY(m.doubles.random.asked.isEmpty());
    QCOMPARE(w.bank, 1000);
}

// ---- chicken-out -------------------------------------------------------------------

void TestGamble::chickenOutPaysTheStake_data()
{
    QTest::addColumn<int>("credit");
    QTest::addColumn<int>("win");
    QTest::addColumn<QStringList>("bets");
    QTest::addColumn<QList<int>>("suits");
    QTest::addColumn<int>("stake");
    QTest::addColumn<QString>("lblwin");
    QTest::newRow("at once") << 1050 << 50 << QStringList{} << QList<int>{} << 50 << "$ 0.5";
    QTest::newRow("after two colour wins") << 1050 << 50 << QStringList{"red", "black"} << QList<int>{3, 4} << 200
                                           << "$ 2";
    QTest::newRow("after a suit win") << 1050 << 50 << QStringList{"diamonds"} << QList<int>{3} << 200 << "$ 2";
    QTest::newRow("stake 0") << 700 << 0 << QStringList{"red"} << QList<int>{1} << 0 << "$ 0";
}

void TestGamble::chickenOutPaysTheStake()
{
    QFETCH(int, credit);
    QFETCH(int, win);
    QFETCH(QStringList, bets);
    QFETCH(QList<int>, suits);
    QFETCH(int, stake);
    Machine m;
    auto& w = openOn(m, credit, win);
    for (int i = 0; i < bets.size(); ++i) {
        m.doubles.random.push({suits[i]});
        pressBet(w, bets[i]);
    }
    QCOMPARE(w.gamblestake, stake);
    QCOMPARE(w.bank, credit - win);
    m.doubles.sound.calls.clear();

    w.cancelbet->setValue(1);

    QVERIFY(!shown(w.pandouble));
    QCOMPARE(w.bank, credit - win + stake);
    QCOMPARE(w.total, 5000 + stake - win);
    QCOMPARE(w.gamblestake, 0);
    QCOMPARE(w.PANELBANK->caption(), QString::number(w.bank));
    QCOMPARE(w.Lblcredit->caption(), cabinet::dezeriv::money(w.bank));
    QCOMPARE(w.LABWIN->caption(), QString::number(stake));
    QTEST(w.lblwin->caption(), "lblwin");
    QCOMPARE(m.sounds(), QStringList{"sndwin50"});
    QVERIFY(!w.doublebutton->isEnabled());
    QCOMPARE(lockState(w), kUnlocked);
    QVERIFY(w.KeyPreview);
    QVERIFY(timersStopped(w));
    QVERIFY(cellsHidden(w));

    // Pressed again, the button in the hidden panel pays nothing more.
    w.cancelbet->setValue(1);
    QCOMPARE(w.bank, credit - win + stake);
    QCOMPARE(w.total, 5000 + stake - win);
    m.verifyKeptAsTheExitWrites();
}

// ---- history strip -------------------------------------------------------------------

void TestGamble::historyStrip_data()
{
    QTest::addColumn<int>("bets");
    QTest::addColumn<int>("draws");
    for (int n : {1, 4, 5, 6, 7, 9, 10, 11, 15, 16})
        QTest::addRow("%d bets", n) << n << (n <= 10 ? n : (n - 6) % 5 + 6);
}

void TestGamble::historyStrip()
{
    QFETCH(int, bets);
    QFETCH(int, draws);
    Machine m;
    auto& w = openOn(m, 1001, 1);
    // Every bet is a suit bet on the suit drawn, so the panel stays open.
    auto suitOf = [](int bet) { return (bet - 1) % 4 + 1; };
    for (int b = 1; b <= bets; ++b) {
        m.doubles.random.push({suitOf(b)});
        w.suitbet(suitOf(b))->setValue(1);
        QVERIFY(shown(w.pandouble));
    }
    QCOMPARE(int(w.gambledraws), draws);

    const int filled = std::min(bets, 5);
    for (int k = filled + 1; k <= 5; ++k)
        QVERIFY(!shown(w.historypic(k)));
    // Slot s (Left 360 + 600 (s - 1)) shows the s-th of the last five suits,
    // the newest at the right; from the sixth bet on the buttons rotate
    // through the slots.
    const int r = draws > 5 ? draws - 5 : 0;
    for (int s = 1; s <= filled; ++s) {
        const int button = (s + r - 1) % 5 + 1;
        tk::CommandButton* b = w.historypic(button);
        QVERIFY(shown(b));
        QCOMPARE(b->Left(), 360 + 600 * (s - 1));
        QCOMPARE(b->Top(), 3960);
        const int bet = bets <= 5 ? s : bets - 5 + s;
        QVERIFY2(samePicture(b->picture(), w.imagelistcards(5 + suitOf(bet))), qPrintable(QString("slot %1").arg(s)));
    }

    // The strip outlives the gamble: the next opening shows it as it was.
    w.cancelbet->setValue(1);
    w.lastwin = 1;
    w.doublebutton_MouseDown(1, 0, 0, 0);
    for (int k = 1; k <= filled; ++k)
        QVERIFY(shown(w.historypic(k)));
    QCOMPARE(int(w.gambledraws), draws);
}

// ---- sounds, re-entry, overflow -------------------------------------------------------

void TestGamble::withSoundsOffNothingPlays()
{
    Machine m;
    auto& w = openOn(m, 1050, 50, false);
    m.doubles.random.push({1, 2});
    w.betred->setValue(1);
    QCOMPARE(w.gamblestake, 100);
    w.cancelbet->setValue(1);
    QCOMPARE(w.bank, 1100);
    w.lastwin = 100;
    w.doublebutton_MouseDown(1, 0, 0, 0);
    w.betred->setValue(1);
    QVERIFY(!shown(w.pandouble));
    QCOMPARE(w.bank, 1000);
    QVERIFY(m.sounds().isEmpty());
}

void TestGamble::clicksDuringARevealAreIgnored()
{
    Machine m;
    auto& w = openOn(m, 1050, 50);
    ClockSwap swap;
    bool pressed = false;
    swap.clock.action = [&](int) {
        if (pressed)
            return;
        pressed = true;
        w.betblack->setValue(1);
        w.suitbet(2)->setValue(1);
        w.cancelbet->setValue(1);
    };
    m.doubles.random.push({1, 2, 2});
    m.doubles.random.asked.clear();
    w.betred->setValue(1);

    QVERIFY(pressed);
    QCOMPARE(m.doubles.random.asked.size(), 1);   // one card drawn
    QCOMPARE(int(w.gambledraws), 1);
    QCOMPARE(w.gamblestake, 100);
    QCOMPARE(w.bank, 1000);                       // the chicken-out did not pay
    QVERIFY(shown(w.pandouble));
    QVERIFY(!w.betting);

    // Once the card is shown the chicken-out pays the doubled stake.
    w.cancelbet->setValue(1);
    QCOMPARE(w.bank, 1100);
}

void TestGamble::overflowKeepsTheStake()
{
    constexpr int32_t big = 600'000'000;
    Machine m;
    auto& w = afterAWin(m, big, big);
    w.lblsuit->setCaption(QStringLiteral("earlier"));
    w.doublebutton_MouseDown(1, 0, 0, 0);
    QCOMPARE(w.bank, 0);
    QCOMPARE(w.gamblestake, big);
    QCOMPARE(w.lblblackred->caption(), QStringLiteral("Black/Red Win = 1200000000"));
    QCOMPARE(w.lblsuit->caption(), QStringLiteral("earlier"));   // four times does not fit

    // A won suit bet whose product does not fit keeps the stake as it was.
    m.doubles.random.push({1});
    w.suitbet(1)->setValue(1);
    QCOMPARE(w.gamblestake, big);
    QVERIFY(shown(w.pandouble));
    QCOMPARE(w.risklab->caption(), QStringLiteral("At Risk  600000000"));

    m.doubles.random.push({1});
    w.betred->setValue(1);
    QCOMPARE(w.gamblestake, 2 * big);

    // A credit that cannot take the stake keeps the gamble open with the stake.
    constexpr int32_t nearlyFull = 2'000'000'000;
    w.bank = nearlyFull;
    m.doubles.sound.calls.clear();
    w.cancelbet->setValue(1);
    QVERIFY(shown(w.pandouble));
    QCOMPARE(w.gamblestake, 2 * big);
    QCOMPARE(w.bank, nearlyFull);
    QVERIFY(m.sounds().isEmpty());

    w.bank = 100;
    w.cancelbet->setValue(1);
    QVERIFY(!shown(w.pandouble));
    QCOMPARE(w.bank, 2 * big + 100);
    QCOMPARE(w.total, 5000 + big);
}

// ---- exit --------------------------------------------------------------------------

void TestGamble::exitCreditsTheStakeAtRisk_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("bank");
    QTest::newRow("panel open") << "open" << 1050;
    QTest::newRow("panel open, main window hidden") << "hidden" << 1050;
    QTest::newRow("after a won bet") << "won" << 1100;
    QTest::newRow("during the reveal of a winning card") << "reveal" << 1100;
    QTest::newRow("during a lost bet's pause") << "loss pause" << 1000;
    QTest::newRow("after a lost bet") << "lost" << 1000;
    QTest::newRow("after the chicken-out") << "chicken-out" << 1050;
}

void TestGamble::exitCreditsTheStakeAtRisk()
{
    QFETCH(QString, when);
    QFETCH(int, bank);
    Machine m;
    auto& w = openOn(m, 1050, 50);
    ClockSwap swap;
    bool exited = false;
    auto exitAt = [&](int pauseMs) {
        swap.clock.action = [&, pauseMs](int ms) {
            if (ms == pauseMs && !exited) {
                exited = true;
                w.xit_Click();
            }
        };
    };

    if (when == "won") {
        m.doubles.random.push({1});
        w.betred->setValue(1);
    } else if (when == "reveal") {
        exitAt(50);
        m.doubles.random.push({1});
        w.betred->setValue(1);
    } else if (when == "loss pause") {
        exitAt(3000);
        m.doubles.random.push({2});
        w.betred->setValue(1);
    } else if (when == "lost") {
        m.doubles.random.push({2});
        w.betred->setValue(1);
    } else if (when == "chicken-out") {
        w.cancelbet->setValue(1);
    } else if (when == "hidden") {
        w.hide();   // a minimised or hidden window shows no panel either
    }
    if (!exited)
        w.xit_Click();

    QVERIFY(w.exiting());
    QCOMPARE(w.bank, bank);
    QCOMPARE(w.gamblestake, 0);
    QCOMPARE(m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", "bank")),
             QString::number(bank));
}

void TestGamble::exitDuringARevealPaysTheCard_data()
{
    QTest::addColumn<int>("yield");
    QTest::addColumn<int>("suit");
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("totalAdded");
    // A bet on red of a stake of 50: the card is drawn before it is turned.
    // The bet yields after each of the 15 reveal frames and after the face.
    for (int y = 1; y <= 16; ++y) {
        QTest::addRow("hearts, yield %d", y) << y << 1 << 1100 << 50;
        QTest::addRow("clubs, yield %d", y) << y << 2 << 1000 << 0;
    }
}

void TestGamble::exitDuringARevealPaysTheCard()
{
    QFETCH(int, yield);
    QFETCH(int, suit);
    QFETCH(int, bank);
    QFETCH(int, totalAdded);
    Machine m;
    auto& w = openOn(m, 1050, 50);
    m.doubles.random.push({suit});
    YieldHook hook(yield, [&w] { w.xit_Click(); });

    w.betred->setValue(1);

    QVERIFY(hook.acted);
    QVERIFY(w.exiting());
    QCOMPARE(hook.yields, yield);   // the bet went no further
    QCOMPARE(w.bank, bank);
    QCOMPARE(w.gamblestake, 0);
    QCOMPARE(w.total, 5000 + totalAdded);
    QCOMPARE(m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", "bank")),
             QString::number(bank));
    QCOMPARE(m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", "total")),
             QString::number(5000 + totalAdded));
}

SLOTS_TEST_MAIN(TestGamble)
#include "test_gamble.moc"
