#pragma once
// Test doubles of the platform services: scripted randomness, a clock the
// test advances, recorded sounds, display requests and links, and an
// in-memory settings store.
#include "platform/services.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <deque>
#include <vector>

namespace platform {

// Returns scripted picks in order; when the script is empty it returns 1.
// A scripted value above n is taken modulo n (1..n).
class ScriptedRandom : public RandomSource {
public:
    void push(std::initializer_list<int> values) { for (int v : values) script.push_back(v); }
    int pick(int n) override;
    std::deque<int> script;
    QList<int> asked;   // the n of every pick, in order
};

// A clock on which time passes only when the test lets it: a pause is
// recorded and returns at once, moving the time on by its length, and
// advance() moves it on as the event loop does while the thread waits for
// events. The timers made on it (every toolkit timer of a window built while
// it is in force) tick as the real ones do, only from the event loop: in
// advance(), each at the time it falls due, in time order; in a yield
// (runDueTimers), those due by then. Never inside a pause, where the real
// thread sleeps: a timer that fell due in one ticks at the next yield, once,
// however many intervals have passed, and falls due next an interval after
// that. A tick never runs inside itself.
class TestClock : public Clock {
public:
    TestClock() = default;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    ~TestClock() override;

    void sleep(int ms) override;
    std::unique_ptr<ClockTimer> timer(std::function<void()> tick) override;
    void runDueTimers() override;

    // Lets ms pass. Every tick that falls due by then runs at its time; a
    // pause inside a tick moves the time on as well (at least to now + ms).
    void advance(int ms);
    // The time in milliseconds since the clock was made.
    qint64 now() const { return now_; }

    qint64 total() const { qint64 t = 0; for (int p : pauses) t += p; return t; }
    QList<int> pauses;   // every pause, in order

private:
    class Timer;
    friend class Timer;
    // The earliest due time of the running timers; -1 when none runs.
    qint64 nextDue() const;

    qint64 now_ = 0;
    quint64 made_ = 0;              // tells a timer from a later one at its address
    quint64 starts_ = 0;            // orders timers due at the same time
    std::vector<Timer*> timers_;    // every timer made on it, alive
};

class RecordingSound : public SoundPlayer {
public:
    struct Call { QString name; int flags; };   // name empty: a stop
    void play(const SoundImage& sound, int flags) override { calls.append({sound.name, flags}); }
    void stop() override { calls.append({QString(), 0}); }
    QStringList names() const { QStringList l; for (const auto& c : calls) l << c.name; return l; }
    QList<Call> calls;
};

class MemorySettings : public SettingsStore {
public:
    QString read(const QString& app, const QString& section, const QString& key) override;
    bool write(const QString& app, const QString& section, const QString& key,
               const QString& value) override;
    // Stored at once; each value also appears in `writes`, in order.
    bool writeBatch(const QList<SettingsValue>& values) override;
    QString lastError() const override { return error; }
    QString lastErrorFile() const override { return errorFile; }
    QString lastErrorReason() const override { return errorReason; }
    SaveFailure lastErrorKind() const override { return failureKind; }
    // From now on every write and writeBatch stores nothing, records nothing
    // and returns false, lastError() giving "<app>.ini: <reason>" for the
    // first application of the call and lastErrorKind() `kind`. An empty
    // reason makes writes succeed again.
    void failWrites(QString reason, SaveFailure kind = SaveFailure::Unchanged)
    {
        failure = std::move(reason);
        failureKind = kind;
    }
    static QString path(const QString& app, const QString& section, const QString& key)
    {
        return app + "/" + section + "/" + key;
    }
    QMap<QString, QString> values;   // "app/section/key" -> text
    QStringList writes;              // "app/section/key=value", in order
    QStringList reads;               // "app/section/key", in order
    QList<int> batches;              // the number of values of each batch write
    QString failure;                 // the reason given by failWrites()
    SaveFailure failureKind = SaveFailure::Unchanged;
    QString error;                   // what lastError() gives
    QString errorFile, errorReason;  // its two parts
};

class RecordingDisplay : public DisplayMode {
public:
    bool change(int width, int height) override;
    void restore() override;
    bool switched() const override { return isSwitched; }
    bool allow = true;             // whether change() succeeds
    bool isSwitched = false;
    QList<QPair<int, int>> changes;
    int restores = 0;
};

class RecordingLink : public LinkOpener {
public:
    bool open(const QString& url) override { opened << url; return succeed; }
    bool succeed = true;
    QStringList opened;
};

// All doubles in one object, for a test fixture.
struct TestServices {
    ScriptedRandom random;
    TestClock clock;
    RecordingSound sound;
    MemorySettings settings;
    RecordingDisplay display;
    RecordingLink link;
    Services services()
    {
        return Services{&random, &clock, &sound, &settings, &display, &link};
    }
};

} // namespace platform
