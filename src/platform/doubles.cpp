#include "platform/doubles.h"

#include <algorithm>
#include <utility>

namespace platform {

int ScriptedRandom::pick(int n)
{
    asked.append(n);
    if (n < 1)
        n = 1;
    if (script.empty())
        return 1;
    int v = script.front();
    script.pop_front();
    if (v < 1)
        v = 1;
    return ((v - 1) % n) + 1;
}

QString MemorySettings::read(const QString& app, const QString& section, const QString& key)
{
    reads << path(app, section, key);
    return values.value(path(app, section, key));
}

bool MemorySettings::write(const QString& app, const QString& section, const QString& key,
                           const QString& value)
{
    if (!failure.isEmpty()) {
        errorFile = app + ".ini";
        errorReason = failure;
        error = errorFile + ": " + failure;
        return false;
    }
    error.clear();
    errorFile.clear();
    errorReason.clear();
    values[path(app, section, key)] = value;
    writes << path(app, section, key) + "=" + value;
    return true;
}

bool MemorySettings::writeBatch(const QList<SettingsValue>& values)
{
    if (!failure.isEmpty()) {
        errorFile = (values.isEmpty() ? QString() : values.first().app) + ".ini";
        errorReason = failure;
        error = errorFile + ": " + failure;
        return false;
    }
    for (const SettingsValue& v : values)
        write(v.app, v.section, v.key, v.value);
    batches.append(int(values.size()));
    error.clear();
    errorFile.clear();
    errorReason.clear();
    return true;
}

bool RecordingDisplay::change(int width, int height)
{
    changes.append({width, height});
    if (allow)
        isSwitched = true;
    return allow;
}

void RecordingDisplay::restore()
{
    if (!isSwitched)
        return;
    ++restores;
    isSwitched = false;
}

// ---- the test clock ----

class TestClock::Timer : public ClockTimer {
public:
    Timer(TestClock* clock, std::function<void()> tick) : clock(clock), id(++clock->made_), tick(std::move(tick))
    {
        clock->timers_.push_back(this);
    }
    ~Timer() override
    {
        if (clock)
            std::erase(clock->timers_, this);
        if (alive)
            *alive = false;
    }
    void start(int intervalMs) override
    {
        interval = std::max(1, intervalMs);
        running = true;
        if (clock) {
            due = clock->now_ + interval;
            order = ++clock->starts_;
        }
    }
    void stop() override { running = false; }

    TestClock* clock;        // nullptr once the clock is gone
    const quint64 id;
    std::function<void()> tick;
    int interval = 1;
    bool running = false;
    qint64 due = 0;
    quint64 order = 0;       // among timers due at the same time, the earlier (re)scheduled first
    bool ticking = false;    // its tick is running
    bool* alive = nullptr;   // while its tick runs: cleared if it is destroyed inside it
};

TestClock::~TestClock()
{
    for (Timer* t : timers_)
        t->clock = nullptr;
}

void TestClock::sleep(int ms)
{
    pauses.append(ms);
    if (ms > 0)
        now_ += ms;
}

std::unique_ptr<ClockTimer> TestClock::timer(std::function<void()> tick)
{
    return std::make_unique<Timer>(this, std::move(tick));
}

qint64 TestClock::nextDue() const
{
    qint64 next = -1;
    for (const Timer* t : timers_)
        if (t->running && (next < 0 || t->due < next))
            next = t->due;
    return next;
}

void TestClock::runDueTimers()
{
    // As Qt's event loop runs its timers: those due now, each once, in the
    // order they fall due. Each falls due next an interval after its due
    // time, or an interval from now if that has passed too, and is
    // rescheduled even while its own tick runs (then it does not tick).
    const qint64 at = now_;
    std::vector<std::pair<Timer*, quint64>> due;
    for (Timer* t : timers_)
        if (t->running && t->due <= at)
            due.emplace_back(t, t->id);
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.first->due != b.first->due ? a.first->due < b.first->due : a.first->order < b.first->order;
    });
    for (const auto& [t, id] : due) {
        // An earlier tick of this round may have destroyed, stopped or
        // restarted it.
        const auto alive = std::find(timers_.begin(), timers_.end(), t);
        if (alive == timers_.end() || t->id != id || !t->running || t->due > at)
            continue;
        t->due += t->interval;
        if (t->due < at)
            t->due = at + t->interval;
        t->order = ++starts_;
        if (t->ticking || !t->tick)
            continue;
        bool stillThere = true;
        t->ticking = true;
        t->alive = &stillThere;
        t->tick();
        if (stillThere) {
            t->ticking = false;
            t->alive = nullptr;
        }
    }
}

void TestClock::advance(int ms)
{
    // The event loop waits for the next timer and runs it; a pause inside a
    // tick moves the time on, and whatever fell due meanwhile runs next.
    const qint64 until = now_ + std::max(0, ms);
    for (;;) {
        const qint64 next = nextDue();
        if (next < 0 || next > std::max(until, now_))
            break;
        now_ = std::max(now_, next);
        runDueTimers();
    }
    now_ = std::max(now_, until);
}

} // namespace platform
