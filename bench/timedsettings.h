#pragma once
// The real settings store with the time of each batch save, for the
// benchmarks that keep a record (the saves run on the store's own thread).
#include "platform/realsettings.h"

#include <QElapsedTimer>

#include <mutex>
#include <utility>
#include <vector>

class TimedSettings : public platform::RealSettings {
public:
    using RealSettings::RealSettings;
    bool writeBatch(const QList<platform::SettingsValue>& values) override
    {
        QElapsedTimer t;
        t.start();
        const bool ok = RealSettings::writeBatch(values);
        std::lock_guard<std::mutex> lock(mutex);
        times.push_back(t.nsecsElapsed() / 1e6);
        return ok;
    }
    // The times of the saves since the last take, in milliseconds.
    std::vector<double> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(times, {});
    }

private:
    std::mutex mutex;
    std::vector<double> times;
};
