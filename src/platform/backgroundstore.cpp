#include "platform/backgroundstore.h"

#include <QElapsedTimer>
#include <QSet>

namespace platform {

namespace {

QString keyOf(const SettingsValue& v)
{
    return v.app + QLatin1Char('/') + v.section + QLatin1Char('/') + v.key;
}

QSet<QString> keysOf(const QList<SettingsValue>& values)
{
    QSet<QString> keys;
    for (const SettingsValue& v : values)
        keys.insert(keyOf(v));
    return keys;
}

// The newest value of the key in the batch, if it holds one.
const SettingsValue* valueIn(const QList<SettingsValue>& batch, const QString& app, const QString& section,
                             const QString& key)
{
    for (auto it = batch.crbegin(); it != batch.crend(); ++it)
        if (it->key == key && it->section == section && it->app == app)
            return &*it;
    return nullptr;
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
        saving_ = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = true;
        lock.unlock();
        // saving_ is left alone by the window thread while busy_ is set.
        const bool ok = store_.writeBatch(saving_);
        tellSaved(ok, store_.lastErrorFile(), store_.lastErrorReason(), store_.lastErrorKind());
        lock.lock();
        busy_ = false;
        saving_.clear();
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
        emit saved(ok, ok ? QString() : store_.lastErrorFile(), ok ? QString() : store_.lastErrorReason(),
                   store_.lastErrorKind());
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

int BackgroundStore::takenIn() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return takenIn_;
}

QString BackgroundStore::read(const QString& app, const QString& section, const QString& key)
{
    if (threaded_) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto batch = waiting_.crbegin(); batch != waiting_.crend(); ++batch)
            if (const SettingsValue* v = valueIn(*batch, app, section, key))
                return v->value;
        if (busy_)
            if (const SettingsValue* v = valueIn(saving_, app, section, key))
                return v->value;
    }
    // No save handed over holds the key, so none under way changes it: the
    // store reads it at once, beside the save (its reads share nothing with
    // a save but the files, which a save replaces whole).
    return store_.read(app, section, key);
}

bool BackgroundStore::write(const QString& app, const QString& section, const QString& key, const QString& value)
{
    return writeBatch({SettingsValue{app, section, key, value}});
}

bool BackgroundStore::writeBatch(const QList<SettingsValue>& values)
{
    if (!threaded_)
        return store_.writeBatch(values);
    // The batches still waiting go into this save: the same final values in
    // one save instead of one after another. Their keys come after this
    // batch's own, so its first file keeps naming the save's commit.
    QList<SettingsValue> batch = values;
    std::unique_lock<std::mutex> lock(mutex_);
    const int tookIn = int(waiting_.size());
    if (tookIn > 0) {
        QSet<QString> keys = keysOf(values);
        for (auto older = waiting_.crbegin(); older != waiting_.crend(); ++older)
            for (auto v = older->crbegin(); v != older->crend(); ++v)
                if (!keys.contains(keyOf(*v))) {
                    keys.insert(keyOf(*v));
                    batch.append(*v);
                }
        takenIn_ += tookIn;
        waiting_.clear();
    }
    idle_.wait(lock, [this] { return !busy_; });
    // Saved here, on the calling thread; the store's thread finds nothing
    // waiting meanwhile, as only this thread hands batches over.
    busy_ = true;
    lock.unlock();
    const bool ok = store_.writeBatch(batch);
    lock.lock();
    busy_ = false;
    idle_.notify_all();
    lock.unlock();
    for (int i = 0; i < tookIn; ++i)
        tellSaved(ok, store_.lastErrorFile(), store_.lastErrorReason(), store_.lastErrorKind());
    return ok;
}

void BackgroundStore::tellSaved(bool ok, const QString& file, const QString& reason, SaveFailure kind)
{
    // Dropped if this object is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, ok, file = ok ? QString() : file, reason = ok ? QString() : reason, kind] {
            emit saved(ok, file, reason, kind);
        },
        Qt::QueuedConnection);
}

QString BackgroundStore::lastError() const { return store_.lastError(); }
QString BackgroundStore::lastErrorFile() const { return store_.lastErrorFile(); }
QString BackgroundStore::lastErrorReason() const { return store_.lastErrorReason(); }
SaveFailure BackgroundStore::lastErrorKind() const { return store_.lastErrorKind(); }
bool BackgroundStore::lastErrorNotAFile() const { return store_.lastErrorNotAFile(); }
bool BackgroundStore::blocksOnDisk() const { return store_.blocksOnDisk(); }

bool BackgroundStore::prepare(const QStringList& apps)
{
    wait();
    return store_.prepare(apps);
}

} // namespace platform
