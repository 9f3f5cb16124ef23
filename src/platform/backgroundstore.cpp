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
        saving_ = withUnsaved(std::move(waiting_.front()));
        waiting_.pop_front();
        busy_ = true;
        lock.unlock();
        // saving_ is left alone by the window thread while busy_ is set.
        const bool ok = store_.writeBatch(saving_);
        tellSaved(outcomeOf(ok));
        lock.lock();
        busy_ = false;
        unsaved_ = ok ? QList<SettingsValue>() : std::move(saving_);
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
        const QList<SettingsValue> batch = withUnsaved(values);
        const bool ok = store_.writeBatch(batch);
        unsaved_ = ok ? QList<SettingsValue>() : batch;
        const Outcome o = outcomeOf(ok);
        emit saved(o.ok, o.file, o.reason, o.kind, o.on);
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

bool BackgroundStore::behind() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !waiting_.empty() || busy_ || !unsaved_.isEmpty();
}

QList<SettingsValue> BackgroundStore::withUnsaved(QList<SettingsValue> batch) const
{
    // The failed values come after the batch's own, so its first file keeps
    // naming the save's commit; the batch's own values are the newer.
    if (unsaved_.isEmpty())
        return batch;
    const QSet<QString> keys = keysOf(batch);
    for (const SettingsValue& v : unsaved_)
        if (!keys.contains(keyOf(v)))
            batch.append(v);
    return batch;
}

BackgroundStore::Outcome BackgroundStore::outcomeOf(bool ok) const
{
    Outcome o;
    o.ok = ok;
    if (!ok) {
        o.file = store_.lastErrorFile();
        o.reason = store_.lastErrorReason();
        o.kind = store_.lastErrorKind();
        o.on = store_.lastErrorOn();
        o.notAFile = store_.lastErrorNotAFile();
    }
    return o;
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
        // A value whose save failed is newer than the disk's (which may
        // even be half of a save still to be completed).
        if (const SettingsValue* v = valueIn(unsaved_, app, section, key))
            return v->value;
    } else if (const SettingsValue* v = valueIn(unsaved_, app, section, key)) {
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
    if (!threaded_) {
        const QList<SettingsValue> batch = withUnsaved(values);
        const bool ok = store_.writeBatch(batch);
        unsaved_ = ok ? QList<SettingsValue>() : batch;
        outcome_ = outcomeOf(ok);
        return ok;
    }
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
    batch = withUnsaved(std::move(batch));
    busy_ = true;
    saving_ = batch;
    lock.unlock();
    const bool ok = store_.writeBatch(batch);
    // Read while busy_ keeps the store's thread away from the store.
    const Outcome outcome = outcomeOf(ok);
    lock.lock();
    outcome_ = outcome;
    unsaved_ = ok ? QList<SettingsValue>() : std::move(batch);
    saving_.clear();
    busy_ = false;
    idle_.notify_all();
    lock.unlock();
    for (int i = 0; i < tookIn; ++i)
        tellSaved(outcome);
    return ok;
}

void BackgroundStore::tellSaved(const Outcome& outcome)
{
    // Dropped if this object is gone by then.
    QMetaObject::invokeMethod(
        this, [this, outcome] { emit saved(outcome.ok, outcome.file, outcome.reason, outcome.kind, outcome.on); },
        Qt::QueuedConnection);
}

// The outcome of the last call that waited, as it was when the call ended:
// a save on the store's thread since then does not change it.
BackgroundStore::Outcome BackgroundStore::waitedOutcome() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return outcome_;
}
QString BackgroundStore::lastError() const
{
    const Outcome o = waitedOutcome();
    return o.ok ? QString() : o.file + QLatin1String(": ") + o.reason;
}
QString BackgroundStore::lastErrorFile() const { return waitedOutcome().file; }
QString BackgroundStore::lastErrorReason() const { return waitedOutcome().reason; }
SaveFailure BackgroundStore::lastErrorKind() const { return waitedOutcome().kind; }
FailedOn BackgroundStore::lastErrorOn() const { return waitedOutcome().on; }
bool BackgroundStore::lastErrorNotAFile() const { return waitedOutcome().notAFile; }
bool BackgroundStore::blocksOnDisk() const { return store_.blocksOnDisk(); }

bool BackgroundStore::prepare(const QStringList& apps)
{
    wait();
    // Nothing is handed over during the start, and the store's thread has
    // nothing to save: the store is the calling thread's alone.
    const bool ok = store_.prepare(apps);
    const Outcome outcome = outcomeOf(ok);
    std::lock_guard<std::mutex> lock(mutex_);
    outcome_ = outcome;
    return ok;
}

} // namespace platform
