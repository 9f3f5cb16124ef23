#pragma once
// Helpers of the play-control tests: a draw that is known to lose, and the
// state of the play controls in one line.
#include "common/machine.h"
#include "reels/evaluate.h"
#include "reels/tables.h"

#include <QString>
#include <QTest>
#include <functional>

namespace testsupport {

// A stop that, on all five reels and with either coin flip, pays nothing and
// starts no feature.
inline int losingStop(int16_t lines, int16_t coins)
{
    for (int s = 1; s <= reels::kMaxStop; ++s) {
        bool loses = true;
        for (int16_t flip = 1; flip <= 2; ++flip) {
            const auto v = reels::evaluate({int16_t(s), int16_t(s), int16_t(s), int16_t(s), int16_t(s)}, lines,
                                           coins, flip, false);
            if (v.lastwin != 0 || v.scattercount >= 3 || v.jackpotcount >= 3)
                loses = false;
        }
        if (loses)
            return s;
    }
    return 0;
}

// Scripts losing draws for the next spins: every pick, whatever it draws,
// gives the same losing value.
inline void scriptLosses(Machine& m, int spins = 4)
{
    // A draw that loses on all 25 lines at one coin loses at every bet.
    const int s = losingStop(25, 1);
    QVERIFY2(s > 0, "no losing stop");
    for (int i = 0; i < spins * 8; ++i)
        m.doubles.random.push({s});
}

// Enabled state of the play controls, one letter each (E enabled, d disabled):
// pplay(1..6) play(1..6) payline(1..5) coinsin notes autoplayon.
inline QString lockState(const cabinet::dezeriv& w)
{
    QString s;
    auto put = [&s](const QWidget* c) { s += c->isEnabled() ? QLatin1Char('E') : QLatin1Char('d'); };
    for (int k = 1; k <= 6; ++k)
        put(w.pplay(k));
    s += ' ';
    for (int k = 1; k <= 6; ++k)
        put(w.play(k));
    s += ' ';
    for (int i = 1; i <= 5; ++i)
        put(w.payline(i));
    s += ' ';
    put(w.coinsin);
    put(w.notes);
    put(w.autoplayon);
    return s;
}

inline int count(const QStringList& l, const QString& name) { return int(l.count(name)); }

// Counts the yields of whatever runs next: a queued probe runs once at every
// yield to the event loop and queues itself again. At yield `at` (1 = the
// first; 0 = never) it runs `action`, as an event waiting in the queue would.
// Its end drops the probe still queued.
class YieldHook {
public:
    explicit YieldHook(int at = 0, std::function<void()> action = {}) : at(at), action(std::move(action))
    {
        queue();
    }
    int yields = 0;       // yields seen so far
    bool acted = false;   // the action has run

private:
    void queue()
    {
        QMetaObject::invokeMethod(&context, [this] { run(); }, Qt::QueuedConnection);
    }
    void run()
    {
        ++yields;
        if (yields == at && action) {
            acted = true;
            action();
        }
        if (yields < 200)
            queue();
    }
    int at;
    std::function<void()> action;
    QObject context;
};

// Keeps the timers' ticks out of a test: a tick that falls due inside a spin
// would run there and yield too.
inline void silenceTimers(cabinet::dezeriv& w)
{
    for (tk::Timer* t : w.timers())
        t->onTimer = nullptr;
}

} // namespace testsupport
