// The reel animation: every placement of the five strips and every pause,
// per speed setting, the landings, the landing sounds and the credit shown
// while the reels run. A probe clock records the strips' Tops at each pause.
#include <QtTest>

#include "common/machine.h"
#include "common/testmain.h"

namespace {

// Records, at every pause, the pause asked for, whether it keeps the beat of
// the pauses before it, the Top of each strip and how many sound calls had
// been made.
class ProbeClock : public platform::Clock {
public:
    struct Step {
        int ms;
        std::array<int, 6> top;   // [reel 1..5]
        int sounds;
        bool paced;
    };
    cabinet::dezeriv* w = nullptr;
    platform::RecordingSound* sound = nullptr;
    QList<Step> steps;
    void sleep(int ms) override { record(ms, false); }
    void pace(int ms) override { record(ms, true); }
    void record(int ms, bool paced)
    {
        Step s{ms, {}, static_cast<int>(sound->calls.size()), paced};
        for (int r = 1; r <= 5; ++r)
            s.top[r] = w->reelstrip(r)->Top();
        steps.append(s);
    }
};

struct Row {
    int step, addend, passes;
};

// The motion as the machine is meant to make it, step by step, for rests
// rest[1..5]: returns the Tops of the five strips at each pause.
QList<std::array<int, 6>> expectedMotion(const std::array<int32_t, 6>& rest, const Row& row)
{
    QList<std::array<int, 6>> out;
    std::array<int, 6> top{};
    auto positions = [&](int ref) {
        QList<int> ps;
        for (int p = rest[ref] - 4050; p <= rest[ref]; p += row.step)
            ps << p;
        return ps;
    };
    for (int pass = 0; pass < 6; ++pass)
        for (int p : positions(1)) {
            for (int r = 1; r <= 5; ++r)
                top[r] = p;
            out << top;
        }
    const int own[6] = {0, 0, 600, 600, 0, 2980};
    for (int k = 2; k <= 5; ++k) {
        int landed = 0;   // placements of reel k - 1's landing so far
        for (int pass = 0; pass < row.passes; ++pass)
            for (int p : positions(k)) {
                if (landed < 30) {
                    ++landed;
                    top[k - 1] = rest[k - 1] + 600 - 20 * landed;
                }
                top[k] = p + own[k];
                for (int r = k + 1; r <= 5; ++r)
                    top[r] = p;
                out << top;
            }
    }
    for (int i = 0; i <= 30; ++i) {
        top[5] = rest[5] + 600 - 20 * i;
        out << top;
    }
    return out;
}

} // namespace

class TestAnimation : public QObject {
    Q_OBJECT

private slots:
    void placementsAndPauses_data();
    void placementsAndPauses();
    void landingSounds_data();
    void landingSounds();
    void soundsStartAsEachReelsPassesEnd();
    void creditShownWithTheBetTaken();
    void aSpinEndsAtItsStops();
};

void TestAnimation::placementsAndPauses_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("addend");
    QTest::addColumn<int>("passes");
    QTest::newRow("speed 1") << 1 << 169 << 2 << 1875 << 1 << 10;
    QTest::newRow("speed 2") << 2 << 181 << 4 << 1000 << 2 << 6;
    QTest::newRow("speed 4") << 4 << 211 << 7 << 800 << 3 << 6;
    QTest::newRow("speed 8") << 8 << 269 << 12 << 600 << 4 << 7;
    QTest::newRow("speed 10") << 10 << 229 << 15 << 400 << 5 << 3;
    // Values only an altered settings store can hold run as speed 1.
    QTest::newRow("speed 3") << 3 << 169 << 2 << 1875 << 1 << 10;
    QTest::newRow("speed 0") << 0 << 169 << 2 << 1875 << 1 << 10;
    QTest::newRow("speed -5") << -5 << 169 << 2 << 1875 << 1 << 10;
    QTest::newRow("speed 32767") << 32767 << 169 << 2 << 1875 << 1 << 10;
}

void TestAnimation::placementsAndPauses()
{
    QFETCH(int, speed);
    QFETCH(int, steps);
    QFETCH(int, pause);
    QFETCH(int, scroll);
    QFETCH(int, addend);
    QFETCH(int, passes);
    testsupport::Machine m;
    auto& w = m.start();
    ProbeClock probe;
    probe.w = &w;
    probe.sound = &m.doubles.sound;
    tk::setClock(&probe);
    w.reelspeed = static_cast<int16_t>(speed);
    const std::array<int, 6> stops{0, 1, 22, 10, 5, 17};
    for (int r = 1; r <= 5; ++r)
        w.reeltop[r] = -1875 * stops[r];

    w.spinreels();
    tk::setClock(&m.doubles.clock);

    QCOMPARE(probe.steps.size(), steps);
    int total = 0;
    for (const auto& s : probe.steps) {
        QCOMPARE(s.ms, pause);
        total += s.ms;
    }
    // The first placement gets a whole pause; every later one keeps its beat.
    QVERIFY(!probe.steps[0].paced);
    for (int i = 1; i < steps; ++i)
        QVERIFY2(probe.steps[i].paced, qPrintable(QString::number(i)));
    QCOMPARE(total, steps * pause);
    QCOMPARE(int(w.reelspeed), speed);   // the stored setting is kept

    const auto motion = expectedMotion(w.reeltop, Row{scroll, addend, passes});
    QCOMPARE(motion.size(), steps);
    for (int i = 0; i < steps; ++i)
        for (int r = 1; r <= 5; ++r)
            if (probe.steps[i].top[r] != motion[i][r])
                QFAIL(qPrintable(QStringLiteral("step %1 reel %2: Top %3, expected %4")
                                     .arg(i).arg(r).arg(probe.steps[i].top[r]).arg(motion[i][r])));
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(w.reelstrip(r)->Top(), w.reeltop[r]);

    // Reel 1 shows first 580 below its rest; reel 5 lands from 600 below.
    const int runup = 6 * (4050 / scroll + 1);
    QCOMPARE(probe.steps[runup].top[1], w.reeltop[1] + 580);
    QCOMPARE(probe.steps[steps - 31].top[5], w.reeltop[5] + 600);
}

void TestAnimation::landingSounds_data()
{
    QTest::addColumn<QList<int>>("scattercell");   // reels 1..5
    QTest::addColumn<int>("soundonoff");
    QTest::addColumn<int>("freespinmode");
    QTest::addColumn<QStringList>("sounds");
    const QString stop = "sndreelstop";
    QTest::newRow("no scatter") << QList<int>{0, 0, 0, 0, 0} << -1 << 0
                                << QStringList{stop, stop, stop, stop, stop};
    QTest::newRow("reel 1 scatter replaces its stop")
        << QList<int>{2, 0, 0, 0, 0} << -1 << 0 << QStringList{"sndscatterreel1", stop, stop, stop, stop};
    QTest::newRow("reels 2 and 3 add theirs")
        << QList<int>{0, 6, 9, 0, 0} << -1 << 0
        << QStringList{stop, stop, "sndscatterreel2", stop, "sndscatterreel3", stop, stop};
    QTest::newRow("reels 4 and 5 alone stay quiet") << QList<int>{0, 0, 0, 10, 0} << -1 << 0
                                                    << QStringList{stop, stop, stop, stop, stop};
    QTest::newRow("reel 5 alone stays quiet") << QList<int>{0, 0, 0, 0, 14} << -1 << 0
                                              << QStringList{stop, stop, stop, stop, stop};
    QTest::newRow("reels 4 and 5 with a second scatter")
        << QList<int>{0, 0, 0, 11, 15} << -1 << 0
        << QStringList{stop, stop, stop, stop, "sndscatterreel4", stop, "sndscatterreel5"};
    QTest::newRow("reel 4 counts reel 5's scatter") << QList<int>{0, 0, 0, 12, 13} << -1 << 0
                                                    << QStringList{stop, stop, stop, stop, "sndscatterreel4",
                                                                   stop, "sndscatterreel5"};
    QTest::newRow("free spin: silent") << QList<int>{1, 0, 7, 0, 0} << -1 << -1 << QStringList{};
    QTest::newRow("sounds off: silent") << QList<int>{1, 0, 7, 0, 0} << 0 << 0 << QStringList{};
}

void TestAnimation::landingSounds()
{
    QFETCH(QList<int>, scattercell);
    QFETCH(int, soundonoff);
    QFETCH(int, freespinmode);
    QFETCH(QStringList, sounds);
    testsupport::Machine m;
    auto& w = m.start();
    m.doubles.sound.calls.clear();
    w.soundonoff = static_cast<int16_t>(soundonoff);
    w.freespinmode = static_cast<int16_t>(freespinmode);
    w.scattercount = 0;
    for (int r = 1; r <= 5; ++r) {
        w.scattercell[r] = static_cast<int16_t>(scattercell[r - 1]);
        if (scattercell[r - 1] > 0)
            ++w.scattercount;
        w.reeltop[r] = -1875 * r;
    }
    w.spinreels();
    QCOMPARE(m.sounds(), sounds);
    for (const auto& c : m.doubles.sound.calls)
        QCOMPARE(c.flags, int(platform::SoundOnce));
}

void TestAnimation::soundsStartAsEachReelsPassesEnd()
{
    testsupport::Machine m;
    auto& w = m.start();
    m.doubles.sound.calls.clear();
    ProbeClock probe;
    probe.w = &w;
    probe.sound = &m.doubles.sound;
    tk::setClock(&probe);
    w.soundonoff = -1;
    w.reelspeed = 1;
    for (int r = 1; r <= 5; ++r)
        w.reeltop[r] = -1875 * (r + 3);
    w.spinreels();
    tk::setClock(&m.doubles.clock);

    // Speed 1: 18 steps of run-up, then 30 steps per reel, then 31.
    QCOMPARE(probe.steps.size(), 169);
    for (int k = 1; k <= 5; ++k) {
        const int lastOwn = 18 + 30 * (k - 1) - 1;   // the last pause of reel k's own passes
        QCOMPARE(probe.steps[lastOwn].sounds, k - 1);
        QCOMPARE(probe.steps[lastOwn + 1].sounds, k);
        // The landing has begun, not ended, when its sound starts.
        QVERIFY(probe.steps[lastOwn + 1].top[k] != w.reeltop[k]);
    }
}

void TestAnimation::creditShownWithTheBetTaken()
{
    testsupport::Machine m;
    auto& w = m.start();
    w.bank = 123456;
    w.spinreels();
    QCOMPARE(w.PANELBANK->caption(), QStringLiteral("123456"));
    QCOMPARE(w.Lblcredit->caption(), QStringLiteral("$ 1234.56"));

    w.bank = 99;
    w.freespinmode = -1;
    w.spinreels();
    QCOMPARE(w.PANELBANK->caption(), QStringLiteral("123456"));
    QCOMPARE(w.Lblcredit->caption(), QStringLiteral("$ 1234.56"));
}

void TestAnimation::aSpinEndsAtItsStops()
{
    testsupport::Machine m;
    auto& w = m.start();
    w.reelspeed = 8;
    w.bank = 1000;
    m.doubles.clock.pauses.clear();
    // Stops 22, 1, 16, 22, 1 with coin flip 2 and payout draw 1: one scatter, no award.
    m.doubles.random.push({22, 1, 2, 16, 22, 1, 1});
    w.drawreel1();
    const std::array<int, 6> stops{0, 22, 1, 16, 22, 1};
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(w.reeltop[r], -1875 * stops[r]);
        QCOMPARE(w.reelstrip(r)->Top(), -1875 * stops[r]);
    }
    QCOMPARE(m.doubles.clock.pauses.size(), 269);
    QCOMPARE(m.doubles.clock.total(), 269 * 12);
}

SLOTS_TEST_MAIN(TestAnimation)
#include "test_animation.moc"
