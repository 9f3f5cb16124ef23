// One whole free-spin series played by the machine's own timers as the test
// clock lets time pass: a paid spin with three scatters, ten free spins
// started by the re-spin timer, the completion and the take-win click.
#include "common/machine.h"
#include "common/testmain.h"
#include "reels/evaluate.h"
#include "toolkit/checked.h"

#include <QTest>
#include <array>

using testsupport::Machine;

namespace {

using Stops = std::array<int16_t, 5>;

const Stops scatter3{10, 7, 1, 1, 1};        // three scatters
const Stops worked{17, 1, 4, 21, 4};         // five lines of emblem2
const Stops loser{13, 4, 7, 1, 1};           // nothing
const Stops twoScatters{12, 9, 17, 13, 10};  // two scatters, no line
const Stops wwwkk{3, 1, 10, 3, 2};           // reels 1 to 3 wild

constexpr int16_t kFlip = 2;

// Picks of one draw in the order they are made: reels 1 and 2, the coin
// flip, reels 3, 4 and 5, then the payout draw (1: the win stands).
void pushDraw(Machine& m, const Stops& s)
{
    m.doubles.random.push({s[0], s[1], kFlip, s[2], s[3], s[4], 1});
}

int32_t winOf(const Stops& s, bool freespin)
{
    return reels::evaluate(s, 25, 1, kFlip, freespin).lastwin;
}

bool shown(const QWidget* c) { return !c->isHidden(); }

// The sounds from the award on, in order, with their flags.
QStringList seriesSounds(const Machine& m)
{
    QStringList out;
    for (const auto& c : m.doubles.sound.calls)
        if (!out.isEmpty() || c.name == "sndfreespins")
            out << QString("%1/%2").arg(c.name).arg(c.flags);
    return out;
}

} // namespace

class TestFreeSpinSeries : public QObject {
    Q_OBJECT
private slots:
    void seriesRunsOnItsTimersAndIsCollected();
};

void TestFreeSpinSeries::seriesRunsOnItsTimersAndIsCollected()
{
    Machine m;
    m.store("bank", "100000");
    m.store("soundonoff", "-1");
    auto& w = m.start();
    QCOMPARE(w.linesplayed, int16_t(25));
    QCOMPARE(w.coinsperline, int16_t(1));
    const int16_t awardsBefore = w.howmanyspins;

    const QList<Stops> freeSpins{worked, loser, twoScatters, loser, wwwkk,
                                 loser,  loser, worked,      twoScatters, loser};
    pushDraw(m, scatter3);
    for (const Stops& s : freeSpins)
        pushDraw(m, s);
    const int32_t startWin = winOf(scatter3, false);
    int32_t expectedTotal = startWin;
    for (const Stops& s : freeSpins)
        expectedTotal += winOf(s, true);
    QVERIFY(startWin > 0);
    QCOMPARE(winOf(worked, true), 250);
    QCOMPARE(winOf(twoScatters, true), 25);
    QCOMPARE(winOf(wwwkk, true), 11970);
    QCOMPARE(winOf(loser, true), 0);
    QCOMPARE(expectedTotal, startWin + 2 * 250 + 2 * 25 + 11970);

    // Each press of the play button, as the re-spin timer makes it: the
    // spins-left number it has just written and the spins played so far.
    QStringList leftAtPress;
    QList<int> playedAtPress;
    QList<qint64> timeOfPress;
    const auto click = w.play(1)->onClick;
    w.play(1)->onClick = [&] {
        if (w.freespinmode == tk::True) {
            leftAtPress << w.spinsleft->caption();
            playedAtPress << w.freespinsplayed;
            timeOfPress << m.doubles.clock.now();
        }
        click();
    };

    // The paid spin: the player presses the 1-coin picture.
    w.pplay_MouseDown(1, 1, 0, 0, 0);
    QCOMPARE(w.freespinmode, tk::True);
    QCOMPARE(w.freespinsawarded, int16_t(11));
    QCOMPARE(w.freespinsplayed, int16_t(1));
    QCOMPARE(w.freespinwin, startWin);
    QCOMPARE(w.bank, 100000 - 25);   // the bet is taken, the win waits
    QCOMPARE(w.howmanyspins, int16_t(awardsBefore + 1));
    QVERIFY(!shown(w.panfreespin));
    QVERIFY(w.Timerrespin->isEnabled());

    // From here on only the timers play, as time passes: a tenth of a
    // second at a time, for at most ten minutes.
    platform::TestClock& clock = m.doubles.clock;
    const qint64 awarded = clock.now();
    while (!shown(w.takewin) && clock.now() - awarded < 600000)
        clock.advance(100);
    QVERIFY(shown(w.takewin));
    clock.advance(60000);   // nothing more happens on its own

    // Ten free spins, each started by the re-spin timer with the count of
    // the spins left after it.
    QCOMPARE(leftAtPress, QString("9 8 7 6 5 4 3 2 1 0").split(' '));
    QCOMPARE(playedAtPress, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Each after the machine's rest of 2.5 s since the spin before settled.
    for (int i = 1; i < timeOfPress.size(); ++i)
        QVERIFY2(timeOfPress[i] - timeOfPress[i - 1] > 2500, qPrintable(QString::number(i)));
    QVERIFY(m.doubles.random.script.empty());
    QCOMPARE(m.doubles.random.asked.size(), 7 * 11);

    // Completed, the total waiting for the take-win button.
    QCOMPARE(w.freespinmode, tk::False);
    QCOMPARE(w.freespinsawarded, int16_t(11));
    QCOMPARE(w.freespinsplayed, int16_t(11));
    QCOMPARE(w.freespinwin, expectedTotal);
    QCOMPARE(w.bank, 100000 - 25);
    QCOMPARE(w.LABWIN->caption(), QString::number(expectedTotal));
    QCOMPARE(w.lblwin->caption(), cabinet::dezeriv::money(expectedTotal));
    QCOMPARE(w.Lblcurrentwin->caption(), QString::number(winOf(freeSpins.last(), true)));
    QVERIFY(w.takewin->isEnabled());
    QVERIFY(shown(w.freespinscompleted1));
    QVERIFY(!shown(w.ctrlfreesleft1));
    QVERIFY(!shown(w.spinsleft));
    QVERIFY(!shown(w.ctlfrees1));
    QVERIFY(!shown(w.panfreespin));
    QVERIFY(!w.Timerrespin->isEnabled());
    QVERIFY(!w.tmrfrees->isEnabled());
    QVERIFY(!w.Timerwincounter->isEnabled());
    QVERIFY(w.btnoptions->isEnabled());

    // The player collects.
    QTest::mouseClick(w.takewin, Qt::LeftButton);

    QCOMPARE(w.bank, 100000 - 25 + expectedTotal);
    QCOMPARE(w.PANELBANK->caption(), QString::number(w.bank));
    QCOMPARE(w.Lblcredit->caption(), cabinet::dezeriv::money(w.bank));
    QCOMPARE(w.LABWIN->caption(), QString::number(expectedTotal));
    QCOMPARE(w.lblwin->caption(), cabinet::dezeriv::money(expectedTotal));
    QCOMPARE(w.freespinstake, expectedTotal);
    QCOMPARE(w.freespinwin, 0);
    QCOMPARE(w.freespinsawarded, int16_t(0));
    QCOMPARE(w.freespinsplayed, int16_t(0));
    QVERIFY(!shown(w.takewin));
    QVERIFY(!shown(w.freespinscompleted1));
    QVERIFY(shown(w.panfreespin));
    QVERIFY(w.play(1)->isEnabled());
    QVERIFY(w.doublebutton->isEnabled());
    QCOMPARE(w.KeyPreview, true);

    // Two banner sounds and the looped music at the award; the free spins
    // play nothing; the prize at the completion, the collection sound at the
    // click.
    QCOMPARE(seriesSounds(m), (QStringList{"sndfreespins/7", "sndfreespins/7", "sndfreespinmusic/15",
                                           "sndprize/7", "sndwin150/7"}));
}

SLOTS_TEST_MAIN(TestFreeSpinSeries)
#include "test_freespinseries.moc"
