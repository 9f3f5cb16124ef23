#pragma once
// An in-memory store on a slow disk: its saves wait at a gate the test
// opens, as a save waits for the disk. It records each batch it was asked
// to save. A save made on the thread named `holdsNot` while the gate is
// shut is not held (that thread would hang: the test's window thread) but
// marked, so a test that expects no such save fails at once.
#include "platform/doubles.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

class GatedStore : public platform::MemorySettings {
public:
    // A bound meant for a hang only: a test that needs it has failed already.
    static constexpr auto kHang = std::chrono::seconds(60);

    explicit GatedStore(bool onDisk = false, std::thread::id holdsNot = {}) : onDisk(onDisk), holdsNot(holdsNot) {}

    bool blocksOnDisk() const override { return onDisk; }
    bool writeBatch(const QList<platform::SettingsValue>& values) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        changed.notify_all();
        if (holdsNot != std::thread::id() && std::this_thread::get_id() == holdsNot)
            heldThreadSaved = heldThreadSaved || !open;
        else
            changed.wait_for(lock, kHang, [this] { return open; });
        saved.append(values);
        return platform::MemorySettings::writeBatch(values);
    }
    QString read(const QString& app, const QString& section, const QString& key) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        readsDuringASave += started > saved.size() ? 1 : 0;
        return platform::MemorySettings::read(app, section, key);
    }
    // Waits until `n` saves have started.
    bool waitForStart(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kHang, [&] { return started >= n; });
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool gateOpen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return open;
    }
    qsizetype savesDone()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return saved.size();
    }
    // Whether the thread `holdsNot` saved while the gate was shut.
    bool waited()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return heldThreadSaved;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int started = 0;
    int readsDuringASave = 0;
    QList<QList<platform::SettingsValue>> saved;

private:
    const bool onDisk;
    const std::thread::id holdsNot;
    bool heldThreadSaved = false;
};

// Opens the gate when the test ends, passed or failed: declared after the
// store (or the window that owns the store's thread), it opens before the
// store waits for its thread, so a failing test fails at once instead of
// after the hang bound.
struct OpenAtEnd {
    GatedStore& disk;
    ~OpenAtEnd() { disk.openGate(); }
};

} // namespace testsupport
