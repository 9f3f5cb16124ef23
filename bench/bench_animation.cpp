// Reel animation cost: the wall time of whole spins at every reel speed
// against the sum of the pauses they ask for, on a real window. The
// difference is what painting and the settlement cost. Prints figures only.
#include "cabinet/dezeriv.h"
#include "platform/doubles.h"
#include "toolkit/controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

namespace {

// Sleeps for real and adds up what was asked for.
class CountingClock : public platform::Clock {
public:
    void sleep(int ms) override
    {
        requested += ms;
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }
    qint64 requested = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::installFontSubstitutes();
    platform::TestServices doubles;
    CountingClock clock;
    platform::Services services = doubles.services();
    services.clock = &clock;
    cabinet::dezeriv w(services);
    w.load();
    tk::doevents();

    const int spins = 3;
    std::printf("%-6s %12s %12s %12s\n", "speed", "wall ms", "paused ms", "overhead ms");
    for (int16_t speed : {1, 2, 4, 8, 10}) {
        w.reelspeed = speed;
        clock.requested = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < spins; ++i) {
            w.bank = 100000;
            // Losing stops, so no win presentation is started.
            doubles.random.push({5, 5, 2, 5, 5, 5, 1});
            w.play(1)->setValue(1);
        }
        const double wall = t.nsecsElapsed() / 1e6 / spins;
        const double paused = double(clock.requested) / spins;
        std::printf("%-6d %12.1f %12.1f %12.1f\n", speed, wall, paused, wall - paused);
    }
    return 0;
}
