// The settings store against a power cut at every point of a save: every
// file operation the store makes is recorded on its way to the disk, and for
// each point of a save (each prefix of its operations) every folder that a
// power cut there may leave is built and the store started on it. It must
// read the old record or the new one, never a mix, whatever the save did;
// and once a save has returned true, only the new one.
//
// What a power cut keeps: a file's data as of its last flush (a file never
// flushed is empty), and the folder's entries as of its last flush, plus
// any of the entry changes made since (made, renamed, removed), in any
// combination: nothing orders them on the disk until the folder is flushed.
#include "common/testmain.h"
#include "platform/realsettings.h"
#include "platform/storefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <functional>

using platform::RealSettings;
using platform::SettingsValue;
using platform::StoreFiles;

namespace {

const QStringList kApps{"darirarura", "davivuz"};

// One operation that changed the disk, by names within the folder.
struct Op {
    enum Kind { Create, Write, Sync, Close, Rename, Remove, SyncFolder } kind;
    QString name;   // Create, Rename (from), Remove
    QString to;     // Rename
    int fd = -1;    // Create, Write, Sync, Close
    QByteArray data;   // Write
};

// Passes every operation on to the real file system and keeps, in order,
// those that changed the disk (a failed one changed nothing).
class RecordingFiles : public StoreFiles {
public:
    QList<Op> ops;

    int status(const QString& path, bool followLink, struct stat& st) override
    {
        return real.status(path, followLink, st);
    }
    int read(const QString& path, bool followLink, QByteArray& text) override
    {
        return real.read(path, followLink, text);
    }
    int writable(const QString& path) override { return real.writable(path); }
    int resolve(const QString& path, QString& resolved) override { return real.resolve(path, resolved); }
    int makeFolder(const QString& dir) override { return real.makeFolder(dir); }
    int create(const QString& path, int& fd) override
    {
        const int code = real.create(path, fd);
        return keep(code, {Op::Create, name(path), {}, fd, {}});
    }
    int write(int fd, const QByteArray& text) override
    {
        return keep(real.write(fd, text), {Op::Write, {}, {}, fd, text});
    }
    int keepAttributes(int fd, const QString& replaced) override { return real.keepAttributes(fd, replaced); }
    int sync(int fd) override { return keep(real.sync(fd), {Op::Sync, {}, {}, fd, {}}); }
    int close(int fd) override { return keep(real.close(fd), {Op::Close, {}, {}, fd, {}}); }
    int rename(const QString& from, const QString& to) override
    {
        return keep(real.rename(from, to), {Op::Rename, name(from), name(to), -1, {}});
    }
    int remove(const QString& path) override { return keep(real.remove(path), {Op::Remove, name(path), {}, -1, {}}); }
    int syncFolder(const QString& dir) override { return keep(real.syncFolder(dir), {Op::SyncFolder, {}, {}, -1, {}}); }

private:
    static QString name(const QString& path) { return QFileInfo(path).fileName(); }
    int keep(int code, Op op)
    {
        if (code == 0)
            ops << std::move(op);
        return code;
    }
    StoreFiles& real = StoreFiles::system();
};

using Folder = QMap<QString, QByteArray>;   // file name -> content

// The disk under the store: what is there now, and what a power cut keeps.
class Disk {
public:
    explicit Disk(const Folder& start)
    {
        for (auto it = start.cbegin(); it != start.cend(); ++it) {
            const int inode = next++;
            live[it.key()] = inode;
            data[inode] = flushed[inode] = it.value();
        }
        onDisk = live;
    }

    void apply(const Op& op)
    {
        switch (op.kind) {
        case Op::Create: {
            const int inode = next++;
            open[op.fd] = inode;
            data[inode] = flushed[inode] = QByteArray();
            change({Change::Set, op.name, {}, inode});
            break;
        }
        case Op::Write:
            data[open.value(op.fd)] += op.data;
            break;
        case Op::Sync:
            flushed[open.value(op.fd)] = data.value(open.value(op.fd));
            break;
        case Op::Close:
            open.remove(op.fd);
            break;
        case Op::Rename:
            change({Change::Move, op.name, op.to, live.value(op.name, -1)});
            break;
        case Op::Remove:
            change({Change::Unlink, op.name, {}, -1});
            break;
        case Op::SyncFolder:
            onDisk = live;
            unflushed.clear();
            break;
        }
    }

    // Every folder a power cut now may leave.
    QList<Folder> afterPowerCut() const
    {
        QList<Folder> folders;
        QSet<QByteArray> seen;
        const int n = int(unflushed.size());
        for (quint32 kept = 0; kept < (1u << n); ++kept) {
            QMap<QString, int> entries = onDisk;
            for (int i = 0; i < n; ++i)
                if (kept & (1u << i))
                    apply(unflushed.at(i), entries);
            Folder folder;
            QByteArray key;
            for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                folder[it.key()] = flushed.value(it.value());
                key += it.key().toUtf8() + '\0' + folder[it.key()] + '\0';
            }
            if (!seen.contains(key)) {
                seen.insert(key);
                folders << folder;
            }
        }
        return folders;
    }

private:
    struct Change {
        enum Kind { Set, Move, Unlink } kind;
        QString name, to;
        int inode;
    };
    static void apply(const Change& c, QMap<QString, int>& entries)
    {
        switch (c.kind) {
        case Change::Set:
            entries[c.name] = c.inode;
            break;
        case Change::Move:
            if (entries.value(c.name, -1) == c.inode)
                entries.remove(c.name);
            if (c.inode >= 0)
                entries[c.to] = c.inode;
            break;
        case Change::Unlink:
            entries.remove(c.name);
            break;
        }
    }
    void change(const Change& c)
    {
        unflushed << c;
        apply(c, live);
    }

    int next = 1;
    QMap<QString, int> live, onDisk;   // name -> inode: now, and as flushed
    QMap<int, QByteArray> data, flushed;
    QMap<int, int> open;   // fd -> inode
    QList<Change> unflushed;
};

Folder folderOf(const QString& path)
{
    Folder folder;
    for (const QFileInfo& e : QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile f(e.filePath());
        if (f.open(QIODevice::ReadOnly))
            folder[e.fileName()] = f.readAll();
    }
    return folder;
}

void fill(const QString& path, const Folder& folder)
{
    for (auto it = folder.cbegin(); it != folder.cend(); ++it) {
        QFile f(QDir(path).filePath(it.key()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
}

// The record as the store reads it after a start on the folder.
QString recordIn(const Folder& folder)
{
    QTemporaryDir dir;
    fill(dir.path(), folder);
    RealSettings store(dir.path(), kApps);
    if (!store.prepare(kApps))
        return QStringLiteral("start refused: ") + store.lastError();
    QString record;
    for (const char* key : {"bank", "games"})
        record += QLatin1String(key) + '=' + store.read("darirarura", "player1", key) + ' ';
    record += "grand=" + store.read("davivuz", "player1", "grand");
    // The start leaves nothing of a save behind.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        if (name.endsWith(".new") || name.endsWith(".commit"))
            record += " left " + name;
    return record;
}

const Folder kOldFolder{
    {"darirarura.ini", "[notice]\nautoplay=-1\n\n[player1]\nbank=1000\ngames=3\n"},
    {"davivuz.ini", "[player1]\ngrand=2000000\n"},
};
const QString kOld = "bank=1000 games=3 grand=2000000";

// The record of a paid spin (both files) or of coins counted in (one).
QList<SettingsValue> newRecord(bool bothFiles)
{
    QList<SettingsValue> r{{"darirarura", "player1", "bank", "4321"}, {"darirarura", "player1", "games", "4"}};
    if (bothFiles)
        r.append({"davivuz", "player1", "grand", "2000100"});
    return r;
}

// A store whose save fails at one step, as the system would fail it there.
class FailingAt : public RealSettings {
public:
    FailingAt(const QString& folder, StoreFiles& files, SaveStep at, int nth)
        : RealSettings(folder, kApps, files), at(at), nth(nth)
    {
    }

protected:
    int beforeStep(SaveStep step, const QString&) override { return nth > 0 && step == at && ++seen == nth ? EIO : 0; }

private:
    SaveStep at;
    int nth;
    int seen = 0;
};

// Replays the operations on the disk from `start`, and checks what a start
// reads after a power cut at every point: one of `allowed`; after the last
// operation, when the call had returned true, only `done`.
void checkEveryPowerCut(const Folder& start, const QList<Op>& ops, const QStringList& allowed, bool returned,
                        const QString& done)
{
    Disk disk(start);
    QHash<QString, int> shown;
    for (qsizetype k = 0; k <= ops.size(); ++k) {
        if (k > 0)
            disk.apply(ops.at(k - 1));
        const bool last = k == ops.size();
        for (const Folder& folder : disk.afterPowerCut()) {
            const QString record = recordIn(folder);
            const QStringList expected = last && returned ? QStringList{done} : allowed;
            if (!expected.contains(record)) {
                QStringList names;
                for (auto it = folder.cbegin(); it != folder.cend(); ++it)
                    names << it.key() + "(" + QString::number(it.value().size()) + ")";
                QFAIL(qPrintable(QStringLiteral("power cut after %1 of %2 operations, folder %3: read %4")
                                     .arg(k)
                                     .arg(ops.size())
                                     .arg(names.join(' '), record)));
            }
            ++shown[record];
        }
    }
    QVERIFY(!shown.isEmpty());
}

} // namespace

Q_DECLARE_METATYPE(RealSettings::SaveStep)

class TestPowerCut : public QObject {
    Q_OBJECT
private slots:
    void everyPointOfASave_data()
    {
        QTest::addColumn<bool>("bothFiles");
        QTest::addColumn<RealSettings::SaveStep>("failAt");
        QTest::addColumn<int>("nth");
        using S = RealSettings::SaveStep;
        QTest::newRow("both files") << true << S::WriteTemporary << 0;
        QTest::newRow("one file") << false << S::WriteTemporary << 0;
        // Saves that fail part way: what they leave is old or new too.
        QTest::newRow("both files, second temporary fails") << true << S::WriteTemporary << 2;
        QTest::newRow("both files, commit flush fails") << true << S::SyncCommit << 1;
        QTest::newRow("both files, first rename fails") << true << S::Rename << 1;
        QTest::newRow("both files, second rename fails") << true << S::Rename << 2;
        QTest::newRow("both files, last folder flush fails") << true << S::SyncFolder << 1;
        QTest::newRow("both files, commit removal fails") << true << S::RemoveCommit << 1;
        QTest::newRow("one file, flush fails") << false << S::SyncTemporary << 1;
        QTest::newRow("one file, rename fails") << false << S::Rename << 1;
        QTest::newRow("one file, folder flush fails") << false << S::SyncFolder << 1;
    }
    void everyPointOfASave()
    {
        QFETCH(bool, bothFiles);
        QFETCH(RealSettings::SaveStep, failAt);
        QFETCH(int, nth);
        QTemporaryDir dir;
        fill(dir.path(), kOldFolder);
        RecordingFiles files;
        FailingAt store(dir.path(), files, failAt, nth);
        const bool saved = store.writeBatch(newRecord(bothFiles));
        QCOMPARE(saved, nth == 0);
        QCOMPARE(store.lastError().isEmpty(), saved);
        const QString fresh = bothFiles ? "bank=4321 games=4 grand=2000100" : "bank=4321 games=4 grand=2000000";
        checkEveryPowerCut(kOldFolder, files.ops, {kOld, fresh}, saved, fresh);
    }

    // A save cut off after its commit, completed by the next start: from
    // the moment the start begins, every power cut leaves the new record.
    void everyPointOfTheStartsCompletion_data()
    {
        QTest::addColumn<int>("renamed");   // files the save had renamed when it was cut off
        QTest::newRow("none renamed") << 0;
        QTest::newRow("one renamed") << 1;
        QTest::newRow("both renamed") << 2;
    }
    void everyPointOfTheStartsCompletion()
    {
        QFETCH(int, renamed);
        // The save, cut off as a kill would cut it after `renamed` renames.
        class CutOff : public RealSettings {
        public:
            CutOff(const QString& folder, int renames) : RealSettings(folder, kApps), renames(renames) {}

        protected:
            int beforeStep(SaveStep step, const QString&) override
            {
                if (step == SaveStep::Rename && seen++ == renames)
                    return kStopHere;
                return step == SaveStep::SyncFolder && seen > 0 ? kStopHere : 0;
            }

        private:
            int renames;
            int seen = 0;
        };
        QTemporaryDir dir;
        fill(dir.path(), kOldFolder);
        {
            CutOff save(dir.path(), renamed);
            QVERIFY(!save.writeBatch(newRecord(true)));
        }
        const Folder cut = folderOf(dir.path());
        QVERIFY(cut.contains("darirarura.ini.commit"));

        RecordingFiles files;
        RealSettings start(dir.path(), kApps, files);
        QVERIFY2(start.prepare(kApps), qPrintable(start.lastError()));
        QVERIFY(!files.ops.isEmpty());
        const QString fresh = "bank=4321 games=4 grand=2000100";
        checkEveryPowerCut(cut, files.ops, {fresh}, true, fresh);
    }
};

SLOTS_TEST_MAIN(TestPowerCut)
#include "test_powercut.moc"
