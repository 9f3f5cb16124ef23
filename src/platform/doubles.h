#pragma once
// Test doubles of the platform services: scripted randomness, recorded pauses,
// sounds, display requests and links, and an in-memory settings store.
#include "platform/services.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <deque>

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

class RecordingClock : public Clock {
public:
    void sleep(int ms) override { pauses.append(ms); }
    qint64 total() const { qint64 t = 0; for (int p : pauses) t += p; return t; }
    QList<int> pauses;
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
    static QString path(const QString& app, const QString& section, const QString& key)
    {
        return app + "/" + section + "/" + key;
    }
    QMap<QString, QString> values;   // "app/section/key" -> text
    QStringList writes;              // "app/section/key=value", in order
    QStringList reads;               // "app/section/key", in order
    QList<int> batches;              // the number of values of each batch write
    // From now on every write fails with this reason, stores nothing and is
    // not recorded; an empty reason makes writes succeed again.
    void failWrites(const QString& reason) { failure = reason; }
    QString lastError() const override { return lastFailure; }

private:
    QString failure;
    QString lastFailure;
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
    RecordingClock clock;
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
