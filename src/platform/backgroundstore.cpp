#include "platform/backgroundstore.h"

#include <QElapsedTimer>
#include <QSet>

namespace platform {

namespace {

QSet<QString> keysOf(const QList<SettingsValue>& values)
{
    QSet<QString> keys;
    for (const SettingsValue& v : values)
        keys.insert(v.app + QLatin1Char('/') + v.section + QLatin1Char('/') + v.key);
    return keys;
}

} // namespace

BackgroundStore::BackgroundStore(SettingsStore& store, bool threaded)
    : store_(store), threaded_(threaded)
{
    if (threaded_)
        thread_ = std::thread([this] { run(); });
}

BackgroundStore::~BackgroundStore()
{
    if (!threaded_)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundStore::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;   // ending, and every batch handed over is saved
        QList<SettingsValue> batch = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool ok = store_.writeBatch(batch);
        const QString file = ok ? QString() : store_.lastErrorFile();
        const QString reason = ok ? QString() : store_.lastErrorReason();
        // Told on the window thread; dropped if this object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, ok, file, reason] { emit saved(ok, file, reason); }, Qt::QueuedConnection);
        lock.lock();
        busy_ = false;
        if (waiting_.empty())
            idle_.notify_all();
    }
}

void BackgroundStore::saveLater(const QList<SettingsValue>& values)
{
    ++handed_;
    QElapsedTimer took;
    took.start();
    if (!threaded_) {
        const bool ok = store_.writeBatch(values);
        emit saved(ok, ok ? QString() : store_.lastErrorFile(), ok ? QString() : store_.lastErrorReason());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!waiting_.empty() && keysOf(values).contains(keysOf(waiting_.back()))) {
            waiting_.back() = values;
            ++dropped_;
        } else {
            waiting_.push_back(values);
        }
    }
    wake_.notify_one();
    handOverNs_ += took.nsecsElapsed();
}

void BackgroundStore::wait()
{
    if (!threaded_)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

int BackgroundStore::dropped() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

QString BackgroundStore::read(const QString& app, const QString& section, const QString& key)
{
    wait();
    return store_.read(app, section, key);
}

bool BackgroundStore::write(const QString& app, const QString& section, const QString& key, const QString& value)
{
    wait();
    return store_.write(app, section, key, value);
}

bool BackgroundStore::writeBatch(const QList<SettingsValue>& values)
{
    wait();
    return store_.writeBatch(values);
}

// The failure of the last call that waited (writeBatch, write, prepare); a
// background save's failure comes with `saved`.
QString BackgroundStore::lastError() const { return store_.lastError(); }
QString BackgroundStore::lastErrorFile() const { return store_.lastErrorFile(); }
QString BackgroundStore::lastErrorReason() const { return store_.lastErrorReason(); }

bool BackgroundStore::prepare(const QStringList& apps)
{
    wait();
    return store_.prepare(apps);
}

} // namespace platform
