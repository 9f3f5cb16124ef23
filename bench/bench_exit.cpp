// How long the game takes to end after a termination signal that comes in
// the middle of its longest blocking pauses: the reel animation at speed 10,
// the free-spin award's 2 s pause and the 3 s pause after a lost card. The
// window runs offscreen on the real clock with scripted draws; a second
// thread sends SIGTERM to the process at a chosen moment, and the time from
// the signal to the end of the exit routine (the record written) is printed.
//
//   bench_exit [--short]
//
// --short sends one signal in each pause, at its first moment (a check that
// it runs).
#include "cabinet/dezeriv.h"
#include "platform/doubles.h"
#include "platform/exitsignals.h"
#include "platform/realrandom.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

struct Scenario {
    const char* name;
    int speed;
    std::vector<int> picks;   // the scripted draws
    bool gamble;              // open the gamble after the spin and lose a bet
};

// One run: the signal `delayMs` after the spin (or the bet) starts.
double runOnce(const Scenario& s, int delayMs)
{
    platform::TestServices doubles;
    platform::RealClock clock;
    platform::Services services = doubles.services();
    services.clock = &clock;
    cabinet::dezeriv w(services);
    w.load();
    w.bank = 100000;
    w.reelspeed = static_cast<int16_t>(s.speed);
    for (tk::Timer* t : w.timers())
        t->onTimer = nullptr;
    platform::ExitSignals exitSignals;
    QObject::connect(&exitSignals, &platform::ExitSignals::received, &w,
                     [&w] { w.quitgame(cabinet::dezeriv::ExitCause::Signal); });
    std::atomic<qint64> sent{0};
    QElapsedTimer since;
    since.start();
    qint64 ended = -1;
    QObject::connect(&w, &cabinet::dezeriv::ended, [&] { ended = since.nsecsElapsed(); });
    for (int p : s.picks)
        doubles.random.push({p});

    auto sendLater = [&](int ms) {
        return std::thread([&, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            sent = since.nsecsElapsed();
            ::kill(::getpid(), SIGTERM);
        });
    };
    std::thread signaller;
    if (s.gamble) {
        w.play_Click(1);   // a winning spin, then the gamble on red, lost
        w.doublebutton_MouseDown(1, 0, 0, 0);
        doubles.random.push({2});
        signaller = sendLater(delayMs);
        w.betred->setValue(1);
    } else {
        signaller = sendLater(delayMs);
        w.play_Click(1);
    }
    while (ended < 0 && since.elapsed() < 20000)
        tk::doevents();
    signaller.join();
    return ended < 0 ? -1.0 : (ended - sent.load()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::catchExitSignals();
    const std::vector<Scenario> scenarios{
        {"reel animation, speed 10", 10, {13, 4, 2, 7, 1, 1, 1}, false},
        {"free-spin award pause (2 s)", 1, {10, 7, 2, 1, 1, 1, 1}, false},
        {"pause after a lost card (3 s)", 1, {17, 1, 2, 4, 21, 4, 1}, true},
    };
    // Signal moments inside each pause, ms after the spin or the bet starts.
    const std::vector<std::vector<int>> moments{
        {300, 900, 1500, 2100, 2700, 3100},
        {400, 800, 1200, 1600, 1900},
        {1000, 1500, 2000, 2500, 3000},
    };
    const bool quick = app.arguments().contains("--short");
    for (size_t i = 0; i < scenarios.size(); ++i) {
        std::printf("%s:", scenarios[i].name);
        double worst = 0;
        for (int at : quick ? std::vector<int>{moments[i].front()} : moments[i]) {
            const double ms = runOnce(scenarios[i], at);
            worst = std::max(worst, ms);
            std::printf(" %.1f", ms);
        }
        std::printf("  (ms from SIGTERM to the record written; worst %.1f)\n", worst);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
