// The win counter: its steps, the end of a count, the option that shows the
// win at once, the free-spin tick and the count after a collected series.
#include <QtTest>

#include "common/machine.h"
#include "common/playsupport.h"
#include "common/testmain.h"
#include "toolkit/checked.h"

using cabinet::dezeriv;

namespace {

// A paid win as the settlement hands it over: the credit already holds it,
// the meters show the credit after the bet.
void paidWin(dezeriv& w, int32_t win, int32_t bankAfter, int16_t winroll = 1)
{
    w.freespinmode = 0;
    w.winroll = winroll;
    w.lastwin = win;
    w.bank = bankAfter;
    w.wincounted = 0;
    w.countstep = 1;
    w.PANELBANK->setCaption("before");
    w.Lblcredit->setCaption("before");
    w.Timerwincounter->setEnabled(true);
}

// Ticks until the counter switches itself off; the captions of LABWIN while
// it counted.
QStringList runCount(dezeriv& w, int limit = 200)
{
    QStringList shown;
    for (int i = 0; i < limit && w.Timerwincounter->isEnabled(); ++i) {
        w.Timerwincounter->tick();
        shown << w.LABWIN->caption();
    }
    return shown;
}

} // namespace

class WinCounterTest : public QObject {
    Q_OBJECT
    // One window for all cases: each case sets every value the counter reads.
    testsupport::Machine m;
    dezeriv* window = nullptr;

private slots:
    void initTestCase() { window = &m.start(); }
    void init()
    {
        window->Timerwincounter->setEnabled(false);
        window->Timerrespin->setEnabled(false);
        for (tk::Label* l : {window->LABWIN, window->lblwin, window->PANELBANK, window->Lblcredit, window->Lblcurrentwin})
            l->setCaption(QString());
    }
    void stepTable_data();
    void stepTable();
    void countUpShowsWinThenCredit();
    void ticksToEnd_data();
    void ticksToEnd();
    void counterOffShowsAtOnce();
    void freeSpinTickShowsSeriesTotal_data();
    void freeSpinTickShowsSeriesTotal();
    void countAfterCollectedSeriesEndsAtOnce_data();
    void countAfterCollectedSeriesEndsAtOnce();
    void freeSpinTickAfterTheExitStartsNoTimer_data();
    void freeSpinTickAfterTheExitStartsNoTimer();
};

// The step chosen for the amount counted after a tick's addition; both
// bounds of each band belong to it.
void WinCounterTest::stepTable_data()
{
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("step");
    const QList<QPair<int, int>> rows{
        {0, 0},     {1, 10},    {100, 10},  {101, 20},  {120, 20},   {121, 30},   {150, 30},
        {151, 40},  {200, 40},  {201, 50},  {300, 50},  {301, 80},   {450, 80},   {451, 60},
        {600, 60},  {601, 100}, {700, 100}, {701, 150}, {1000, 150}, {1001, 200}, {1500, 200},
        {1501, 500}, {90000, 500},
    };
    for (auto [counted, step] : rows)
        QTest::newRow(qPrintable(QString::number(counted))) << counted << step;
}

void WinCounterTest::stepTable()
{
    QFETCH(int, counted);
    QFETCH(int, step);
    dezeriv& w = *window;
    paidWin(w, 100000, 5000);
    w.wincounted = counted - 1;

    w.Timerwincounter->tick();

    QCOMPARE(int(w.wincounted), counted);
    QCOMPARE(int(w.countstep), step);
    QCOMPARE(w.LABWIN->caption(), QString::number(counted));
    QVERIFY(w.Timerwincounter->isEnabled());
}

void WinCounterTest::countUpShowsWinThenCredit()
{
    dezeriv& w = *window;
    paidWin(w, 250, 1225);

    const QStringList shown = runCount(w);

    QCOMPARE(shown, QString("1 11 21 31 41 51 61 71 81 91 101 121 151 191 231 250").split(' '));
    QCOMPARE(w.lblwin->caption(), QString("$ 2.5"));
    QCOMPARE(w.PANELBANK->caption(), QString("1225"));
    QCOMPARE(w.Lblcredit->caption(), QString("$ 12.25"));
    QVERIFY(!w.Timerwincounter->isEnabled());
    QCOMPARE(int(w.wincounted), 0);
    QCOMPARE(int(w.countstep), 50);   // the step of the overshooting 281
}

void WinCounterTest::ticksToEnd_data()
{
    QTest::addColumn<int>("win");
    QTest::addColumn<int>("ticks");
    QTest::newRow("1 cent") << 1 << 1;
    QTest::newRow("2 cents") << 2 << 2;
    QTest::newRow("11 cents") << 11 << 2;
    QTest::newRow("12 cents") << 12 << 3;
    QTest::newRow("1000 cents") << 1000 << 24;
    QTest::newRow("5000 cents") << 5000 << 34;
}

void WinCounterTest::ticksToEnd()
{
    QFETCH(int, win);
    QFETCH(int, ticks);
    dezeriv& w = *window;
    paidWin(w, win, 3000);

    const QStringList shown = runCount(w);

    QCOMPARE(shown.size(), ticks);
    QCOMPARE(shown.last(), QString::number(win));
    // The credit meters wait for the end of the count.
    QCOMPARE(w.PANELBANK->caption(), QString("3000"));
    QVERIFY(!w.Timerwincounter->isEnabled());
}

void WinCounterTest::counterOffShowsAtOnce()
{
    dezeriv& w = *window;
    paidWin(w, 4321, 9999, 0);

    w.Timerwincounter->tick();

    QVERIFY(!w.Timerwincounter->isEnabled());
    QCOMPARE(w.LABWIN->caption(), QString("4321"));
    QCOMPARE(w.lblwin->caption(), QString("$ 43.21"));
    QCOMPARE(w.PANELBANK->caption(), QString("9999"));
    QCOMPARE(w.Lblcredit->caption(), QString("$ 99.99"));
    QCOMPARE(int(w.wincounted), 0);
}

void WinCounterTest::freeSpinTickShowsSeriesTotal_data()
{
    QTest::addColumn<int>("spinWin");
    QTest::addColumn<int>("winroll");
    QTest::newRow("won, counter on") << 350 << 1;
    QTest::newRow("won, counter off") << 350 << 0;
    QTest::newRow("no win") << 0 << 1;
}

void WinCounterTest::freeSpinTickShowsSeriesTotal()
{
    QFETCH(int, spinWin);
    QFETCH(int, winroll);
    dezeriv& w = *window;
    w.freespinmode = tk::True;
    w.winroll = winroll;
    w.freespinwin = 1700;
    w.lastwin = spinWin;
    w.bank = 800;
    w.countstep = 1;
    w.wincounted = 5;
    w.PANELBANK->setCaption("800");
    w.takewin->setEnabled(true);
    w.Timerwincounter->setEnabled(true);

    w.Timerwincounter->tick();

    QVERIFY(!w.Timerwincounter->isEnabled());
    QCOMPARE(w.LABWIN->caption(), QString("1700"));
    QCOMPARE(w.lblwin->caption(), QString("$ 17"));
    QCOMPARE(w.Lblcurrentwin->caption(), QString::number(spinWin));
    QCOMPARE(w.PANELBANK->caption(), QString("800"));
    QCOMPARE(int(w.wincounted), 0);
    QCOMPARE(int(w.countstep), 0);
    QVERIFY(!w.takewin->isEnabled());
    QVERIFY(w.Timerrespin->isEnabled());
}

// Under autoplay the settlement presses the take-win button at the end of a
// series and then starts the counter: the take-win has paid the total into
// the credit, shown it on the win meters and cleared the step. The counter
// must end at once and leave the collected total shown.
void WinCounterTest::countAfterCollectedSeriesEndsAtOnce_data()
{
    QTest::addColumn<int>("lastSpinWin");
    QTest::addColumn<int>("winroll");
    QTest::newRow("last spin won, counter on") << 40 << 1;
    QTest::newRow("last spin won, counter off") << 40 << 0;
    QTest::newRow("last spin lost") << 0 << 1;
}

void WinCounterTest::countAfterCollectedSeriesEndsAtOnce()
{
    QFETCH(int, lastSpinWin);
    QFETCH(int, winroll);
    dezeriv& w = *window;
    w.winroll = winroll;
    w.freespinmode = 0;
    w.lastwin = lastSpinWin;
    w.wincounted = 0;
    w.countstep = 0;
    w.bank = 6234;
    w.LABWIN->setCaption("1234");
    w.lblwin->setCaption("$ 12.34");
    w.Timerwincounter->setEnabled(true);

    w.Timerwincounter->tick();

    QVERIFY(!w.Timerwincounter->isEnabled());
    QCOMPARE(w.LABWIN->caption(), QString("1234"));
    QCOMPARE(w.lblwin->caption(), QString("$ 12.34"));
    QCOMPARE(w.PANELBANK->caption(), QString("6234"));
    QCOMPARE(w.Lblcredit->caption(), QString("$ 62.34"));
    QCOMPARE(int(w.wincounted), 0);
    QVERIFY(!w.Timerrespin->isEnabled());
}

// The exit routine runs at one of the free-spin tick's two yields: it credits
// the series total and stops every timer, and the tick then starts none.
void WinCounterTest::freeSpinTickAfterTheExitStartsNoTimer_data()
{
    QTest::addColumn<int>("yield");
    QTest::newRow("first yield") << 1;
    QTest::newRow("second yield") << 2;
}

void WinCounterTest::freeSpinTickAfterTheExitStartsNoTimer()
{
    QFETCH(int, yield);
    testsupport::Machine own;
    dezeriv& w = own.start();
    testsupport::silenceTimers(w);
    w.freespinmode = tk::True;
    w.freespinsawarded = 11;
    w.freespinsplayed = 4;
    w.freespinwin = 1700;
    w.lastwin = 350;
    w.bank = 800;
    w.Timerwincounter->setEnabled(true);
    testsupport::YieldHook hook(yield, [&w] { w.xit_Click(); });

    w.Timerwincounter_Timer();

    QVERIFY(hook.acted);
    QVERIFY(w.exiting());
    QCOMPARE(w.bank, 800 + 1700);
    for (tk::Timer* t : w.timers())
        QVERIFY2(!t->isEnabled(), qPrintable(w.timers().key(t)));
}

SLOTS_TEST_MAIN(WinCounterTest)
#include "test_wincounter.moc"
