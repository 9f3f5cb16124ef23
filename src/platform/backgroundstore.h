#pragma once
// A settings store whose saves during play are made on a thread of its own,
// so the window thread never waits for the disk while the game runs. The
// store is read and written in the order the game asked: a read answers the
// value of the newest batch handed over that holds the key, else reads the
// store at once (the saves under way cannot change a key none of them
// holds, and the game's store lock keeps every other writer out), and a save
// the game waits for (the exit's, the options window's) takes in the batches
// still waiting, so it waits at most for the save under way and its own, and
// is never overtaken by an older one.
// A batch whose save failed is not forgotten: its values answer reads in
// place of the older ones on the disk, and go into every later save until
// one works, so nothing in play is ever replaced by an older record.
#include "platform/services.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

class BackgroundStore : public QObject, public SettingsStore {
    Q_OBJECT
public:
    // store: where the values go. threaded: whether saveLater() saves on a
    // thread of its own (a store that waits on a disk) or at once, inside
    // the call (an in-memory store, whose tests then see each save at once).
    BackgroundStore(SettingsStore& store, bool threaded);
    // Waits for the saves handed over.
    ~BackgroundStore() override;

    // Never waits for a save.
    QString read(const QString& app, const QString& section, const QString& key) override;
    // A batch of one (see writeBatch).
    bool write(const QString& app, const QString& section, const QString& key, const QString& value) override;
    // Saves the batch on the calling thread with the batches still waiting
    // taken into it (its own values win), once the save under way is done.
    // The batches it took in are told with `saved` like any other (queued,
    // so the caller, who has the outcome in hand, tells the player first).
    bool writeBatch(const QList<SettingsValue>& values) override;
    // The failure of the last call that waited (writeBatch, write, prepare),
    // kept here when the call ends; a background save's failure comes with
    // `saved`.
    QString lastError() const override;
    QString lastErrorFile() const override;
    QString lastErrorReason() const override;
    SaveFailure lastErrorKind() const override;
    FailedOn lastErrorOn() const override;
    bool lastErrorNotAFile() const override;
    // Those of the store behind.
    bool blocksOnDisk() const override;
    // Waits for the saves handed over, then readies the store.
    bool prepare(const QStringList& apps) override;

    // Hands the batch over and returns at once; `saved` tells how it went.
    // A batch still waiting for its turn is dropped when the new one holds
    // all of its keys: the newer values are the ones to keep.
    void saveLater(const QList<SettingsValue>& values);
    // Returns once every batch handed over is saved.
    void wait();
    // Whether the store on the disk is behind the values handed over: a
    // batch waits or is being saved, or a save failed and no later one has
    // worked yet.
    bool behind() const;
    // Batches handed over so far, those dropped for a newer one (never
    // saved or told), those taken into a save the game waited for (told
    // with it), and the window thread's time in handing them over
    // (nanoseconds).
    int handedOver() const { return handed_; }
    int dropped() const;
    int takenIn() const;
    qint64 handOverNs() const { return handOverNs_; }

signals:
    // A batch handed over to saveLater() is saved (ok) or could not be (the
    // file, the system's reason, and what the save left); on the thread that
    // made this object, after the save.
    void saved(bool ok, const QString& file, const QString& reason, platform::SaveFailure kind,
               platform::FailedOn on);

private:
    // What a call of the store behind left.
    struct Outcome {
        bool ok = true;
        QString file, reason;
        SaveFailure kind = SaveFailure::Unchanged;
        FailedOn on = FailedOn::File;
        bool notAFile = false;
    };
    void run();
    // What the store's last call left; on the thread that made it.
    Outcome outcomeOf(bool ok) const;
    // A copy of outcome_, taken under the lock.
    Outcome waitedOutcome() const;
    // The batch with the values of failed saves that it does not hold.
    QList<SettingsValue> withUnsaved(QList<SettingsValue> batch) const;
    // Tells `saved` from the event loop of the thread that made this object.
    void tellSaved(const Outcome& outcome);

    SettingsStore& store_;
    const bool threaded_;
    int handed_ = 0;
    qint64 handOverNs_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;   // a batch waits, or the thread is to end
    std::condition_variable idle_;   // nothing waits and nothing is being saved
    std::deque<QList<SettingsValue>> waiting_;
    QList<SettingsValue> saving_;   // the batch being saved on the thread
    bool busy_ = false;
    bool ending_ = false;
    // The values of the saves that failed since the last one that worked.
    QList<SettingsValue> unsaved_;
    Outcome outcome_;   // of the last call that waited
    int dropped_ = 0;
    int takenIn_ = 0;
    std::thread thread_;
};

} // namespace platform
