// The INI-backed settings store: exact text round trips, missing keys, one
// file per application and one group per section, refused names, failed
// writes that keep the old file, no lock files.
#include "common/testmain.h"
#include "platform/backgroundstore.h"
#include "platform/realsettings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRect>
#include <QFileDevice>
#include <QSet>
#include <QSettings>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::RealSettings;
using platform::SettingsValue;

Q_DECLARE_METATYPE(platform::SettingsValue)
Q_DECLARE_METATYPE(platform::RealSettings::SaveStep)

namespace {
const QStringList kApps{"darirarura", "davivuz"};

QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Two files of a store as a player's earlier runs leave them: another slot,
// the notice flag, and a key of the slot that the game does not write.
void seedStore(const QString& folder)
{
    writeFile(QDir(folder).filePath("darirarura.ini"),
              "[notice]\nautoplay=-1\n\n[player1]\nbank=100\nextra=kept\ngames=3\n\n[player2]\nbank=99\n"
              "currentplayer=Ann\n");
    writeFile(QDir(folder).filePath("davivuz.ini"), "[player1]\ngrand=2000000\n\n[player2]\ngrand=2000500\n");
}

// A slot's record as the exit writes it, with the name given.
QList<SettingsValue> record(const QString& name, const QString& bank)
{
    QList<SettingsValue> r;
    const QList<QPair<const char*, QString>> keys = {
        {"howmanyspins", "2"}, {"soundonoff", "-1"}, {"machinepay", "3"}, {"winroll", "1"}, {"reelspeed", "8"},
        {"amountinvested", "5000"}, {"wager", "400"}, {"total", "300"}, {"bank", bank}, {"games", "40"},
        {"currentplayer", name}, {"grandwon", "1"}, {"majorwon", "2"}, {"minorwon", "3"}, {"jackpotbank", "700"}};
    for (const auto& [key, value] : keys)
        r.append({"darirarura", "player1", key, value});
    r.append({"davivuz", "player1", "grand", "2000100"});
    r.append({"davivuz", "player1", "major", "50200"});
    r.append({"davivuz", "player1", "minor", "10300"});
    return r;
}

// Changes made to the entries of one folder, read from inotify.
class FolderEvents {
public:
    explicit FolderEvents(const QString& folder)
    {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0)
            inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_MODIFY | IN_MOVED_TO | IN_CREATE);
    }
    ~FolderEvents()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool valid() const { return fd >= 0; }
    // Every event so far as "name:kind" (kind modify, moved-to or create).
    QStringList take()
    {
        QStringList events;
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                const QString name = e->len ? QString::fromUtf8(e->name) : QString();
                if (e->mask & IN_MODIFY)
                    events << name + ":modify";
                if (e->mask & IN_MOVED_TO)
                    events << name + ":moved-to";
                if (e->mask & IN_CREATE)
                    events << name + ":create";
                p += sizeof(inotify_event) + e->len;
            }
        }
        return events;
    }

private:
    int fd = -1;
};
// A store whose writes into the temporary file fail as a full disk or a
// failing device makes them fail: after `written` bytes, with `reason`.
class FailingSettings : public RealSettings {
public:
    FailingSettings(const QString& folder, qint64 written, QString reason)
        : RealSettings(folder, kApps), written(written), reason(std::move(reason))
    {
    }

protected:
    QString writeText(int fd, const QByteArray& text) override
    {
        fileOperations().write(fd, text.left(written));
        return reason;
    }

private:
    qint64 written;
    QString reason;
};

// A store whose save ends at one step: as a kill would end it there
// (kStopHere), or with the system's failure `code` at that step.
class SteppedSettings : public RealSettings {
public:
    SteppedSettings(const QString& folder, SaveStep at, int nth, int code)
        : RealSettings(folder, kApps), at(at), nth(nth), code(code)
    {
    }

protected:
    int beforeStep(SaveStep step, const QString&) override
    {
        return step == at && ++seen == nth ? code : 0;
    }

private:
    SaveStep at;
    int nth;
    int code;
    int seen = 0;
};

// A store that records the steps of its saves, and can fail one of them
// with the system's failure `code` (at its nth call).
class RecordingSettings : public RealSettings {
public:
    explicit RecordingSettings(const QString& folder, SaveStep failAt = SaveStep::WriteTemporary, int nth = 0,
                               int code = 0)
        : RealSettings(folder, kApps), failAt(failAt), nth(nth), code(code)
    {
    }
    QList<SaveStep> steps;

protected:
    int beforeStep(SaveStep step, const QString&) override
    {
        steps << step;
        return step == failAt && ++seen == nth ? code : 0;
    }

private:
    SaveStep failAt;
    int nth;
    int code;
    int seen = 0;
};

// File operations that go to the disk, but for the nth of those that change
// it (made, written, flushed, closed, renamed, removed, the folder made or
// flushed), which fails with EIO as a failing disk fails it. `calls` counts
// them, `done` tells each in order ("create darirarura.ini.new", "flush
// darirarura.ini.new", "flush the folder", ...), and `failed` names the one
// that failed.
class FailingFiles : public platform::StoreFiles {
public:
    explicit FailingFiles(int nth) : nths{nth} {}
    explicit FailingFiles(QList<int> nths) : nths(std::move(nths)) {}
    int calls = 0;
    QStringList done;
    QString failed;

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
    int makeFolder(const QString& dir) override { return fails("make folder") ? EIO : real.makeFolder(dir); }
    int create(const QString& path, int& fd) override
    {
        if (fails("create " + QFileInfo(path).fileName()))
            return EIO;
        const int code = real.create(path, fd);
        names[fd] = QFileInfo(path).fileName();
        return code;
    }
    int write(int fd, const QByteArray& text) override { return fails("write") ? EIO : real.write(fd, text); }
    int keepAttributes(int fd, const QString& replaced) override
    {
        return fails("keep attributes") ? EIO : real.keepAttributes(fd, replaced);
    }
    int sync(int fd) override { return fails("flush " + names.value(fd)) ? EIO : real.sync(fd); }
    int close(int fd) override
    {
        const int code = real.close(fd);   // closed either way, as the system closes it
        return fails("close") ? EIO : code;
    }
    int rename(const QString& from, const QString& to) override
    {
        return fails("rename " + QFileInfo(from).fileName()) ? EIO : real.rename(from, to);
    }
    int remove(const QString& path) override
    {
        return fails("remove " + QFileInfo(path).fileName()) ? EIO : real.remove(path);
    }
    int syncFolder(const QString& dir) override { return fails("flush the folder") ? EIO : real.syncFolder(dir); }

private:
    bool fails(const QString& what)
    {
        done << what;
        if (!nths.contains(++calls))
            return false;
        if (failed.isEmpty())
            failed = what;
        return true;
    }
    QList<int> nths;
    QHash<int, QString> names;   // fd -> the file made
    platform::StoreFiles& real = platform::StoreFiles::system();
};

// How many operations that change the disk `call` makes, on a folder that
// `fill` fills, when every one of them succeeds; -1 when the call fails.
int operationsOf(const std::function<void(const QString&)>& fill, const std::function<bool(RealSettings&)>& call)
{
    QTemporaryDir folder;
    fill(folder.path());
    FailingFiles counting(0);
    RealSettings store(folder.path(), kApps, counting);
    return call(store) && store.lastError().isEmpty() ? counting.calls : -1;
}

// The commit file a save writes for these files: "<temporary> <file> <size>
// <digest>" each, between its head and end lines.
QByteArray commitText(const QList<QPair<QByteArray, QByteArray>>& files)
{
    QByteArray text = "slots-settings-commit 1\n";
    for (const auto& [name, content] : files)
        text += name + ".new " + name + ' ' + QByteArray::number(content.size()) + ' '
            + QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + '\n';
    return text + "end\n";
}

// The new texts of the two record files in the commit tests.
const QByteArray kNewMain = "[player1]\nbank=4321\n";
const QByteArray kNewJackpots = "[player1]\ngrand=2000100\n";

// Whether the path is a symbolic link (not followed).
bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The folder's entries, files and folders, each with its content.
QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    const QDir dir(folder);
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile f(e.filePath());
        if (e.isSymLink())
            state[e.fileName()] = "<link to " + QFile::encodeName(e.symLinkTarget()) + '>';
        else if (e.isDir())
            state[e.fileName()] = "<folder>";
        else if (!e.isFile())
            state[e.fileName()] = "<not a file>";   // never opened: a named pipe would block
        else
            state[e.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : "?";
    }
    return state;
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("minus one") << "-1";
        QTest::newRow("zero") << "0";
        QTest::newRow("big number") << "2000000";
        QTest::newRow("negative credit") << "-2147483648";
        QTest::newRow("empty") << "";
        QTest::newRow("name with spaces") << "Jo Ann Smith";
        QTest::newRow("comma") << "a,b";
        QTest::newRow("comma and blank") << "Smith, Jo";
        QTest::newRow("equals sign") << "x=y";
        QTest::newRow("leading and trailing blanks") << "  padded  ";
        QTest::newRow("semicolon") << "semi;colon";
        QTest::newRow("hash") << "#not a comment";
        QTest::newRow("quotes") << "say \"hi\"";
        QTest::newRow("backslash") << "back\\slash";
        QTest::newRow("variant lookalike") << "@Variant(\\0\\0\\0\\x7f)";
        QTest::newRow("at sign") << "@home";
        QTest::newRow("brackets") << "[player2]";
        QTest::newRow("true") << "true";
        QTest::newRow("accents") << QString::fromUtf8("Zoë Ångström");
        QTest::newRow("line break") << "two\nlines";
        QTest::newRow("tab") << "a\tb";
        // U+FEFF, which a UTF-8 reader drops at the start of a run of text.
        QTest::newRow("byte order mark first") << QString(QChar(0xFEFF)) + "Kim";
        QTest::newRow("byte order mark alone") << QString(QChar(0xFEFF));
        QTest::newRow("byte order mark before a typed value") << QString(QChar(0xFEFF)) + "@Rect(1 2 3 4)";
        QTest::newRow("byte order mark before hex digits") << "x" + QString(QChar(0xFEFF)) + "beef";
        QTest::newRow("byte order mark after a quote") << "\"" + QString(QChar(0xFEFF)) + "q\"";
        QTest::newRow("byte order mark quoted") << QString(QChar(0xFEFF)) + "a,b";
        // Half of a surrogate pair alone (a name pasted from elsewhere) has no
        // UTF-8 form of its own.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800));
        QTest::newRow("lone high surrogate before text") << QString(QChar(0xD800)) + "Kim";
        QTest::newRow("lone low surrogate after text") << "Kim" + QString(QChar(0xDC00));
        QTest::newRow("pair the wrong way round") << QString(QChar(0xDC00)) + QChar(0xD800);
        QTest::newRow("lone surrogate before hex digits") << QString(QChar(0xD83D)) + "beef";
        QTest::newRow("whole pair") << QString::fromUtf8("Kim \xF0\x9F\x98\x80");
    }
    void roundTrip()
    {
        QFETCH(QString, value);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.write("darirarura", "player1", "currentplayer", value));
        QCOMPARE(store.read("darirarura", "player1", "currentplayer"), value);
        // And through a fresh store object, as the next run would read it.
        RealSettings again(folder.path(), kApps);
        QCOMPARE(again.read("darirarura", "player1", "currentplayer"), value);
    }

    void missingKeyReadsEmpty()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString());   // no file yet
        QVERIFY(store.write("darirarura", "player1", "bank", "500"));
        QCOMPARE(store.read("darirarura", "player1", "games"), QString());  // other key
        QCOMPARE(store.read("darirarura", "player2", "bank"), QString());   // other section
        QCOMPARE(store.read("davivuz", "player1", "bank"), QString());      // other application
    }

    void writeReplacesText()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.write("darirarura", "player3", "bank", "2500"));
        QVERIFY(store.write("darirarura", "player3", "bank", "-75"));
        QCOMPARE(store.read("darirarura", "player3", "bank"), QString("-75"));
    }

    void oneFilePerApplicationOneGroupPerSection()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.write("darirarura", "player1", "bank", "2000000"));
        QVERIFY(store.write("darirarura", "player2", "bank", "125"));
        QVERIFY(store.write("darirarura", "notice", "autoplay", "-1"));
        QVERIFY(store.write("davivuz", "player1", "grand", "2000050"));

        const QString main = QDir(folder.path()).filePath("darirarura.ini");
        const QString jackpots = QDir(folder.path()).filePath("davivuz.ini");
        QCOMPARE(store.fileName("darirarura"), main);
        QCOMPARE(store.fileName("davivuz"), jackpots);
        QVERIFY(QFile::exists(main));
        QVERIFY(QFile::exists(jackpots));

        const QString text = fileText(main);
        QVERIFY2(text.contains("[player1]"), qPrintable(text));
        QVERIFY2(text.contains("[player2]"), qPrintable(text));
        QVERIFY2(text.contains("[notice]"), qPrintable(text));
        QVERIFY2(text.contains("bank=2000000"), qPrintable(text));
        QVERIFY2(text.contains("autoplay=-1"), qPrintable(text));
        QVERIFY2(!text.contains("grand"), qPrintable(text));

        const QString other = fileText(jackpots);
        QVERIFY2(other.contains("[player1]"), qPrintable(other));
        QVERIFY2(other.contains("grand=2000050"), qPrintable(other));
        QVERIFY2(!other.contains("bank"), qPrintable(other));

        // Each section keeps its own value under the same key.
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("2000000"));
        QCOMPARE(store.read("darirarura", "player2", "bank"), QString("125"));
    }

    void defaultFolderIsTheUsersConfigFolder()
    {
        RealSettings store(QString(), kApps);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(!folder.isEmpty());
        QCOMPARE(store.fileName("darirarura"), QDir(folder).filePath("darirarura.ini"));
        QVERIFY(store.write("darirarura", "player6", "games", "42"));
        QVERIFY(QFile::exists(QDir(folder).filePath("darirarura.ini")));
        QCOMPARE(store.read("darirarura", "player6", "games"), QString("42"));
    }

    void handEditedListReadsAsText()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        QFile file(store.fileName("darirarura"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[player1]\ncurrentplayer=Smith,Jo\nbank=300\n");
        file.close();
        QCOMPARE(store.read("darirarura", "player1", "currentplayer"), QString("Smith,Jo"));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("300"));
    }

    void namesThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("app parent") << "../darirarura" << "player1" << "bank";
        QTest::newRow("app dots") << ".." << "player1" << "bank";
        QTest::newRow("app slash") << "a/b" << "player1" << "bank";
        QTest::newRow("app absolute") << "/tmp/x" << "player1" << "bank";
        QTest::newRow("app backslash") << "a\\b" << "player1" << "bank";
        QTest::newRow("app empty") << "" << "player1" << "bank";
        QTest::newRow("section slash") << "darirarura" << "player1/bank" << "x";
        QTest::newRow("section backslash") << "darirarura" << "player1\\x" << "bank";
        QTest::newRow("section dots") << "darirarura" << ".." << "bank";
        QTest::newRow("section empty") << "darirarura" << "" << "bank";
        QTest::newRow("key slash") << "darirarura" << "player1" << "a/bank";
        QTest::newRow("key backslash") << "darirarura" << "player1" << "a\\bank";
        QTest::newRow("key dots") << "darirarura" << "player1" << "..bank";
        QTest::newRow("key empty") << "darirarura" << "player1" << "";
    }
    void namesThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, app);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QTemporaryDir folder;
        const QString inner = QDir(folder.path()).filePath("config");
        QVERIFY(QDir().mkpath(inner));
        RealSettings store(inner, kApps);
        QVERIFY(!store.write(app, section, key, "1"));
        QCOMPARE(store.read(app, section, key), QString());
        // Nothing was written anywhere under the temporary folder.
        QDir top(folder.path());
        QCOMPARE(top.entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
        QCOMPARE(QDir(inner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
    }

    void fileThatCannotBeWrittenFailsTheWrite()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        // A folder where the INI file should be: no file can be saved there.
        QVERIFY(QDir().mkpath(store.fileName("darirarura")));
        QVERIFY(!store.write("darirarura", "player1", "bank", "100"));
        QVERIFY2(store.lastError().startsWith(store.fileName("darirarura") + ": "), qPrintable(store.lastError()));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString());
        // Nothing is left beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"darirarura.ini"});
        // Another application's file is unaffected.
        QVERIFY(store.write("davivuz", "player1", "grand", "2000000"));
        QCOMPARE(store.read("davivuz", "player1", "grand"), QString("2000000"));
    }

    // The batch stores exactly what key-by-key writes store: the same text
    // in each file, other sections and keys kept.
    void batchWritesTheSameText_data()
    {
        roundTrip_data();
    }
    void batchWritesTheSameText()
    {
        QFETCH(QString, value);
        QTemporaryDir single, batch;
        seedStore(single.path());
        seedStore(batch.path());
        const QList<SettingsValue> values = record(value, "1250");
        RealSettings bySingle(single.path(), kApps);
        for (const SettingsValue& v : values)
            QVERIFY(bySingle.write(v.app, v.section, v.key, v.value));
        RealSettings byBatch(batch.path(), kApps);
        QVERIFY(byBatch.writeBatch(values));
        for (const char* file : {"darirarura.ini", "davivuz.ini"}) {
            const QString text = fileText(QDir(batch.path()).filePath(file));
            QCOMPARE(text, fileText(QDir(single.path()).filePath(file)));
        }
        // Read back through a fresh store, as the next run would.
        RealSettings again(batch.path(), kApps);
        for (const SettingsValue& v : values)
            QCOMPARE(again.read(v.app, v.section, v.key), v.value);
        QCOMPARE(again.read("darirarura", "notice", "autoplay"), QString("-1"));
        QCOMPARE(again.read("darirarura", "player1", "extra"), QString("kept"));
        QCOMPARE(again.read("darirarura", "player2", "bank"), QString("99"));
        QCOMPARE(again.read("darirarura", "player2", "currentplayer"), QString("Ann"));
        QCOMPARE(again.read("davivuz", "player2", "grand"), QString("2000500"));
    }

    // Each file is replaced once, by renaming a finished file over it, and
    // never written in place: until that rename the file holds the whole old
    // record, after it the whole new one, so a kill at any moment leaves one
    // or the other. (Written key by key, the record would change eighteen
    // times, and a kill between two keys would leave a mix.)
    void batchReplacesEachFileOnceByRename()
    {
        QTemporaryDir folder;
        seedStore(folder.path());
        const QString main = QDir(folder.path()).filePath("darirarura.ini");
        const QString jackpots = QDir(folder.path()).filePath("davivuz.ini");
        // A second name for the old file: a file written in place would
        // change under it too.
        const QString oldMain = QDir(folder.path()).filePath("old-darirarura");
        QVERIFY(::link(QFile::encodeName(main).constData(), QFile::encodeName(oldMain).constData()) == 0);
        const QString before = fileText(main);
        struct stat oldInode {};
        QCOMPARE(::stat(QFile::encodeName(main).constData(), &oldInode), 0);

        FolderEvents events(folder.path());
        QVERIFY(events.valid());
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.writeBatch(record("Kim", "4321")));

        const QStringList seen = events.take();
        QCOMPARE(seen.filter(QRegularExpression("^darirarura\\.ini:")), QStringList{"darirarura.ini:moved-to"});
        QCOMPARE(seen.filter(QRegularExpression("^davivuz\\.ini:")), QStringList{"davivuz.ini:moved-to"});
        QCOMPARE(fileText(oldMain), before);
        struct stat newInode {};
        QCOMPARE(::stat(QFile::encodeName(main).constData(), &newInode), 0);
        QVERIFY(newInode.st_ino != oldInode.st_ino);
        QVERIFY(fileText(main).contains("bank=4321"));
        QVERIFY(fileText(jackpots).contains("grand=2000100"));
        // No temporary file is left beside them.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    }

    void batchSkipsRefusedNames()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        const QList<SettingsValue> values = {{"darirarura", "player1", "bank", "500"},
                                             {"darirarura", "../player1", "bank", "1"},
                                             {"darirarura", "player1", "a/b", "2"},
                                             {"../darirarura", "player1", "bank", "3"},
                                             {"darirarura", "player1", "games", "7"}};
        QVERIFY(!store.writeBatch(values));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("500"));
        QCOMPARE(store.read("darirarura", "player1", "games"), QString("7"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"darirarura.ini"});
    }

    // A batch is saved whole or not at all: one file that cannot be written
    // keeps the other as it was too, and the failure names that file once
    // with the system's own words.
    void batchToAFileThatCannotBeWrittenKeepsBothFiles()
    {
        QTemporaryDir folder;
        seedStore(folder.path());
        const auto before = folderState(folder.path());
        RealSettings store(folder.path(), kApps);
        QVERIFY(QDir().mkpath(store.fileName("davivuz") + ".new"));
        QVERIFY(!store.writeBatch(record("Kim", "100")));
        QCOMPARE(store.lastErrorFile(), store.fileName("davivuz") + ".new");
        QCOMPARE(store.lastErrorReason(), QString::fromLocal8Bit(strerror(EISDIR)));
        QCOMPARE(store.lastError(), store.lastErrorFile() + ": " + store.lastErrorReason());
        QVERIFY(QDir().rmdir(store.fileName("davivuz") + ".new"));
        QCOMPARE(folderState(folder.path()), before);
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("100"));
    }

    void sectionAndKeyNamesKeptAsGiven()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.write("darirarura", "General", "a key=with, odd;chars", "v1"));
        QVERIFY(store.write("darirarura", "player1", "Bank", "upper"));
        QVERIFY(store.write("darirarura", "player1", "bank", "lower"));
        QCOMPARE(store.read("darirarura", "General", "a key=with, odd;chars"), QString("v1"));
        QCOMPARE(store.read("darirarura", "player1", "Bank"), QString("upper"));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("lower"));
    }

    // The text saved is what QSettings itself writes for the same values,
    // byte for byte, on a file holding keys of every kind QSettings reads
    // (lists, byte arrays, rectangles, dates, streamed values, keys outside
    // any section, a section named General, deeper keys): they are all kept,
    // and any name and value reads back as it was written.
    void savedTextIsWhatQSettingsWrites_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sameAsQSettings");
        QTest::newRow("record value") << "player1" << "bank" << "1250" << true;
        const QList<QPair<const char*, QString>> values = {
            {"empty", ""},
            {"minus", "-2147483648"},
            {"blanks around", "  padded  "},
            {"one blank", " "},
            {"comma", "a,b"},
            {"comma blank", "Smith, Jo"},
            {"equals semicolon", "x=y;z"},
            {"quotes backslash", "say \"hi\" \\ \\x41"},
            {"line break tab", "two\nlines\tand\r\v\f\a\b"},
            {"control", QString("a") + QChar(1) + "b" + QChar(0x1f)},
            {"nul then digit", QString("a") + QChar(0) + "1f"},
            {"at sign", "@home"},
            {"double at", "@@home"},
            {"variant lookalike", "@Variant(\\0\\0\\0\\x7f)"},
            {"bytearray lookalike", "@ByteArray(xyz)"},
            {"invalid lookalike", "@Invalid()"},
            {"string lookalike", "@String(x)"},
            {"percent", "%41%U0041"},
            {"hash semicolon start", "#;not a comment"},
            {"brackets", "[player2]"},
            {"accents", QString::fromUtf8("Zoë Ångström")},
            {"cjk", QString::fromUtf8("日本語")},
            {"emoji", QString::fromUtf8("ok 😀")},
            {"del and latin1", QString("a") + QChar(0x7f) + QChar(0xa0) + QChar(0xff)},
        };
        for (const auto& [name, value] : values)
            QTest::addRow("value %s", name) << "player1" << "currentplayer" << value << true;
        const QList<std::tuple<const char*, QString, QString>> names = {
            {"blank in section", "player 1", "bank"},
            {"signs in section", "a=b;c,d#e[f]", "bank"},
            {"percent in key", "player1", "k%41"},
            {"blanks around key", "player1", " key "},
            {"semicolon key", "player1", ";bank"},
            {"hash key", "player1", "#bank"},
            {"section General", "General", "bank"},
            {"key General", "player1", "General"},
            {"accented section", QString::fromUtf8("Genéral"), "bank"},
            {"cjk key", "player1", QString::fromUtf8("日本")},
            {"emoji key", "player1", QString::fromUtf8("😀")},
            {"latin1 key", "player1", QString::fromUtf8("ÿ")},
            {"dots and dashes", "player-1.x_y", "a.b-c_d"},
        };
        for (const auto& [name, section, key] : names)
            QTest::addRow("name %s", name) << section << key << "v" << true;
        // QSettings writes these as "[%General]", which reads back as
        // "General": they are written so that they read back as given.
        QTest::newRow("name section general") << "general" << "bank" << "v" << false;
        QTest::newRow("name section GENERAL") << "GENERAL" << "bank" << "v" << false;
    }
    void savedTextIsWhatQSettingsWrites()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, sameAsQSettings);
        QTemporaryDir byQt, byStore;
        const QString qtFile = QDir(byQt.path()).filePath("darirarura.ini");
        const QString storeFile = QDir(byStore.path()).filePath("darirarura.ini");
        {
            QSettings seed(qtFile, QSettings::IniFormat);
            seed.setValue("notice/autoplay", "-1");
            seed.setValue("player1/extra", "kept");
            seed.setValue("player2/bank", "99");
            seed.setValue("rootkey", "outside any section");
            seed.setValue("General/g", "in General");
            seed.setValue("other/list", QStringList{"a", "b, c"});
            seed.setValue("other/emptylist", QStringList{});
            seed.setValue("other/bytes", QByteArray("\x01\x02zz\0q", 6));
            seed.setValue("other/rect", QRect(1, 2, 3, 4));
            seed.setValue("other/size", QSize(5, 6));
            seed.setValue("other/point", QPoint(7, -8));
            seed.setValue("other/when", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
            seed.setValue("other/number", 42);
            seed.setValue("other/real", 2.5);
            seed.setValue("other/mixed", QVariantList{1, "x"});
            seed.setValue("other/single", QVariantList{7});
            seed.setValue("other/invalid", QVariant());
            seed.setValue("other/sub/deep", "d");
            seed.setValue(QString::fromUtf8("odd sec;=,é/k e y"), "v");
        }
        QVERIFY(QFile::copy(qtFile, storeFile));
        {
            QSettings qt(qtFile, QSettings::IniFormat);
            qt.setValue(section + "/" + key, value);
        }
        RealSettings store(byStore.path(), kApps);
        QVERIFY(store.write("darirarura", section, key, value));
        QCOMPARE(store.lastError(), QString());

        QFile qtText(qtFile), storeText(storeFile);
        QVERIFY(qtText.open(QIODevice::ReadOnly));
        QVERIFY(storeText.open(QIODevice::ReadOnly));
        if (sameAsQSettings)
            QCOMPARE(storeText.readAll(), qtText.readAll());

        QCOMPARE(store.read("darirarura", section, key), value);
        const QSettings fresh(storeFile, QSettings::IniFormat);
        QCOMPARE(fresh.value(section + "/" + key), QVariant(value));
        // Every other key is still there with its value, as read from the
        // file QSettings wrote (under another name: QSettings would answer
        // from the values it holds for the name it wrote).
        QVERIFY(QFile::copy(qtFile, qtFile + ".read.ini"));
        const QSettings old(qtFile + ".read.ini", QSettings::IniFormat);
        QStringList oldKeys = old.allKeys();
        if (!sameAsQSettings)
            oldKeys.removeAll("General/" + key);
        for (const QString& k : std::as_const(oldKeys))
            if (k != section + "/" + key)
                QVERIFY2(fresh.value(k) == old.value(k), qPrintable(k));
        QCOMPARE(fresh.allKeys().size(), old.allKeys().size());
    }

    // A save that fails while the temporary file is written (a full disk, a
    // failing device) leaves every file of the folder as it was, byte for
    // byte, and no temporary file; the failure names the file and the
    // reason. The next save that can be made is made.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("written");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full midway") << qint64(40) << "No space left on device";
        QTest::newRow("disk full at once") << qint64(0) << "No space left on device";
        QTest::newRow("I/O error after the whole text") << qint64(1 << 20) << "Input/output error";
        QTest::newRow("quota") << qint64(100) << "Disk quota exceeded";
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(qint64, written);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        seedStore(folder.path());
        const auto before = folderState(folder.path());
        FailingSettings store(folder.path(), written, reason);
        QVERIFY(!store.writeBatch(record("Kim", "4321")));
        QCOMPARE(store.lastError(), QDir(folder.path()).filePath("darirarura.ini") + ": " + reason);
        QCOMPARE(folderState(folder.path()), before);
        QVERIFY(!store.write("darirarura", "player1", "bank", "1"));
        QCOMPARE(folderState(folder.path()), before);

        RealSettings working(folder.path(), kApps);
        QVERIFY(working.writeBatch(record("Kim", "4321")));
        QCOMPARE(working.lastError(), QString());
        QCOMPARE(working.read("darirarura", "player1", "bank"), QString("4321"));
        QCOMPARE(working.read("darirarura", "player2", "currentplayer"), QString("Ann"));
    }

    // The same on a real file system that is full, where the test may make
    // one (a small tmpfs needs the right to mount).
    void fullFileSystemKeepsTheRecord()
    {
        QTemporaryDir folder;
        const QByteArray mountPoint = QFile::encodeName(folder.path());
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("No small file system can be mounted here (needs CAP_SYS_ADMIN); the fault seam covers it.");
        struct Unmount {
            QByteArray at;
            ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
        } unmount{mountPoint};
        seedStore(folder.path());
        {
            QFile filler(QDir(folder.path()).filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        const auto before = folderState(folder.path());
        RealSettings store(folder.path(), kApps);
        QVERIFY(!store.writeBatch(record("Kim", "4321")));
        QCOMPARE(store.lastError(),
                 QDir(folder.path()).filePath("darirarura.ini") + ": " + QString::fromLocal8Bit(strerror(ENOSPC)));
        QCOMPARE(folderState(folder.path()), before);
    }

    // QSettings guards its own saves with a lock file beside the INI file
    // and waits for it; this store never makes, looks at or waits on one,
    // whatever is found under that name (a copy killed mid-save leaves an
    // empty one; a folder of that name made QSettings wait for ever).
    void noLockFileIsMadeOrWaitedOn_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("none") << "none";
        QTest::newRow("stale empty file") << "file";
        QTest::newRow("folder") << "folder";
        QTest::newRow("held by a live lock") << "held";
    }
    void noLockFileIsMadeOrWaitedOn()
    {
        QFETCH(QString, entry);
        QTemporaryDir folder;
        seedStore(folder.path());
        std::vector<std::unique_ptr<QLockFile>> held;
        for (const char* name : {"darirarura.ini.lock", "davivuz.ini.lock"}) {
            const QString path = QDir(folder.path()).filePath(name);
            if (entry == "file")
                writeFile(path, QByteArray());
            else if (entry == "folder")
                QVERIFY(QDir().mkpath(path));
            else if (entry == "held") {
                held.push_back(std::make_unique<QLockFile>(path));
                QVERIFY(held.back()->tryLock(0));
            }
        }
        auto before = folderState(folder.path());
        before.remove("darirarura.ini");
        before.remove("davivuz.ini");
        FolderEvents events(folder.path());
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.writeBatch(record("Kim", "4321")));
        QCOMPARE(store.lastError(), QString());
        auto after = folderState(folder.path());
        after.remove("darirarura.ini");
        after.remove("davivuz.ini");
        QCOMPARE(after, before);
        QCOMPARE(events.take().filter("lock"), QStringList());
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("4321"));
        QCOMPARE(store.read("davivuz", "player1", "grand"), QString("2000100"));
    }

    // A save is all or nothing across both files. Cut off at any step, as a
    // kill or a power cut would cut it, the next start (prepare) leaves both
    // files old or both new, and nothing of the save beside them. Failed at
    // any step before its first rename, the save leaves the folder as it
    // was, byte for byte, and names the file that failed.
    void saveIsAllOrNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("nth");      // which call of that step: 1 or 2 (the two files)
        QTest::addColumn<bool>("killed");  // cut off, or failed with an I/O error
        QTest::addColumn<bool>("newAfter");
        using S = RealSettings::SaveStep;
        struct Row { const char* name; S step; int nth; bool newAfterKill; };
        const QList<Row> rows{
            {"writing the first temporary file", S::WriteTemporary, 1, false},
            {"flushing the first temporary file", S::SyncTemporary, 1, false},
            {"writing the second temporary file", S::WriteTemporary, 2, false},
            {"flushing the second temporary file", S::SyncTemporary, 2, false},
            {"writing the commit file", S::WriteCommit, 1, false},
            // The commit file is whole (not yet on the disk for sure): the
            // start completes the save.
            {"flushing the commit file", S::SyncCommit, 1, true},
            {"renaming the first file", S::Rename, 1, true},
            {"renaming the second file", S::Rename, 2, true},
            {"flushing the renames", S::SyncFolder, 1, true},
            {"removing the commit file", S::RemoveCommit, 1, true},
        };
        for (const Row& r : rows) {
            QTest::addRow("killed %s", r.name) << int(r.step) << r.nth << true << r.newAfterKill;
            if (r.step < S::Rename || (r.step == S::Rename && r.nth == 1))
                QTest::addRow("failed %s", r.name) << int(r.step) << r.nth << false << false;
        }
    }
    void saveIsAllOrNothing()
    {
        QFETCH(int, step);
        QFETCH(int, nth);
        QFETCH(bool, killed);
        QFETCH(bool, newAfter);
        QTemporaryDir folder;
        seedStore(folder.path());
        const auto before = folderState(folder.path());
        {
            SteppedSettings store(folder.path(), RealSettings::SaveStep(step), nth,
                                  killed ? RealSettings::kStopHere : EIO);
            QVERIFY(!store.writeBatch(record("Kim", "4321")));
            if (!killed) {
                QCOMPARE(folderState(folder.path()), before);
                QCOMPARE(store.lastErrorReason(), QString::fromLocal8Bit(strerror(EIO)));
                QVERIFY(!store.lastErrorFile().isEmpty());
                QCOMPARE(store.lastError().count(store.lastErrorFile()), 1);
            }
        }
        RealSettings next(folder.path(), kApps);
        QVERIFY(next.prepare(kApps));
        const bool isNew = next.read("darirarura", "player1", "bank") == "4321";
        QCOMPARE(next.read("davivuz", "player1", "grand") == "2000100", isNew);
        QCOMPARE(isNew, newAfter);
        if (!isNew)
            QCOMPARE(folderState(folder.path()), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"darirarura.ini", "davivuz.ini"}));
        // The other keys of both files are kept either way.
        QCOMPARE(next.read("darirarura", "player2", "currentplayer"), QString("Ann"));
        QCOMPARE(next.read("davivuz", "player2", "grand"), QString("2000500"));
        // And the store saves on as before.
        QVERIFY(next.writeBatch(record("Kim", "99")));
        QCOMPARE(next.read("darirarura", "player1", "bank"), QString("99"));
    }

    // A record file that may not be written (made read-only by its owner, or
    // on a read-only mount) refuses the save before anything changes: the
    // other file is not written alone, and the reason is the system's.
    void readOnlyFileKeepsBothFiles_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("reason");
        QTest::newRow("read-only file") << "chmod" << EACCES;
        QTest::newRow("read-only mount") << "mount" << EROFS;
    }
    void readOnlyFileKeepsBothFiles()
    {
        QFETCH(QString, how);
        QFETCH(int, reason);
        QTemporaryDir folder;
        seedStore(folder.path());
        const QString jackpots = QDir(folder.path()).filePath("davivuz.ini");
        const QByteArray path = QFile::encodeName(jackpots);
        struct Unmount {
            QByteArray at;
            ~Unmount()
            {
                if (!at.isEmpty())
                    ::umount2(at.constData(), MNT_DETACH);
            }
        } unmount;
        if (how == "chmod") {
            if (::geteuid() == 0)
                QSKIP("Permissions do not stop root; the read-only mount row covers it.");
            QCOMPARE(::chmod(path.constData(), 0444), 0);
        } else {
            if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
                QSKIP("No bind mount can be made here (needs CAP_SYS_ADMIN); the read-only file row covers it.");
            unmount.at = path;
            QVERIFY(::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        }
        const auto before = folderState(folder.path());
        RealSettings store(folder.path(), kApps);
        QVERIFY(!store.writeBatch(record("Kim", "6000")));
        QCOMPARE(store.lastErrorFile(), jackpots);
        QCOMPARE(store.lastErrorReason(), QString::fromLocal8Bit(strerror(reason)));
        QCOMPARE(folderState(folder.path()), before);
    }

    // What a start finds beside the record: a commit file that is not whole,
    // or whose temporary file is not the text it names, is undone; temporary
    // files that no commit names (a save cut off before its commit) are
    // removed; every other name stays, a player's copies of the record under
    // any name among them.
    void startTidiesWhatASaveLeft_data()
    {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("commit file cut short") << "slots-settings-commit 1\ndarirarura.ini.new darirarura.ini"
                                               << QStringList{"darirarura.ini.new", "davivuz.ini.new"};
        QTest::newRow("temporary file not the one named")
            << "slots-settings-commit 1\ndarirarura.ini.new darirarura.ini 3 abc\nend\n"
            << QStringList{"darirarura.ini.new"};
        QTest::newRow("commit naming a file elsewhere")
            << "slots-settings-commit 1\n../x.new ../x 3 abc\nend\n" << QStringList{"darirarura.ini.new"};
        QTest::newRow("no commit file") << QString() << QStringList{"darirarura.ini.new", "davivuz.ini.new"};
    }
    void startTidiesWhatASaveLeft()
    {
        QFETCH(QString, commit);
        QFETCH(QStringList, left);
        QTemporaryDir folder;
        seedStore(folder.path());
        const auto before = folderState(folder.path());
        const QDir dir(folder.path());
        for (const QString& name : left)
            writeFile(dir.filePath(name), "[player1]\nbank=7\n");
        if (!commit.isEmpty())
            writeFile(dir.filePath("darirarura.ini.commit"), commit.toUtf8());
        const QStringList copies{"darirarura.ini.bak",    "davivuz.ini.backup", "darirarura.ini.Backup",
                                 "darirarura.ini.copy01", "darirarura.ini.2024v1", "davivuz.ini.OldKim",
                                 "davivuz.ini.Before",    "davivuz.ini.AbC12z",  "darirarura.ini.new.bak",
                                 "davivuz.ini.commit"};
        for (const QString& name : copies)
            writeFile(dir.filePath(name), "kept");
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.prepare(kApps));
        auto after = folderState(folder.path());
        for (const QString& name : copies)
            QCOMPARE(after.take(name), QByteArray("kept"));
        QCOMPARE(after, before);
    }

    // A record file that is not a regular file is never opened (a named pipe
    // would block the game in its first read): the start refuses the store,
    // naming the file, and reads find nothing.
    void recordThatIsNotAFileIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        for (const char* file : {"darirarura.ini", "davivuz.ini"})
            for (const char* kind : {"named pipe", "folder", "device"})
                QTest::addRow("%s: %s", file, kind) << QString(file) << QString(kind);
    }
    void recordThatIsNotAFileIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir folder;
        seedStore(folder.path());
        const QString path = QDir(folder.path()).filePath(file);
        QVERIFY(QFile::remove(path));
        const QByteArray p = QFile::encodeName(path);
        if (kind == "named pipe")
            QCOMPARE(::mkfifo(p.constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else
            QCOMPARE(::symlink("/dev/null", p.constData()), 0);
        RealSettings store(folder.path(), kApps);
        QVERIFY(!store.prepare(kApps));
        QCOMPARE(store.lastErrorFile(), path);
        QVERIFY(!store.lastErrorReason().isEmpty());
        QCOMPARE(store.read(file.section('.', 0, 0), "player1", "bank"), QString());
        QVERIFY(!store.writeBatch(record("Kim", "1")));
        QCOMPARE(store.lastErrorFile(), path);
    }

    // Saves handed to the background store are made on its own thread, in
    // order: a newer batch waiting replaces an older one of the same keys,
    // and every call that waits (a read, a save the caller waits for) comes
    // after them. Each save made is told back on the window thread.
    void backgroundSavesKeepTheirOrder()
    {
        QTemporaryDir folder;
        seedStore(folder.path());
        RealSettings real(folder.path(), kApps);
        platform::BackgroundStore store(real, real.blocksOnDisk());
        int told = 0;
        QObject::connect(&store, &platform::BackgroundStore::saved, [&told](bool ok, const QString&, const QString&, platform::SaveFailure) {
            QVERIFY(ok);
            ++told;
        });
        for (int i = 1; i <= 40; ++i)
            store.saveLater(record("Kim", QString::number(i)));
        // Read after the saves handed over: the newest.
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("40"));
        QCOMPARE(store.read("darirarura", "player2", "currentplayer"), QString("Ann"));
        store.saveLater(record("Kim", "41"));
        QVERIFY(store.writeBatch({{"darirarura", "player1", "bank", "42"}}));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("42"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(told, store.handedOver() - store.dropped());
        QCOMPARE(store.handedOver(), 41);
    }

    // Any text the game writes reads back unchanged through a plain
    // QSettings, after this save and after later saves of the same file
    // (each reads the file back and writes it whole): seeded random names
    // and values made of the characters the INI form escapes or quotes.
    void randomTextsReadBackThroughQSettings()
    {
        QRandomGenerator random(20240611);
        const QList<QString> pieces{
            "a", "Z", "0", "f", "F", " ", "  ", "\"", ",", ";", "=", "\\", "\\x41", "@", "@Rect(1 2 3 4)",
            "@String(", ")", "#", "[", "]", "%", "%41", "%U0041", "\n", "\r", "\t", QString(QChar(0)),
            QString(QChar(1)), QString(QChar(0x1f)), QString(QChar(0x7f)), QString(QChar(0xa0)),
            QString(QChar(0xff)), QString(QChar(0xFEFF)), QString::fromUtf8("é"), QString::fromUtf8("日"),
            QString::fromUtf8("😀"), "General", "general", "true", "-1"};
        auto text = [&](int most) {
            QString t;
            for (int n = int(random.bounded(most + 1)); n > 0; --n)
                t += pieces.at(int(random.bounded(qsizetype(pieces.size()))));
            return t;
        };
        auto name = [&] {
            // Names the store takes: not empty, no path separators or "..".
            static const QStringList sections{"General", "general", "GENERAL", "%General", "player1", "notice"};
            QString n = random.bounded(3) == 0 ? sections.at(int(random.bounded(qsizetype(sections.size()))))
                                               : text(4);
            n.remove('/').remove('\\').replace("..", ".");
            return n.isEmpty() ? QString("k") : n;
        };
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        QMap<QString, QPair<QStringList, QString>> written;   // "section/key" -> names, value
        for (int batch = 0; batch < 6; ++batch) {
            QList<SettingsValue> values;
            for (int i = 0; i < 50; ++i) {
                const QString section = name(), key = name(), value = text(6);
                values.append({"darirarura", section, key, value});
                written.insert(section + '\n' + key, {{section, key}, value});
            }
            QVERIFY2(store.writeBatch(values), qPrintable(store.lastError()));
            // Read as another program would, from a copy (QSettings keeps
            // the files it read).
            const QString copy = QDir(folder.path()).filePath(QString("read%1.ini").arg(batch));
            QVERIFY(QFile::copy(store.fileName("darirarura"), copy));
            const QSettings plain(copy, QSettings::IniFormat);
            for (const auto& [names, value] : std::as_const(written)) {
                const QVariant read = plain.value(names.at(0) + '/' + names.at(1));
                QVERIFY2(read.typeId() == QMetaType::QString && read.toString() == value,
                         qPrintable(QString("[%1] %2 = %3 read as %4")
                                        .arg(names.at(0), names.at(1), value, read.toString())));
            }
        }
    }

    // A line QSettings reads but cannot give back (an empty key) keeps its
    // text through a save; the keys around it are saved as usual.
    void lineWithoutAKeyKeepsItsText_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("in a section") << QByteArray("[player1]\n=novalue\nbank=1\n")
                                      << QByteArray("[player1]\n=novalue\nbank=4321\n");
        QTest::newRow("outside any section") << QByteArray("=novalue\n[player1]\nbank=1\n")
                                             << QByteArray("[General]\n=novalue\n\n[player1]\nbank=4321\n");
        QTest::newRow("blank key, quoted value") << QByteArray("[player1]\n  = \"a, b\"\nbank=1\n")
                                                 << QByteArray("[player1]\n  = \"a, b\"\nbank=4321\n");
        QTest::newRow("in a section with nothing else")
            << QByteArray("[player1]\nbank=1\n\n[zzz]\n=x\n") << QByteArray("[player1]\nbank=4321\n\n[zzz]\n=x\n");
    }
    void lineWithoutAKeyKeepsItsText()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        writeFile(store.fileName("darirarura"), before);
        QVERIFY(store.write("darirarura", "player1", "bank", "4321"));
        QCOMPARE(fileText(store.fileName("darirarura")).toUtf8(), after);
        // And again: a second save keeps it the same.
        QVERIFY(store.write("darirarura", "player1", "bank", "4321"));
        QVERIFY(store.write("darirarura", "player1", "bank", "4320"));
        QVERIFY(store.write("darirarura", "player1", "bank", "4321"));
        QCOMPARE(fileText(store.fileName("darirarura")).toUtf8(), after);
    }

    // A save flushes what it changed and nothing more: each flush waits for
    // the disk, and a save follows every game. Both files: each temporary
    // file, the commit file and the folder twice; one file: its temporary
    // file and the folder; a file that already holds its text is not
    // written at all, and a save that changes nothing touches nothing. (That
    // no flush is missing or misplaced is the power-cut test's to show.)
    void saveFlushesWhatItChanged_data()
    {
        QTest::addColumn<QList<SettingsValue>>("values");
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("flushed");
        QTest::newRow("both files")
            << record("Kim", "4321") << QStringList{"darirarura.ini.new", "davivuz.ini.new", "darirarura.ini.commit"}
            << QStringList{"darirarura.ini.new", "davivuz.ini.new", "darirarura.ini.commit", "the folder",
                           "the folder"};
        QTest::newRow("one file") << QList<SettingsValue>{{"darirarura", "player1", "bank", "4321"},
                                                          {"davivuz", "player1", "grand", "2000000"}}
                                  << QStringList{"darirarura.ini.new"}
                                  << QStringList{"darirarura.ini.new", "the folder"};
        QTest::newRow("nothing changed") << QList<SettingsValue>{{"darirarura", "player1", "bank", "100"},
                                                                 {"davivuz", "player1", "grand", "2000000"}}
                                         << QStringList{} << QStringList{};
    }
    void saveFlushesWhatItChanged()
    {
        QFETCH(QList<SettingsValue>, values);
        QFETCH(QStringList, made);
        QFETCH(QStringList, flushed);
        QTemporaryDir folder;
        seedStore(folder.path());
        FailingFiles disk(0);
        RealSettings store(folder.path(), kApps, disk);
        QVERIFY(store.writeBatch(values));
        QStringList created, flushes;
        for (const QString& op : std::as_const(disk.done)) {
            if (op.startsWith("create "))
                created << op.mid(7);
            if (op.startsWith("flush "))
                flushes << op.mid(6);
        }
        QCOMPARE(created, made);
        QCOMPARE(flushes, flushed);
        if (made.isEmpty())
            QCOMPARE(disk.done, QStringList{});
        RealSettings again(folder.path(), kApps);
        for (const SettingsValue& v : values)
            QCOMPARE(again.read(v.app, v.section, v.key), v.value);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"darirarura.ini", "davivuz.ini"}));
    }

    // A save of one file is all or nothing by its rename: cut off or failed
    // at any step, the next start finds the file old or new and nothing
    // beside it, and the other file as it was.
    void oneFileSaveIsAllOrNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("killed");
        QTest::addColumn<bool>("newAfter");
        using S = RealSettings::SaveStep;
        const QList<std::tuple<const char*, S, bool>> rows{
            {"writing the temporary file", S::WriteTemporary, false},
            {"flushing the temporary file", S::SyncTemporary, false},
            {"renaming it", S::Rename, false},
            {"flushing the rename", S::SyncFolder, true},
        };
        for (const auto& [name, step, newAfterKill] : rows) {
            QTest::addRow("killed %s", name) << int(step) << true << newAfterKill;
            if (step != S::SyncFolder)
                QTest::addRow("failed %s", name) << int(step) << false << false;
        }
    }
    void oneFileSaveIsAllOrNothing()
    {
        QFETCH(int, step);
        QFETCH(bool, killed);
        QFETCH(bool, newAfter);
        QTemporaryDir folder;
        seedStore(folder.path());
        const auto before = folderState(folder.path());
        {
            SteppedSettings store(folder.path(), RealSettings::SaveStep(step), 1,
                                  killed ? RealSettings::kStopHere : EIO);
            QVERIFY(!store.writeBatch({{"darirarura", "player1", "bank", "4321"}}));
            if (!killed) {
                QCOMPARE(folderState(folder.path()), before);
                QCOMPARE(store.lastError(),
                         store.fileName("darirarura") + ": " + QString::fromLocal8Bit(strerror(EIO)));
            }
        }
        RealSettings next(folder.path(), kApps);
        QVERIFY(next.prepare(kApps));
        QCOMPARE(next.read("darirarura", "player1", "bank") == "4321", newAfter);
        if (!newAfter)
            QCOMPARE(folderState(folder.path()), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"darirarura.ini", "davivuz.ini"}));
        QCOMPARE(next.read("davivuz", "player1", "grand"), QString("2000000"));
    }

    // The config folder is shared: whatever another program put under the
    // name of a temporary file or of the commit file (a link to a file of its
    // own, a link to nowhere) is never written through. A save makes its
    // files afresh, and the record files stay regular files.
    void saveNeverWritesThroughALink_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dangling");
        for (const char* name : {"darirarura.ini.new", "davivuz.ini.new", "darirarura.ini.commit"})
            for (const bool dangling : {false, true})
                QTest::addRow("%s, %s", name, dangling ? "dangling" : "to a file") << QString(name) << dangling;
    }
    void saveNeverWritesThroughALink()
    {
        QFETCH(QString, name);
        QFETCH(bool, dangling);
        QTemporaryDir folder, elsewhere;
        const QString config = QDir(folder.path()).filePath("config");
        QVERIFY(QDir().mkpath(config));
        seedStore(config);
        const QString target = QDir(elsewhere.path()).filePath("other.conf");
        if (!dangling)
            writeFile(target, "other program\n");
        QVERIFY(QFile::link(target, QDir(config).filePath(name)));
        RealSettings store(config, kApps);
        QVERIFY2(store.writeBatch(record("Kim", "4321")), qPrintable(store.lastError()));
        if (dangling)
            QVERIFY(!QFile::exists(target));
        else
            QCOMPARE(fileText(target), QString("other program\n"));
        for (const char* file : {"darirarura.ini", "davivuz.ini"})
            QVERIFY(!isLink(QDir(config).filePath(file)) && QFileInfo(QDir(config).filePath(file)).isFile());
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("4321"));
        QCOMPARE(store.read("davivuz", "player1", "grand"), QString("2000100"));
    }

    // The start removes a leftover temporary file or commit file of any kind
    // but a folder (a link, a link to nowhere, a named pipe) without
    // following or opening it.
    void startRemovesLeftoverNamesWithoutFollowing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const char* name : {"darirarura.ini.new", "davivuz.ini.new", "darirarura.ini.commit"})
            for (const char* kind : {"link", "dangling link", "named pipe"})
                QTest::addRow("%s: %s", name, kind) << QString(name) << QString(kind);
    }
    void startRemovesLeftoverNamesWithoutFollowing()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QTemporaryDir folder, elsewhere;
        seedStore(folder.path());
        const auto before = folderState(folder.path());
        const QString target = QDir(elsewhere.path()).filePath("other.conf");
        // A whole commit, should one be read through the link.
        const QByteArray content = name.endsWith(".commit") ? commitText({{"darirarura.ini", kNewMain}}) : kNewMain;
        if (kind == "link")
            writeFile(target, content);
        const QString path = QDir(folder.path()).filePath(name);
        if (kind == "named pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(target, path));
        if (name.endsWith(".commit"))
            writeFile(QDir(folder.path()).filePath("darirarura.ini.new"), kNewMain);
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.prepare(kApps));
        QCOMPARE(folderState(folder.path()), before);
        if (kind == "link")
            QCOMPARE(fileText(target).toUtf8(), content);
        else
            QVERIFY(!QFile::exists(target));
    }

    // A commit file moves only the record's own two files: one that names
    // any other file is not whole, and the start touches nothing but the
    // record's own temporary files.
    void commitMovesOnlyTheRecordsFiles_data()
    {
        QTest::addColumn<QByteArray>("commit");
        const QByteArray other = "other program\n";
        QTest::newRow("another file, digest matching") << commitText({{"other.conf", other}});
        QTest::newRow("another file, digest wrong") << commitText({{"other.conf", "something else"}});
        QByteArray garbage = commitText({{"other.conf", other}});
        garbage.insert(garbage.indexOf("end\n"), "garbage\n");
        QTest::newRow("another file, then a garbage line") << garbage;
        QTest::newRow("another file beside a record file")
            << commitText({{"darirarura.ini", kNewMain}, {"other.conf", other}});
        QTest::newRow("another ini file") << commitText({{"other.ini", other}});
        QTest::newRow("the lock file") << commitText({{"darirarura.lock", other}});
    }
    void commitMovesOnlyTheRecordsFiles()
    {
        QFETCH(QByteArray, commit);
        QTemporaryDir folder;
        seedStore(folder.path());
        const QDir dir(folder.path());
        for (const char* name : {"other.conf", "other.ini", "darirarura.lock"}) {
            writeFile(dir.filePath(name), "old\n");
            writeFile(dir.filePath(QString(name) + ".new"), "other program\n");
        }
        const auto before = folderState(folder.path());
        writeFile(dir.filePath("darirarura.ini.new"), kNewMain);
        writeFile(dir.filePath("darirarura.ini.commit"), commit);
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.prepare(kApps));
        QCOMPARE(folderState(folder.path()), before);
    }

    // A whole commit whose temporary file is gone counts that file as
    // renamed only when the file holds the text the commit names; otherwise
    // the save is undone and both files stay old.
    void missingTemporaryCountsOnlyWhenItsFileMatches_data()
    {
        QTest::addColumn<bool>("mainThere");       // darirarura.ini.new
        QTest::addColumn<bool>("jackpotsThere");   // davivuz.ini.new
        QTest::addColumn<bool>("mainRenamed");     // darirarura.ini already new
        QTest::addColumn<bool>("jackpotsRenamed");
        QTest::addColumn<bool>("newAfter");
        QTest::newRow("second gone, its file old") << true << false << false << false << false;
        QTest::newRow("first gone, its file old") << false << true << false << false << false;
        QTest::newRow("both gone, files old") << false << false << false << false << false;
        QTest::newRow("second gone, its file new") << true << false << false << true << true;
        QTest::newRow("first gone, its file new") << false << true << true << false << true;
        QTest::newRow("both gone, files new") << false << false << true << true << true;
        QTest::newRow("both there") << true << true << false << false << true;
    }
    void missingTemporaryCountsOnlyWhenItsFileMatches()
    {
        QFETCH(bool, mainThere);
        QFETCH(bool, jackpotsThere);
        QFETCH(bool, mainRenamed);
        QFETCH(bool, jackpotsRenamed);
        QFETCH(bool, newAfter);
        QTemporaryDir folder;
        seedStore(folder.path());
        const QDir dir(folder.path());
        if (mainRenamed)
            writeFile(dir.filePath("darirarura.ini"), kNewMain);
        if (jackpotsRenamed)
            writeFile(dir.filePath("davivuz.ini"), kNewJackpots);
        const auto before = folderState(folder.path());
        if (mainThere)
            writeFile(dir.filePath("darirarura.ini.new"), kNewMain);
        if (jackpotsThere)
            writeFile(dir.filePath("davivuz.ini.new"), kNewJackpots);
        writeFile(dir.filePath("darirarura.ini.commit"),
                  commitText({{"darirarura.ini", kNewMain}, {"davivuz.ini", kNewJackpots}}));
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.prepare(kApps));
        if (newAfter) {
            QCOMPARE(fileText(dir.filePath("darirarura.ini")).toUtf8(), kNewMain);
            QCOMPARE(fileText(dir.filePath("davivuz.ini")).toUtf8(), kNewJackpots);
            QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     (QStringList{"darirarura.ini", "davivuz.ini"}));
        } else {
            QCOMPARE(folderState(folder.path()), before);
        }
    }

    // A rename that fails at the start keeps the commit file and fails the
    // start with the file and the system's reason: nothing half-saved is
    // read. The next start completes the save.
    void startWhoseRenameFailsKeepsTheCommit_data()
    {
        QTest::addColumn<int>("nth");
        QTest::newRow("first rename") << 1;
        QTest::newRow("second rename") << 2;
    }
    void startWhoseRenameFailsKeepsTheCommit()
    {
        QFETCH(int, nth);
        QTemporaryDir folder;
        seedStore(folder.path());
        const QDir dir(folder.path());
        writeFile(dir.filePath("darirarura.ini.new"), kNewMain);
        writeFile(dir.filePath("davivuz.ini.new"), kNewJackpots);
        const QByteArray commit = commitText({{"darirarura.ini", kNewMain}, {"davivuz.ini", kNewJackpots}});
        writeFile(dir.filePath("darirarura.ini.commit"), commit);
        {
            RecordingSettings store(folder.path(), RealSettings::SaveStep::Rename, nth, EIO);
            QVERIFY(!store.prepare(kApps));
            QCOMPARE(store.lastErrorFile(), dir.filePath(nth == 1 ? "darirarura.ini" : "davivuz.ini"));
            QCOMPARE(store.lastErrorReason(), QString::fromLocal8Bit(strerror(EIO)));
            QCOMPARE(fileText(dir.filePath("darirarura.ini.commit")).toUtf8(), commit);
        }
        RealSettings next(folder.path(), kApps);
        QVERIFY(next.prepare(kApps));
        QCOMPARE(fileText(dir.filePath("darirarura.ini")).toUtf8(), kNewMain);
        QCOMPARE(fileText(dir.filePath("davivuz.ini")).toUtf8(), kNewJackpots);
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"darirarura.ini", "davivuz.ini"}));
    }

    // A record file that is not a regular file is told apart from other
    // failures of the start: it has to be moved out of the way.
    void recordThatIsNotAFileIsToldApart()
    {
        QTemporaryDir folder;
        seedStore(folder.path());
        const QString jackpots = QDir(folder.path()).filePath("davivuz.ini");
        QVERIFY(QFile::remove(jackpots));
        QCOMPARE(::mkfifo(QFile::encodeName(jackpots).constData(), 0600), 0);
        RealSettings store(folder.path(), kApps);
        QVERIFY(!store.prepare(kApps));
        QVERIFY(store.lastErrorNotAFile());
        QVERIFY(QFile::remove(jackpots));
        RecordingSettings failing(folder.path(), RealSettings::SaveStep::Rename, 1, EIO);
        writeFile(QDir(folder.path()).filePath("darirarura.ini.new"), kNewMain);
        writeFile(QDir(folder.path()).filePath("darirarura.ini.commit"), commitText({{"darirarura.ini", kNewMain}}));
        QVERIFY(!failing.prepare(kApps));
        QVERIFY(!failing.lastErrorNotAFile());
    }

    // Every operation of a save that fails fails the save, a flush
    // included, with the system's reason; lastError() is empty exactly when
    // the save worked. What the failure left is what lastErrorKind() says:
    // nothing of the save (the folder as it was, byte for byte), the save
    // decided (the next start completes it), or the new files in place.
    void everyFailedStepFailsTheSave_data()
    {
        QTest::addColumn<bool>("bothFiles");
        QTest::newRow("both files") << true;
        QTest::newRow("one file") << false;
    }
    void everyFailedStepFailsTheSave()
    {
        QFETCH(bool, bothFiles);
        using platform::SaveFailure;
        QList<SettingsValue> values = record("Kim", "4321");
        if (!bothFiles)
            values.erase(std::remove_if(values.begin(), values.end(),
                                        [](const SettingsValue& v) { return v.app == "davivuz"; }),
                         values.end());
        const int total = operationsOf(seedStore, [&values](RealSettings& store) { return store.writeBatch(values); });
        QVERIFY(total >= (bothFiles ? 15 : 6));
        QSet<SaveFailure> kinds;
        for (int nth = 1; nth <= total; ++nth) {
            QTemporaryDir folder;
            seedStore(folder.path());
            const auto before = folderState(folder.path());
            FailingFiles disk(nth);
            RealSettings store(folder.path(), kApps, disk);
            const bool saved = store.writeBatch(values);
            const QByteArray what = QByteArray::number(nth) + ": " + disk.failed.toUtf8();
            QVERIFY2(!saved, what.constData());
            QCOMPARE(store.lastErrorReason(), QString::fromLocal8Bit(strerror(EIO)));
            QVERIFY2(!store.lastErrorFile().isEmpty(), what.constData());
            const SaveFailure kind = store.lastErrorKind();
            kinds.insert(kind);
            if (kind == SaveFailure::Unchanged)
                QVERIFY2(folderState(folder.path()) == before, what.constData());
            if (kind == SaveFailure::Unflushed) {
                RealSettings reader(folder.path(), kApps);
                QVERIFY2(reader.read("darirarura", "player1", "bank") == "4321", what.constData());
            }
            RealSettings next(folder.path(), kApps);
            QVERIFY2(next.prepare(kApps), qPrintable(next.lastError()));
            const bool isNew = next.read("darirarura", "player1", "bank") == "4321";
            QVERIFY2(isNew == (kind != SaveFailure::Unchanged), what.constData());
            if (bothFiles)
                QCOMPARE(next.read("davivuz", "player1", "grand") == "2000100", isNew);
            QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     (QStringList{"darirarura.ini", "davivuz.ini"}));
        }
        // A one-file save has no commit: nothing of it is decided before it
        // is in place.
        QCOMPARE(kinds.contains(SaveFailure::Pending), bothFiles);
        QCOMPARE(kinds.contains(SaveFailure::Untidied), bothFiles);
        QVERIFY(kinds.contains(SaveFailure::Unchanged));
        QVERIFY(kinds.contains(SaveFailure::Unflushed));
    }

    // The same at the start that completes a save cut off after its commit:
    // every failure fails the start; a rename that fails keeps the commit
    // (Pending), and so does a flush that fails after the renames
    // (Unflushed), for the next start to finish.
    void everyFailedStepOfTheCompletionFailsTheStart()
    {
        using platform::SaveFailure;
        auto cutOff = [](const QString& path) {
            seedStore(path);
            const QDir dir(path);
            writeFile(dir.filePath("darirarura.ini.new"), kNewMain);
            writeFile(dir.filePath("davivuz.ini.new"), kNewJackpots);
            writeFile(dir.filePath("darirarura.ini.commit"),
                      commitText({{"darirarura.ini", kNewMain}, {"davivuz.ini", kNewJackpots}}));
        };
        // Two renames, the folder flushed, the commit removed. The removal
        // is not flushed: a commit file that comes back after a power cut
        // names files that hold its texts already, and is removed again.
        const int total = operationsOf(cutOff, [](RealSettings& store) { return store.prepare(kApps); });
        QCOMPARE(total, 4);
        for (int nth = 1; nth <= total; ++nth) {
            QTemporaryDir folder;
            cutOff(folder.path());
            FailingFiles disk(nth);
            RealSettings store(folder.path(), kApps, disk);
            QVERIFY(!store.prepare(kApps));
            QCOMPARE(store.lastErrorReason(), QString::fromLocal8Bit(strerror(EIO)));
            QCOMPARE(store.lastErrorKind(), nth <= 2 ? SaveFailure::Pending
                                 : nth == 3  ? SaveFailure::Unflushed
                                             : SaveFailure::Untidied);
            QCOMPARE(QFile::exists(QDir(folder.path()).filePath("darirarura.ini.commit")), nth <= 4);
            RealSettings next(folder.path(), kApps);
            QVERIFY(next.prepare(kApps));
            QCOMPARE(fileText(QDir(folder.path()).filePath("darirarura.ini")).toUtf8(), kNewMain);
            QCOMPARE(fileText(QDir(folder.path()).filePath("davivuz.ini")).toUtf8(), kNewJackpots);
        }
    }

    // The files a store keeps are fixed when it is made: a store that has
    // only written one of them completes a commit that names both (it does
    // not undo a decided save), and one made for one file leaves the other
    // alone.
    void theStoresFilesAreFixedWhenItIsMade()
    {
        QTemporaryDir folder;
        seedStore(folder.path());
        const QDir dir(folder.path());
        RealSettings store(folder.path(), kApps);
        QVERIFY(store.write("darirarura", "player2", "bank", "5"));
        // A save of both files, decided, with the first file renamed.
        writeFile(dir.filePath("darirarura.ini"), kNewMain);
        writeFile(dir.filePath("davivuz.ini.new"), kNewJackpots);
        writeFile(dir.filePath("darirarura.ini.commit"),
                  commitText({{"darirarura.ini", kNewMain}, {"davivuz.ini", kNewJackpots}}));
        QVERIFY(store.write("darirarura", "player3", "bank", "6"));
        QCOMPARE(store.read("davivuz", "player1", "grand"), QString("2000100"));
        QCOMPARE(store.read("darirarura", "player1", "bank"), QString("4321"));
        QCOMPARE(store.read("darirarura", "player3", "bank"), QString("6"));
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"darirarura.ini", "davivuz.ini"}));

        RealSettings mainOnly(folder.path(), {"darirarura"});
        QVERIFY(!mainOnly.write("davivuz", "player1", "grand", "7"));
        QCOMPARE(mainOnly.read("davivuz", "player1", "grand"), QString());
        QCOMPARE(fileText(dir.filePath("davivuz.ini")).toUtf8(), kNewJackpots);
    }

    // Saves that follow each other closely, each of the same length, are
    // each read back at once (QSettings re-reads a file only when its size
    // or modification time changed).
    void eachSaveIsReadBackAtOnce()
    {
        QTemporaryDir folder;
        RealSettings store(folder.path(), kApps);
        for (int i = 0; i < 30; ++i) {
            const QString value = i % 2 ? "1000" : "2000";
            QVERIFY(store.write("darirarura", "player1", "bank", value));
            QCOMPARE(store.read("darirarura", "player1", "bank"), value);
        }
    }

    // A record file that the player keeps as a link to a regular file (in a
    // folder of dotfiles, a synced folder) is saved where it leads: the link
    // stays a link, the file it leads to holds the new record, and nothing
    // of the save is left beside either. The next start reads it back.
    void linkedRecordIsSavedWhereItLeads_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("bothFiles");
        for (const char* layout : {"both in one other folder", "each in a folder of its own", "jackpots alone linked"})
            for (const bool both : {true, false})
                QTest::addRow("%s, %s", layout, both ? "both files" : "one file") << QString(layout) << both;
    }
    void linkedRecordIsSavedWhereItLeads()
    {
        QFETCH(QString, layout);
        QFETCH(bool, bothFiles);
        QTemporaryDir config, one, two;
        seedStore(config.path());
        const QDir dir(config.path());
        QMap<QString, QString> targets;
        for (const QString file : {"darirarura.ini", "davivuz.ini"}) {
            if (layout.startsWith("jackpots") && file == "darirarura.ini")
                continue;
            const QString folder = layout.startsWith("each") && file == "davivuz.ini" ? two.path() : one.path();
            const QString target = QDir(folder).filePath("kept-" + file);
            QVERIFY(QFile::rename(dir.filePath(file), target));
            QVERIFY(QFile::link(target, dir.filePath(file)));
            targets[file] = target;
        }
        QList<SettingsValue> values = record("Kim", "4321");
        if (!bothFiles)
            values.erase(std::remove_if(values.begin(), values.end(),
                                        [](const SettingsValue& v) { return v.app == "davivuz"; }),
                         values.end());
        RealSettings store(config.path(), kApps);
        QVERIFY(store.prepare(kApps));
        QVERIFY2(store.writeBatch(values), qPrintable(store.lastError()));

        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            QVERIFY(isLink(dir.filePath(it.key())));
            QCOMPARE(QFileInfo(dir.filePath(it.key())).symLinkTarget(), it.value());
        }
        if (targets.contains("darirarura.ini"))
            QVERIFY(fileText(targets["darirarura.ini"]).contains("bank=4321"));
        QCOMPARE(fileText(targets["davivuz.ini"]).contains("grand=2000100"), bothFiles);
        // Only the record's own names, in each folder.
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{"darirarura.ini", "davivuz.ini"}));
        for (const QTemporaryDir* other : {&one, &two})
            for (const QString& name : QDir(other->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                QVERIFY2(targets.values().contains(QDir(other->path()).filePath(name)), qPrintable(name));

        RealSettings next(config.path(), kApps);
        QVERIFY(next.prepare(kApps));
        QCOMPARE(next.read("darirarura", "player1", "bank"), QString("4321"));
        QCOMPARE(next.read("davivuz", "player1", "grand"), bothFiles ? QString("2000100") : QString("2000000"));
        QCOMPARE(next.read("darirarura", "player2", "currentplayer"), QString("Ann"));
    }

    // A record link that leads to no regular file (to nothing, round a loop
    // of links, to a folder) refuses the start, naming the link; nothing is
    // made through it, by the start or by a save.
    void recordLinkToNoRegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        for (const char* file : {"darirarura.ini", "davivuz.ini"})
            for (const char* kind : {"to nothing", "round a loop", "to a folder"})
                QTest::addRow("%s: %s", file, kind) << QString(file) << QString(kind);
    }
    void recordLinkToNoRegularFileIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir folder, elsewhere;
        seedStore(folder.path());
        const QString path = QDir(folder.path()).filePath(file);
        QVERIFY(QFile::remove(path));
        const QString target = QDir(elsewhere.path()).filePath("gone.ini");
        if (kind == "round a loop") {
            QVERIFY(QFile::link(path, target));
            QVERIFY(QFile::link(target, path));
        } else {
            if (kind == "to a folder")
                QVERIFY(QDir().mkdir(target));
            QVERIFY(QFile::link(target, path));
        }
        const auto before = folderState(elsewhere.path());
        RealSettings store(folder.path(), kApps);
        QVERIFY(!store.prepare(kApps));
        QVERIFY(store.lastErrorNotAFile());
        QCOMPARE(store.lastErrorFile(), path);
        QVERIFY2(store.lastErrorReason().startsWith("a link"), qPrintable(store.lastErrorReason()));
        QVERIFY(!store.writeBatch(record("Kim", "1")));
        QCOMPARE(store.lastErrorFile(), path);
        QVERIFY(isLink(path));
        QCOMPARE(folderState(elsewhere.path()), before);
    }

    // A save of two linked files cut off after its commit is completed by
    // the next start where the links lead. A commit is honoured only for
    // the files the record resolves to now: once a link leads elsewhere,
    // the start undoes it, and the files it named stay as they were.
    void commitOfALinkedRecordFollowsTheLinksAsTheyAreNow_data()
    {
        QTest::addColumn<bool>("repointed");
        QTest::newRow("links as they were") << false;
        QTest::newRow("a link pointed elsewhere meanwhile") << true;
    }
    void commitOfALinkedRecordFollowsTheLinksAsTheyAreNow()
    {
        QFETCH(bool, repointed);
        class CutOff : public RealSettings {
        public:
            using RealSettings::RealSettings;

        protected:
            int beforeStep(SaveStep step, const QString&) override
            {
                return step == SaveStep::Rename ? kStopHere : 0;
            }
        };
        QTemporaryDir config, kept, other;
        seedStore(config.path());
        const QDir dir(config.path());
        for (const QString file : {"darirarura.ini", "davivuz.ini"}) {
            QVERIFY(QFile::rename(dir.filePath(file), QDir(kept.path()).filePath(file)));
            QVERIFY(QFile::link(QDir(kept.path()).filePath(file), dir.filePath(file)));
        }
        {
            CutOff save(config.path(), kApps);
            QVERIFY(!save.writeBatch(record("Kim", "4321")));
        }
        QVERIFY(QFile::exists(dir.filePath("darirarura.ini.commit")));
        QVERIFY(QFile::exists(QDir(kept.path()).filePath("davivuz.ini.new")));
        const QString elsewhere = QDir(other.path()).filePath("darirarura.ini");
        if (repointed) {
            QVERIFY(QFile::copy(QDir(kept.path()).filePath("darirarura.ini"), elsewhere));
            QVERIFY(QFile::remove(dir.filePath("darirarura.ini")));
            QVERIFY(QFile::link(elsewhere, dir.filePath("darirarura.ini")));
        }
        const QString oldJackpots = fileText(QDir(kept.path()).filePath("davivuz.ini"));
        RealSettings start(config.path(), kApps);
        QVERIFY2(start.prepare(kApps), qPrintable(start.lastError()));
        QCOMPARE(start.read("darirarura", "player1", "bank"), repointed ? QString("100") : QString("4321"));
        QCOMPARE(start.read("davivuz", "player1", "grand"), repointed ? QString("2000000") : QString("2000100"));
        if (repointed)
            QCOMPARE(fileText(QDir(kept.path()).filePath("davivuz.ini")), oldJackpots);
        // The record's own temporary files go; one beside a file the record
        // no longer leads to is no longer provably the store's, and stays.
        QStringList left{"darirarura.ini", "davivuz.ini"};
        if (repointed)
            left.insert(1, "darirarura.ini.new");
        QCOMPARE(QDir(kept.path()).entryList(QDir::Files | QDir::Hidden), left);
        QVERIFY(!QFile::exists(dir.filePath("darirarura.ini.commit")));
    }

    // A first save on a machine without a configuration folder makes it and
    // every folder missing above it, and flushes each into the folder that
    // holds it before the save returns (a power cut could otherwise take the
    // new folder and the record in it away). A flush that fails fails the
    // save and is made again by the next one.
    void firstSaveMakesAndFlushesItsFolders()
    {
        class Recording : public FailingFiles {
        public:
            using FailingFiles::FailingFiles;
            QStringList log;
            int makeFolder(const QString& dir) override
            {
                log << "make " + dir;
                return FailingFiles::makeFolder(dir);
            }
            int syncFolder(const QString& dir) override
            {
                log << "flush " + dir;
                return FailingFiles::syncFolder(dir);
            }
            int create(const QString& path, int& fd) override
            {
                log << "create " + path;
                return FailingFiles::create(path, fd);
            }
        };
        QTemporaryDir root;
        const QString a = root.path() + "/a", b = a + "/b", config = b + "/config";
        // The flush of the folder that holds the first new one (the sixth
        // operation) fails once.
        Recording disk(QList<int>{6});
        RealSettings store(config, kApps, disk);
        QVERIFY(!store.writeBatch(record("Kim", "4321")));
        QCOMPARE(store.lastErrorFile(), root.path());
        QCOMPARE(store.lastErrorOn(), platform::FailedOn::Folder);
        QCOMPARE(store.lastErrorKind(), platform::SaveFailure::Unchanged);
        QCOMPARE(disk.log, (QStringList{"make " + a, "make " + b, "make " + config, "flush " + b, "flush " + a,
                                        "flush " + root.path()}));
        disk.log.clear();
        QVERIFY2(store.writeBatch(record("Kim", "4321")), qPrintable(store.lastError()));
        QCOMPARE(disk.log.first(), "flush " + root.path());
        QVERIFY(disk.log.at(1).startsWith("create "));
        disk.log.clear();
        QVERIFY(store.writeBatch(record("Kim", "4322")));
        QVERIFY(!disk.log.contains("flush " + root.path()));
        RealSettings next(config, kApps);
        QVERIFY(next.prepare(kApps));
        QCOMPARE(next.read("darirarura", "player1", "bank"), QString("4322"));
    }

    // A configuration folder that cannot be made is told with the system's
    // own reason, and as a folder that could not be made.
    void folderThatCannotBeMadeGivesTheSystemsReason()
    {
        QTemporaryDir root;
        writeFile(root.path() + "/file", "a file where a folder should be\n");
        RealSettings underAFile(root.path() + "/file/config", kApps);
        QVERIFY(!underAFile.write("darirarura", "player1", "bank", "1"));
        QCOMPARE(underAFile.lastErrorReason(), QString::fromLocal8Bit(strerror(ENOTDIR)));
        QCOMPARE(underAFile.lastErrorOn(), platform::FailedOn::MakingFolder);

        class Full : public FailingFiles {
        public:
            Full() : FailingFiles(0) {}
            int makeFolder(const QString&) override { return ENOSPC; }
        } full;
        RealSettings onAFullDisk(root.path() + "/config", kApps, full);
        QVERIFY(!onAFullDisk.write("darirarura", "player1", "bank", "1"));
        QCOMPARE(onAFullDisk.lastErrorReason(), QString::fromLocal8Bit(strerror(ENOSPC)));
        QCOMPARE(onAFullDisk.lastErrorFile(), root.path() + "/config");
    }

    // A folder at a name a save makes (the commit file, a temporary file)
    // would fail every save for as long as the game runs: the start refuses
    // the store, naming it, and leaves it where it is.
    void folderAtAStoreNameRefusesTheStart_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"darirarura.ini.commit", "darirarura.ini.new", "davivuz.ini.new"})
            QTest::newRow(name) << QString(name);
    }
    void folderAtAStoreNameRefusesTheStart()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        seedStore(folder.path());
        const QString path = QDir(folder.path()).filePath(name);
        QVERIFY(QDir().mkdir(path));
        RealSettings store(folder.path(), kApps);
        QVERIFY(!store.prepare(kApps));
        QVERIFY(store.lastErrorNotAFile());
        QCOMPARE(store.lastErrorFile(), path);
        QVERIFY(QFileInfo(path).isDir());
    }

    // A save taken back after its commit file may have reached the disk
    // must have its commit file's removal reach the disk too; when the disk
    // fails that as well, the save cannot say that nothing of it reached the
    // record: a power cut (or, with the commit file still there, the next
    // start) may leave this save or the one before.
    void undoThatTheDiskMayNotKeepIsUndecided_data()
    {
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<bool>("commitLeft");
        // A two-file save: 6 operations for each temporary file (a leftover
        // removed, made, written, attributes, flushed, closed), then the
        // commit file's 6 (the same, with its folder flushed last: the 18th);
        // the undoing removes both temporary files, the commit file (21st)
        // and flushes the folder (22nd).
        QTest::newRow("the undoing's flush fails") << QList<int>{18, 22} << false;
        QTest::newRow("the commit file's removal fails") << QList<int>{18, 21} << true;
    }
    void undoThatTheDiskMayNotKeepIsUndecided()
    {
        QFETCH(QList<int>, failing);
        QFETCH(bool, commitLeft);
        QTemporaryDir folder;
        seedStore(folder.path());
        FailingFiles disk(failing);
        RealSettings store(folder.path(), kApps, disk);
        QVERIFY(!store.writeBatch(record("Kim", "4321")));
        QCOMPARE(disk.failed, QString("flush the folder"));
        QCOMPARE(store.lastErrorKind(), platform::SaveFailure::Undecided);
        QCOMPARE(store.lastErrorOn(), platform::FailedOn::Folder);
        QCOMPARE(QFile::exists(QDir(folder.path()).filePath("darirarura.ini.commit")), commitLeft);
        // One failure alone undoes the save and is told as nothing reached.
        FailingFiles once(failing.first());
        QTemporaryDir again;
        seedStore(again.path());
        RealSettings undone(again.path(), kApps, once);
        QVERIFY(!undone.writeBatch(record("Kim", "4321")));
        QCOMPARE(undone.lastErrorKind(), platform::SaveFailure::Unchanged);
    }
};

SLOTS_TEST_MAIN(TestSettings)
#include "test_settings.moc"
