// The free-spin series on the main window: the scatter animation, the banner
// blink, the re-spin pacing and the collection of the series total.
#include "common/machine.h"
#include "common/testmain.h"
#include "toolkit/checked.h"

#include <QTest>
#include <limits>

using testsupport::Machine;

namespace {

bool shown(const QWidget* c) { return !c->isHidden(); }

// Replaces the six play buttons' clicks by a recorder of the pressed index
// and of the state at the moment of the press.
struct PlayRecorder {
    QList<int> presses;
    QList<int> tickcountAtPress;
    explicit PlayRecorder(cabinet::dezeriv& w)
    {
        for (int i = 1; i <= 6; ++i)
            w.play(i)->onClick = [this, &w, i] {
                presses << i;
                tickcountAtPress << w.tickcount;
            };
    }
};

// The state the settlement leaves when it completes a series: the series
// flag off, both counts equal, the total waiting, the control panel hidden,
// the this-win meters up, every play control disabled.
void completeSeries(cabinet::dezeriv& w, int16_t autoplay)
{
    w.autoplaymode = autoplay;
    w.freespinmode = tk::False;
    w.freespinsawarded = 11;
    w.freespinsplayed = 11;
    w.freespinwin = 1234;
    w.freespinstake = 0;
    w.lastwin = 40;
    w.keycount = 1;
    w.wincounted = 77;
    w.countstep = 5;
    w.tickcount = 9;
    w.KeyPreview = false;
    w.panfreespin->hide();
    w.LABLASTBET->hide();
    w.lbllast->hide();
    w.LABTHISWIN->show();
    w.Lblcurrentwin->show();
    w.spinsleft->show();
    w.ctrlfreesleft1->hide();
    w.freespinscompleted1->show();
    for (int i = 1; i <= 6; ++i) {
        w.play(i)->setEnabled(false);
        w.pplay(i)->setEnabled(false);
    }
    for (int i = 1; i <= 5; ++i)
        w.payline(i)->setEnabled(false);
    w.notes->setEnabled(false);
    w.coinsin->setEnabled(false);
    w.doublebutton->setEnabled(false);
    w.autoplayon->setEnabled(false);
    w.autoplayoff->setEnabled(false);
    w.btnoptions->setEnabled(true);
    w.tmrautospin->setEnabled(autoplay > 0);
    w.takewin->setEnabled(autoplay == 0);
    w.takewin->setVisible(autoplay == 0);
}

// The window's client area as the player sees it.
QImage clientGrab(cabinet::dezeriv& w)
{
    return w.client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one colour channel between two pixels.
int channelStep(QRgb a, QRgb b)
{
    return qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b)));
}

// The rows, inside the control's place, where the window shows something
// else with the control than without it: the control's art as seen.
std::pair<int, int> inkRowsOf(cabinet::dezeriv& w, QWidget* c)
{
    const QRect place = c->geometry();
    c->show();
    const QImage with = clientGrab(w);
    c->hide();
    const QImage bare = clientGrab(w);
    int first = -1, last = -1;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            if (channelStep(with.pixel(x, y), bare.pixel(x, y)) > 24) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

class TestFreeSpins : public QObject {
    Q_OBJECT
private slots:
    void scatterFramesOnScatterCellsOnly();
    void bannerBlinksThenShowsSpinsLeft_data();
    void bannerBlinksThenShowsSpinsLeft();
    void respinWaitsForTheRestingPause_data();
    void respinWaitsForTheRestingPause();
    void respinPressesPlayOfTheBet_data();
    void respinPressesPlayOfTheBet();
    void respinStartsNoSpinInsideARunningSpinOrAfterExit();
    void takewinCollectsAndRestoresThePlayScreen_data();
    void takewinCollectsAndRestoresThePlayScreen();
    void takewinKeepsATotalThatDoesNotFitTheCredit();
    void countStandsOnAPlaqueOnlyWhileItShows_data();
    void countStandsOnAPlaqueOnlyWhileItShows();
    void bannersShareTheMiddleOfTakeWin_data();
    void bannersShareTheMiddleOfTakeWin();
};

void TestFreeSpins::scatterFramesOnScatterCellsOnly()
{
    Machine m;
    auto& w = m.start();
    QVERIFY(!w.ImageList1(1).isNull());
    QVERIFY(w.ImageList1(1).cacheKey() != w.ImageList1(2).cacheKey());

    // Scatters on reels 1, 3 and 5. Reels 2 and 4 hold cells of their
    // neighbours, which are not their own: those reels are left alone.
    w.scattercell = {0, 2, 3, 9, 15, 13};
    const QList<int> animated{2, 9, 13};
    const qint64 blank = w.flasher(1)->picture().cacheKey();
    w.Timerscatters->setEnabled(true);

    // Frames run 1..17 and start again at 1.
    for (int tick = 1; tick <= 19; ++tick) {
        w.Timerscatters->tick();
        const int frame = tick <= 17 ? tick : tick - 17;
        QCOMPARE(w.symbolframe, frame);
        for (int k = 1; k <= 15; ++k) {
            if (animated.contains(k)) {
                QVERIFY(shown(w.flasher(k)));
                QCOMPARE(w.flasher(k)->picture().cacheKey(), w.ImageList1(frame).cacheKey());
            } else {
                QVERIFY2(!shown(w.flasher(k)), qPrintable(QString("cell %1").arg(k)));
                QCOMPARE(w.flasher(k)->picture().cacheKey(), blank);
            }
        }
    }
    QVERIFY(w.Timerscatters->isEnabled());   // it never stops itself

    // The counter is shared with the bell show: it goes on from wherever
    // that left it, and still wraps after 17.
    w.symbolframe = 16;
    w.Timerscatters->tick();
    QCOMPARE(w.symbolframe, 17);
    w.Timerscatters->tick();
    QCOMPARE(w.symbolframe, 1);
    QCOMPARE(w.flasher(13)->picture().cacheKey(), w.ImageList1(1).cacheKey());
}

void TestFreeSpins::bannerBlinksThenShowsSpinsLeft_data()
{
    QTest::addColumn<int>("awarded");
    QTest::addColumn<int>("played");
    QTest::addColumn<QString>("left");
    QTest::newRow("3 scatters") << 11 << 1 << "10";
    QTest::newRow("5 scatters") << 21 << 1 << "20";
    QTest::newRow("retrigger on the fifth free spin") << 22 << 6 << "16";
}

void TestFreeSpins::bannerBlinksThenShowsSpinsLeft()
{
    QFETCH(int, awarded);
    QFETCH(int, played);
    QFETCH(QString, left);
    Machine m;
    auto& w = m.start();
    w.freespinsawarded = static_cast<int16_t>(awarded);
    w.freespinsplayed = static_cast<int16_t>(played);
    w.spinsleft->setCaption("99");

    // Two runs: the second blink (a retrigger) starts again from tick 1.
    for (int run = 1; run <= 2; ++run) {
        w.ctlfrees1->show();   // the settlement leaves it shown after the slide-in
        w.ctrlfreesleft1->hide();
        w.spinsleft->hide();
        w.tmrfrees->setEnabled(true);
        const QList<int> on{2, 3, 6, 7, 10, 11, 14, 15, 18, 19};
        for (int tick = 1; tick <= 19; ++tick) {
            w.tmrfrees->tick();
            QVERIFY2(shown(w.ctlfrees1) == on.contains(tick), qPrintable(QString("tick %1").arg(tick)));
            QVERIFY(w.tmrfrees->isEnabled());
            QVERIFY(!shown(w.ctrlfreesleft1));
            QVERIFY(!shown(w.spinsleft));
        }
        w.tmrfrees->tick();
        QVERIFY(!w.tmrfrees->isEnabled());
        QVERIFY(!shown(w.ctlfrees1));
        QVERIFY(shown(w.ctrlfreesleft1));
        QVERIFY(shown(w.spinsleft));
        QCOMPARE(w.spinsleft->caption(), left);
        QCOMPARE(w.bannerticks, int16_t(0));
        QCOMPARE(w.bannerphase, int16_t(0));
    }
}

void TestFreeSpins::respinWaitsForTheRestingPause_data()
{
    QTest::addColumn<int>("tickcount");
    QTest::addColumn<bool>("presses");
    QTest::newRow("just after a settlement") << 0 << false;
    QTest::newRow("one tick short") << 24 << false;
    QTest::newRow("2.5 s") << 25 << true;
    QTest::newRow("later") << 40 << true;
}

void TestFreeSpins::respinWaitsForTheRestingPause()
{
    QFETCH(int, tickcount);
    QFETCH(bool, presses);
    Machine m;
    auto& w = m.start();
    PlayRecorder rec(w);
    w.freespinmode = tk::True;
    w.coinsperline = 1;
    w.freespinsawarded = 11;
    w.freespinsplayed = 3;
    w.spinsleft->setCaption("8");
    w.Lblcurrentwin->setCaption("55");
    w.KeyPreview = true;
    w.tickcount = static_cast<int16_t>(tickcount);
    w.Timerrespin->setEnabled(true);

    w.Timerrespin->tick();

    if (presses) {
        QCOMPARE(rec.presses, QList<int>{1});
        QCOMPARE(rec.tickcountAtPress, QList<int>{0});
        QCOMPARE(w.spinsleft->caption(), QString("7"));
        QCOMPARE(w.Lblcurrentwin->caption(), QString());
        QCOMPARE(w.KeyPreview, false);
    } else {
        QVERIFY(rec.presses.isEmpty());
        QCOMPARE(w.tickcount, int16_t(tickcount));
        QCOMPARE(w.spinsleft->caption(), QString("8"));
        QCOMPARE(w.Lblcurrentwin->caption(), QString("55"));
        QCOMPARE(w.KeyPreview, true);
    }
    QVERIFY(w.Timerrespin->isEnabled());   // it never stops itself
}

void TestFreeSpins::respinPressesPlayOfTheBet_data()
{
    QTest::addColumn<int>("coinsperline");
    QTest::addColumn<int>("button");   // 0: none
    QTest::newRow("1 coin") << 1 << 1;
    QTest::newRow("2 coins") << 2 << 2;
    QTest::newRow("3 coins") << 3 << 3;
    QTest::newRow("5 coins") << 5 << 4;
    QTest::newRow("10 coins") << 10 << 5;
    QTest::newRow("20 coins") << 20 << 6;
    QTest::newRow("not a bet size") << 4 << 0;
    QTest::newRow("none") << 0 << 0;
}

void TestFreeSpins::respinPressesPlayOfTheBet()
{
    QFETCH(int, coinsperline);
    QFETCH(int, button);
    Machine m;
    auto& w = m.start();
    PlayRecorder rec(w);
    w.freespinmode = tk::True;
    w.coinsperline = static_cast<int16_t>(coinsperline);
    w.freespinsawarded = 16;
    w.freespinsplayed = 15;
    w.tickcount = 25;

    w.Timerrespin->tick();

    QCOMPARE(rec.presses, button ? QList<int>{button} : QList<int>{});
    // The rest of the step runs with or without a press.
    QCOMPARE(w.tickcount, int16_t(0));
    QCOMPARE(w.spinsleft->caption(), QString("0"));
    QCOMPARE(w.KeyPreview, false);
}

void TestFreeSpins::respinStartsNoSpinInsideARunningSpinOrAfterExit()
{
    Machine m;
    auto& w = m.start();
    PlayRecorder rec(w);
    w.freespinmode = tk::True;
    w.coinsperline = 1;
    w.freespinsawarded = 11;
    w.freespinsplayed = 3;

    // Inside a spin that has not settled yet: the tick waits.
    w.spinning = true;
    w.tickcount = 30;
    w.Timerrespin->tick();
    QVERIFY(rec.presses.isEmpty());
    QCOMPARE(w.tickcount, int16_t(30));
    w.spinning = false;

    // The window is closed during the tick's yield: after the exit routine
    // has written the record, no spin follows.
    QMetaObject::invokeMethod(&w, [&w] { w.quitgame(); }, Qt::QueuedConnection);
    w.Timerrespin->tick();
    QVERIFY(w.exiting());
    QVERIFY(rec.presses.isEmpty());
    QCOMPARE(w.tickcount, int16_t(30));
}

void TestFreeSpins::takewinCollectsAndRestoresThePlayScreen_data()
{
    QTest::addColumn<int>("autoplay");
    QTest::addColumn<int>("sounds");
    QTest::newRow("autoplay off, sounds on") << 0 << -1;
    QTest::newRow("autoplay on, sounds off") << 10 << 0;
}

void TestFreeSpins::takewinCollectsAndRestoresThePlayScreen()
{
    QFETCH(int, autoplay);
    QFETCH(int, sounds);
    Machine m;
    m.store("bank", "5000");
    auto& w = m.start();
    w.soundonoff = static_cast<int16_t>(sounds);
    completeSeries(w, static_cast<int16_t>(autoplay));
    m.doubles.sound.calls.clear();

    w.takewin->setValue(1);   // the player's click, or the settlement's press

    if (sounds == -1) {
        QCOMPARE(m.sounds(), QStringList{"sndwin150"});
        QCOMPARE(m.doubles.sound.calls.last().flags, 7);
    } else {
        QVERIFY(m.sounds().isEmpty());
    }

    // Money: the total is in the credit and becomes the next gamble's stake.
    QCOMPARE(w.bank, 6234);
    QCOMPARE(w.freespinstake, 1234);
    QCOMPARE(w.freespinwin, 0);
    QCOMPARE(w.PANELBANK->caption(), QString("6234"));
    QCOMPARE(w.Lblcredit->caption(), QString("$ 62.34"));
    QCOMPARE(w.LABWIN->caption(), QString("1234"));
    QCOMPARE(w.lblwin->caption(), QString("$ 12.34"));

    // No series any more.
    QCOMPARE(w.freespinmode, int16_t(0));
    QCOMPARE(w.freespinsawarded, int16_t(0));
    QCOMPARE(w.freespinsplayed, int16_t(0));
    QCOMPARE(w.keycount, int16_t(0));
    QCOMPARE(w.wincounted, 0);
    QCOMPARE(w.countstep, int16_t(0));
    QCOMPARE(w.tickcount, int16_t(0));

    // The play screen is back.
    QVERIFY(!shown(w.spinsleft));
    QVERIFY(!shown(w.freespinscompleted1));
    QVERIFY(shown(w.panfreespin));
    QVERIFY(shown(w.autoplayoff));
    QVERIFY(shown(w.LABLASTBET));
    QVERIFY(shown(w.lbllast));
    QVERIFY(!shown(w.LABTHISWIN));
    QVERIFY(!shown(w.Lblcurrentwin));
    for (int i = 1; i <= 6; ++i) {
        QVERIFY(w.play(i)->isEnabled());
        QVERIFY(w.pplay(i)->isEnabled());
    }
    for (int i = 1; i <= 5; ++i)
        QVERIFY(w.payline(i)->isEnabled());
    QVERIFY(w.notes->isEnabled());
    QVERIFY(w.coinsin->isEnabled());
    QVERIFY(shown(w.coinsin));
    QVERIFY(!w.takewin->isEnabled());
    QVERIFY(!shown(w.takewin));

    if (autoplay) {
        QVERIFY(!w.btnoptions->isEnabled());
        QVERIFY(w.autoplayoff->isEnabled());
        QVERIFY(!shown(w.autoplayon));
        QVERIFY(w.tmrautospin->isEnabled());   // autoplay goes on
        QVERIFY(!w.doublebutton->isEnabled());  // no gamble under autoplay
        QCOMPARE(w.KeyPreview, false);
    } else {
        QVERIFY(w.btnoptions->isEnabled());
        QVERIFY(w.autoplayon->isEnabled());
        QVERIFY(!w.autoplayoff->isEnabled());
        QVERIFY(!w.tmrautospin->isEnabled());
        QVERIFY(w.doublebutton->isEnabled());
        QVERIFY(shown(w.doublebutton));
        QCOMPARE(w.KeyPreview, true);
    }
}

void TestFreeSpins::takewinKeepsATotalThatDoesNotFitTheCredit()
{
    Machine m;
    auto& w = m.start();
    completeSeries(w, 0);
    const int32_t full = std::numeric_limits<int32_t>::max() - 1000;
    w.bank = full;

    w.takewin->setValue(1);

    // The credit does not wrap, and the total is neither lost nor staked.
    QCOMPARE(w.bank, full);
    QCOMPARE(w.freespinwin, 1234);
    QCOMPARE(w.freespinstake, 0);
    QVERIFY(!w.doublebutton->isEnabled());
    QCOMPARE(w.PANELBANK->caption(), QString::number(full));
    QCOMPARE(w.LABWIN->caption(), QString("1234"));
    QCOMPARE(w.lblwin->caption(), QString("$ 12.34"));
    // The series stays completed and uncollected; the game goes on.
    QCOMPARE(w.freespinmode, int16_t(0));
    QCOMPARE(w.freespinsawarded, int16_t(11));
    QCOMPARE(w.freespinsplayed, int16_t(11));
    QVERIFY(shown(w.panfreespin));
    QVERIFY(!shown(w.takewin));
    QVERIFY(w.play(1)->isEnabled());

    // The exit routine credits the waiting total once it fits.
    w.bank = 5000;
    w.quitgame();
    QCOMPARE(w.bank, 6234);
    QCOMPARE(m.doubles.settings.values.value(platform::MemorySettings::path("darirarura", "player1", "bank")),
             QString("6234"));
}

void TestFreeSpins::countStandsOnAPlaqueOnlyWhileItShows_data()
{
    QTest::addColumn<QString>("count");
    QTest::newRow("one digit") << "7";
    QTest::newRow("two digits") << "10";
    QTest::newRow("three digits") << "115";
}

void TestFreeSpins::countStandsOnAPlaqueOnlyWhileItShows()
{
    // The cabinet under the panel shows no frame for the count: the count
    // brings its plaque when it shows and takes it along when it hides, and
    // the plaque spans its digits with even margins, clear of the spins-left
    // banner beside it.
    Machine m;
    auto& w = m.start();
    QVERIFY(w.countplaque);
    QVERIFY(!shown(w.countplaque));
    QFETCH(QString, count);
    w.panfreespin->hide();
    w.ctrlfreesleft1->show();
    w.spinsleft->setCaption(count);
    QVERIFY(!shown(w.countplaque));
    w.spinsleft->show();
    QVERIFY(shown(w.countplaque));

    const QRectF ink = tk::captionLayout(w.spinsleft).ink.translated(w.spinsleft->pos());
    const QRect plaque = w.countplaque->geometry();
    QCOMPARE(w.countplaque->picture().size(), plaque.size());
    QVERIFY(QRectF(plaque).contains(ink));
    const qreal leftMargin = ink.left() - plaque.left(), rightMargin = plaque.right() + 1 - ink.right();
    const qreal topMargin = ink.top() - plaque.top(), bottomMargin = plaque.bottom() + 1 - ink.bottom();
    QVERIFY2(leftMargin >= 6 && qAbs(leftMargin - rightMargin) <= 1.5,
             qPrintable(QString("margins %1 and %2").arg(leftMargin).arg(rightMargin)));
    QVERIFY2(topMargin >= 6 && qAbs(topMargin - bottomMargin) <= 1.5,
             qPrintable(QString("margins %1 and %2").arg(topMargin).arg(bottomMargin)));
    QVERIFY(plaque.left() > w.ctrlfreesleft1->geometry().right());
    // beneath the count, which stays where the design puts it
    QCOMPARE(w.spinsleft->Left(), 9000);
    QCOMPARE(w.spinsleft->Top(), 7700);
    const QObjectList siblings = w.spinsleft->parentWidget()->children();
    QVERIFY(siblings.indexOf(w.countplaque) < siblings.indexOf(w.spinsleft));

    // the series completes (or the panel comes back): the count and its
    // plaque go together
    w.spinsleft->hide();
    QVERIFY(!shown(w.countplaque));
}

void TestFreeSpins::bannersShareTheMiddleOfTakeWin_data()
{
    QTest::addColumn<QString>("banner");
    QTest::newRow("Free Spins Awarded, where the slide leaves it") << "ctlfrees1";
    QTest::newRow("Free Spins Remaining") << "ctrlfreesleft1";
    QTest::newRow("Free Spins Completed") << "freespinscompleted1";
}

void TestFreeSpins::bannersShareTheMiddleOfTakeWin()
{
    // The three banners of a series take turns in the lower area's recess,
    // beside the TAKE WIN button at the end: each stands with its middle on
    // the button's, so none seems to jump from one to the next. Rows of the
    // window, on grabs with and without each picture.
    QFETCH(QString, banner);
    Machine m;
    m.store("bank", "100000");
    auto& w = m.start();
    w.show();
    auto* c = qobject_cast<tk::PictureBox*>(w.control(banner));
    QVERIFY(c);
    if (c == w.ctlfrees1) {
        // a paid spin with three scatters: the banner slides in and rests
        m.doubles.random.push({10, 7, 2, 1, 1, 1, 1});
        w.pplay_MouseDown(1, 1, 0, 0, 0);
        QCOMPARE(w.freespinmode, tk::True);
        QVERIFY(shown(w.ctlfrees1));
    }
    w.panfreespin->hide();
    const auto [takeTop, takeBottom] = inkRowsOf(w, w.takewin);
    const auto [top, bottom] = inkRowsOf(w, c);
    QVERIFY(takeTop >= 0 && top >= 0);
    const qreal middle = (top + bottom) / 2.0, takeMiddle = (takeTop + takeBottom) / 2.0;
    QVERIFY2(middle == takeMiddle, qPrintable(QStringLiteral("banner rows %1..%2, middle %3; TAKE WIN rows %4..%5, middle %6")
                                                  .arg(top).arg(bottom).arg(middle).arg(takeTop).arg(takeBottom).arg(takeMiddle)));
}

SLOTS_TEST_MAIN(TestFreeSpins)
#include "test_freespins.moc"
