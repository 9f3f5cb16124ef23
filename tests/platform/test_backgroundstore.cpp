// The store whose saves during play run on a thread of its own: what the
// window thread waits for while a save is held up on the disk.
#include "common/gatedstore.h"
#include "common/testmain.h"
#include "platform/backgroundstore.h"
#include "platform/doubles.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using platform::SettingsValue;

namespace {

using testsupport::GatedStore;
using testsupport::OpenAtEnd;

QList<SettingsValue> record(const QString& bank, const QString& games)
{
    return {{"darirarura", "player1", "bank", bank},
            {"darirarura", "player1", "games", games},
            {"davivuz", "player1", "grand", "2000000"}};
}

QStringList texts(const QList<SettingsValue>& batch)
{
    QStringList t;
    for (const SettingsValue& v : batch)
        t << v.app + "/" + v.section + "/" + v.key + "=" + v.value;
    return t;
}

} // namespace

class TestBackgroundStore : public QObject {
    Q_OBJECT
private slots:
    // While a save is held up on the disk, the window thread reads without
    // waiting for it: a key of a batch handed over gives that batch's value,
    // any other key what the store holds.
    void readsDoNotWaitForASave()
    {
        GatedStore disk;
        disk.values["darirarura/notice/autoplay"] = "-1";
        disk.values["darirarura/player1/bank"] = "100";
        platform::BackgroundStore store(disk, true);
        OpenAtEnd guard{disk};
        store.saveLater(record("200", "1"));
        QVERIFY(disk.waitForStart(1));
        // The batch being saved, the only one handed over: its values.
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("200"));
        QCOMPARE(store.read("darirarura", "player1", "games"), QString("1"));
        store.saveLater(record("300", "2"));

        QCOMPARE(store.read("darirarura", "notice", "autoplay"), QString("-1"));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("300"));
        QCOMPARE(store.read("davivuz", "player1", "grand"), QString("2000000"));
        QCOMPARE(store.read("darirarura", "player2", "bank"), QString());
        // Answered while the first save still waited at the gate.
        QVERIFY(!disk.gateOpen());
        QCOMPARE(disk.readsDuringASave, 2);

        disk.openGate();
        store.wait();
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("300"));
        QCOMPARE(disk.values.value("darirarura/player1/bank"), QString("300"));
    }

    // A save the caller waits for (the exit's) takes the batches still
    // waiting into its own: it waits for the save under way and makes one
    // save of its own, whose values win; the values of the batches it took
    // in that it does not hold are saved with it.
    void aWaitedSaveTakesInTheBatchesStillWaiting()
    {
        GatedStore disk;
        platform::BackgroundStore store(disk, true);
        OpenAtEnd guard{disk};
        store.saveLater(record("200", "1"));
        QVERIFY(disk.waitForStart(1));
        store.saveLater(record("300", "2"));
        store.saveLater({{"darirarura", "notice", "autoplay", "-1"}});
        store.saveLater(record("400", "3"));

        bool ok = false;
        std::thread exit([&] { ok = store.writeBatch(record("500", "4")); });
        // The waiting batches are taken in before the save under way ends.
        while (store.takenIn() < 3)
            std::this_thread::yield();
        disk.openGate();
        exit.join();
        QVERIFY(ok);

        QCOMPARE(disk.saved.size(), 2);
        QCOMPARE(texts(disk.saved.at(0)), texts(record("200", "1")));
        QCOMPARE(texts(disk.saved.at(1)), texts(record("500", "4")) << "darirarura/notice/autoplay=-1");
        QCOMPARE(disk.values.value("darirarura/player1/bank"), QString("500"));
        QCOMPARE(disk.values.value("darirarura/player1/games"), QString("4"));
        QCOMPARE(disk.values.value("darirarura/notice/autoplay"), QString("-1"));
        QCOMPARE(store.handedOver(), 4);
    }

    // The batches a waited save took in are told with `saved` like any
    // other, with that save's outcome; after the caller has the outcome in
    // hand (queued to the event loop).
    void batchesTakenInAreTold_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("failed") << true;
    }
    void batchesTakenInAreTold()
    {
        QFETCH(bool, fails);
        GatedStore disk;
        if (fails)
            disk.failWrites("Input/output error", platform::SaveFailure::Pending);
        platform::BackgroundStore store(disk, true);
        OpenAtEnd guard{disk};
        QList<QVariantList> told;
        QObject::connect(&store, &platform::BackgroundStore::saved,
                         [&told](bool ok, const QString& file, const QString& reason, platform::SaveFailure kind) {
                             told.append({ok, file, reason, int(kind)});
                         });
        store.saveLater(record("200", "1"));
        QVERIFY(disk.waitForStart(1));
        store.saveLater(record("300", "2"));
        store.saveLater({{"darirarura", "notice", "autoplay", "-1"}});
        bool ok = !fails;
        std::thread exit([&] { ok = store.writeBatch(record("500", "4")); });
        while (store.takenIn() < 2)
            std::this_thread::yield();
        disk.openGate();
        exit.join();
        QCOMPARE(ok, !fails);
        QVERIFY(told.isEmpty());   // told from the event loop
        QCoreApplication::sendPostedEvents();
        // The save under way, then the two batches taken in.
        QCOMPARE(told.size(), 3);
        for (const QVariantList& t : std::as_const(told)) {
            QCOMPARE(t.at(0).toBool(), !fails);
            QCOMPARE(t.at(1).toString(), QString(fails ? "darirarura.ini" : ""));
            QCOMPARE(t.at(2).toString(), QString(fails ? "Input/output error" : ""));
            if (fails)
                QCOMPARE(t.at(3).toInt(), int(platform::SaveFailure::Pending));
        }
    }

    // What the store behind tells of itself and of its last failure is
    // passed on, and so is the start's readying.
    void passesOnWhatTheStoreTells()
    {
        struct Disk : platform::MemorySettings {
            bool blocksOnDisk() const override { return true; }
            bool lastErrorNotAFile() const override { return notAFile; }
            bool prepare(const QStringList& apps) override
            {
                prepared = apps;
                notAFile = true;
                errorFile = "davivuz.ini";
                return false;
            }
            bool notAFile = false;
            QStringList prepared;
        } disk;
        platform::BackgroundStore store(disk, false);
        QVERIFY(store.blocksOnDisk());
        QVERIFY(!store.prepare({"darirarura", "davivuz"}));
        QCOMPARE(disk.prepared, (QStringList{"darirarura", "davivuz"}));
        QVERIFY(store.lastErrorNotAFile());
        QCOMPARE(store.lastErrorFile(), QString("davivuz.ini"));
        disk.failWrites("Input/output error", platform::SaveFailure::Unflushed);
        QVERIFY(!store.writeBatch(record("200", "1")));
        QCOMPARE(store.lastErrorKind(), platform::SaveFailure::Unflushed);
    }

    // A save that failed is not forgotten: its values answer reads in place
    // of the older ones on the disk (which may even be half of a save still
    // to be completed), and go into every later save until one works. Until
    // then the store is behind the values handed over.
    void failedValuesAnswerReadsAndGoIntoEveryLaterSave_data()
    {
        QTest::addColumn<bool>("threaded");
        QTest::newRow("on its own thread") << true;
        QTest::newRow("at once") << false;
    }
    void failedValuesAnswerReadsAndGoIntoEveryLaterSave()
    {
        QFETCH(bool, threaded);
        GatedStore disk;
        disk.openGate();
        disk.values["darirarura/player1/bank"] = "100";
        disk.values["davivuz/player1/grand"] = "2000000";
        platform::BackgroundStore store(disk, threaded);
        QVERIFY(!store.behind());
        disk.failWrites("No space left on device");
        store.saveLater(record("200", "1"));
        store.wait();
        QVERIFY(store.behind());
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("200"));
        QCOMPARE(disk.values.value("darirarura/player1/bank"), QString("100"));
        // Another batch of other keys fails as well: both are held.
        store.saveLater({{"darirarura", "notice", "autoplay", "-1"}});
        store.wait();
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("200"));
        QCOMPARE(store.read("darirarura", "notice", "autoplay"), QString("-1"));
        // The disk comes back: the next save, whatever it holds, saves them.
        disk.failWrites(QString());
        store.saveLater({{"darirarura", "player1", "games", "2"}});
        store.wait();
        QVERIFY(!store.behind());
        QCOMPARE(texts(disk.saved.last()),
                 (QStringList{"darirarura/player1/games=2", "darirarura/notice/autoplay=-1",
                              "darirarura/player1/bank=200", "davivuz/player1/grand=2000000"}));
        QCOMPARE(disk.values.value("darirarura/player1/bank"), QString("200"));
        QCOMPARE(disk.values.value("darirarura/player1/games"), QString("2"));
        // A waited save takes them in too; its own values are the newer.
        disk.failWrites("No space left on device");
        store.saveLater(record("300", "3"));
        store.wait();
        disk.failWrites(QString());
        QVERIFY(store.writeBatch({{"darirarura", "player1", "bank", "400"}}));
        QCOMPARE(disk.values.value("darirarura/player1/bank"), QString("400"));
        QCOMPARE(disk.values.value("darirarura/player1/games"), QString("3"));
        QVERIFY(!store.behind());
    }

    // The outcome of a call that waited is kept when the call ends: a save
    // on the store's thread afterwards does not change what the caller reads.
    void outcomeOfAWaitedCallIsKept()
    {
        GatedStore disk;
        platform::BackgroundStore store(disk, true);
        OpenAtEnd guard{disk};
        disk.openGate();
        disk.failWrites("Input/output error", platform::SaveFailure::Unflushed);
        QVERIFY(!store.writeBatch(record("200", "1")));
        disk.failWrites(QString());
        store.saveLater(record("300", "2"));
        store.wait();
        QCOMPARE(disk.lastError(), QString());
        QCOMPARE(store.lastError(), QString("darirarura.ini: Input/output error"));
        QCOMPARE(store.lastErrorKind(), platform::SaveFailure::Unflushed);
        QVERIFY(store.writeBatch(record("400", "3")));
        QCOMPARE(store.lastError(), QString());
    }
};

SLOTS_TEST_MAIN(TestBackgroundStore)
#include "test_backgroundstore.moc"
