// Reel animation cost: the wall time of whole spins at every reel speed
// against the sum of the pauses they ask for, on a real window, through the
// program's own clock. The spin's wall time splits into the time asleep, the
// work between one pause and the next (placing and painting the strips; the
// clock counts it toward the next pause when it keeps the beat) and the rest
// of the spin (the spin request and the settlement). Prints figures only.
//
//   bench_animation [--short]
//
// --short spins once at speeds 1 and 2 only (a check that it runs).
#include "cabinet/dezeriv.h"
#include "platform/doubles.h"
#include "platform/realsettings.h"
#include "platform/realrandom.h"
#include "toolkit/controls.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

// Sleeps as the program does and adds up what was asked for, what the sleeps
// took and the time from the end of each sleep to the next one.
class CountingClock : public platform::Clock {
public:
    void sleep(int ms) override { count(ms, [&] { real.sleep(ms); }); }
    void pace(int ms) override { count(ms, [&] { real.pace(ms); }); }
    template <typename Sleep>
    void count(int ms, Sleep&& sleepNow)
    {
        const qint64 start = clock.nsecsElapsed();
        if (lastEnd >= 0)
            between += start - lastEnd;
        requested += ms;
        sleepNow();
        lastEnd = clock.nsecsElapsed();
        slept += lastEnd - start;
    }
    // A new spin: its first pause follows no other.
    void newSpin() { lastEnd = -1; }
    platform::RealClock real;
    QElapsedTimer clock;
    qint64 requested = 0;   // ms
    qint64 slept = 0;       // ns
    qint64 between = 0;     // ns
    qint64 lastEnd = -1;    // ns on clock
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::installFontSubstitutes();
    const bool quick = app.arguments().contains("--short");
    platform::TestServices doubles;
    CountingClock clock;
    clock.clock.start();
    platform::Services services = doubles.services();
    services.clock = &clock;
    // The record is kept after every spin, as in the game: in the real store,
    // in a folder of its own on the disk the benchmark runs from.
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("bench_animation-XXXXXX")));
    platform::RealSettings store(folder.path(), cabinet::dezeriv::recordapps());
    if (folder.isValid())
        services.settings = &store;
    cabinet::dezeriv w(services);
    w.load();
    tk::doevents();

    std::printf("%-6s %9s %9s %9s %7s %9s %9s %9s\n", "speed", "wall ms", "paused", "overhead", "ratio",
                "asleep", "between", "rest");
    auto measure = [&](const char* label, int16_t speed, int spins) {
        w.reelspeed = speed;
        clock.requested = 0;
        clock.slept = 0;
        clock.between = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < spins; ++i) {
            w.bank = 100000;
            // Losing stops, so no win presentation is started.
            doubles.random.push({5, 5, 2, 5, 5, 5, 1});
            clock.newSpin();
            w.play(1)->setValue(1);
        }
        const double wall = t.nsecsElapsed() / 1e6 / spins;
        const double paused = double(clock.requested) / spins;
        const double slept = clock.slept / 1e6 / spins;
        const double between = clock.between / 1e6 / spins;
        std::printf("%-6s %9.1f %9.1f %9.1f %7.3f %9.1f %9.1f %9.1f\n", label, wall, paused, wall - paused,
                    wall / paused, slept, between, wall - slept - between);
    };
    // The session's first spin also decodes the pictures the strips are
    // drawn from; it is shown on its own line, apart from the speeds.
    measure("first", 1, 1);
    const std::vector<int16_t> speeds = quick ? std::vector<int16_t>{1, 2} : std::vector<int16_t>{1, 2, 4, 8, 10};
    for (int16_t speed : speeds)
        measure(QByteArray::number(speed).constData(), speed, quick ? 1 : 3);
    return 0;
}
