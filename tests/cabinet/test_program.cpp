// The running program: one copy per settings store, and the system's
// termination requests (a logout, a kill, Ctrl+C) running the exit routine.
#include "cabinet/dezeriv.h"
#include "cabinet/program.h"
#include "common/testmain.h"
#include "platform/doubles.h"
#include "platform/exitsignals.h"
#include "platform/realsettings.h"
#include "platform/storelock.h"
#include "toolkit/runtime.h"
#include "windows/aboutvantros.h"
#include "windows/vantrosoptions.h"
#include "windows/vantrospays.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::StoreLock;
using Claim = platform::StoreLock::Claim;

namespace {

cabinet::dezeriv* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<cabinet::dezeriv*>(w))
            return d;
    return nullptr;
}

// Runs the program on doubles; `during` runs once from its event loop. A run
// that has not ended after ten seconds is stopped and reported.
struct Program {
    platform::TestServices doubles;
    QList<tk::MessageBoxRequest> boxes;
    int servicesAsked = 0;
    bool timedOut = false;
    platform::SettingsStore* store = nullptr;   // in place of the in-memory one

    tk::MessageBoxScope answers{[this](const tk::MessageBoxRequest& r) {
        boxes.append(r);
        return int(tk::vbOK);
    }};

    QString stored(const QString& key, const QString& app = "darirarura") const
    {
        return doubles.settings.values.value(platform::MemorySettings::path(app, "player1", key));
    }

    int run(StoreLock& lock, const std::function<void()>& during = {})
    {
        if (during)
            QTimer::singleShot(0, qApp, during);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [this] {
            timedOut = true;
            QApplication::quit();
        });
        guard.start(120000);   // a hang only: the run ends long before
        return cabinet::runprogram(lock, [this] {
            ++servicesAsked;
            platform::Services s = doubles.services();
            if (store)
                s.settings = store;
            return s;
        });
    }
};

// A box's prompt as it reads: without the word joiners that keep a path on
// one line.
QString shown(const tk::MessageBoxRequest& box)
{
    return QString(box.prompt).remove(QChar(0x2060));
}

// Runs the program on `store` as far as its refusal to start: status 1 after
// one critical box, which it gives as it reads (empty when it did not).
QString refusedStart(platform::SettingsStore& store, StoreLock& lock)
{
    Program p;
    p.store = &store;
    const int status = p.run(lock);
    if (status != 1 || p.timedOut || p.boxes.size() != 1 || p.boxes[0].style != int(tk::vbCritical))
        return QString();
    return shown(p.boxes[0]);
}

// A save of both files cut off after its commit, neither file renamed:
// the new record has bank 4321 and grand 2000100. Gives the commit file.
QByteArray cutOffAfterCommit(const QDir& dir)
{
    auto put = [&dir](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    };
    put("darirarura.ini", "[notice]\nautoplay=-1\n\n[player1]\nbank=1250\ncurrentplayer=Kim\n");
    put("davivuz.ini", "[player1]\ngrand=2000000\n");
    const QByteArray main = "[notice]\nautoplay=-1\n\n[player1]\nbank=4321\ncurrentplayer=Kim\n";
    const QByteArray jackpots = "[player1]\ngrand=2000100\n";
    put("darirarura.ini.new", main);
    put("davivuz.ini.new", jackpots);
    QByteArray commit = "slots-settings-commit 1\n";
    for (const auto& [name, text] : {std::pair{QByteArray("darirarura.ini"), main}, {"davivuz.ini", jackpots}})
        commit += name + ".new " + name + ' ' + QByteArray::number(text.size()) + ' '
            + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
    commit += "end\n";
    put("darirarura.ini.commit", commit);
    return commit;
}

// Whether the process catches the signal (its handler is in place).
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Tells when a file of a folder is opened (inotify), as a process that reads
// it does.
class OpenWatch {
public:
    OpenWatch(const QString& folder, const QString& file)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name(file.toLocal8Bit())
    {
        if (fd >= 0)
            inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Whether the file has been opened since the watch began.
    bool opened()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while (!seen && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && name == e->name)
                    seen = true;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return seen;
    }

private:
    int fd;
    QByteArray name;
    bool seen = false;
};

// The player record of the game's own store.
QString storedValue(const QString& config, const QString& key)
{
    QSettings players(QDir(config).filePath("darirarura.ini"), QSettings::IniFormat);
    return players.value("player1/" + key).toString();
}

// A fresh store for the real game: the notice passed, credit 1250 (or
// `bank`), sounds off.
QProcessEnvironment gameStore(const QString& home, const QString& bank = "1250")
{
    const QString config = QDir(home).filePath("config");
    QDir().mkpath(config);
    QFile ini(QDir(config).filePath("darirarura.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[notice]\nautoplay=-1\n\n[player1]\nbank=" + bank.toLatin1() + "\ncurrentplayer=Kim\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", config);
    return env;
}

// The start-up step at which a test raises SIGTERM (see cabinet::startupStep).
const char* signalAtStep = nullptr;
void raiseAtStep(const char* step)
{
    if (signalAtStep && qstrcmp(step, signalAtStep) == 0)
        std::raise(SIGTERM);
}

// The game's main window on an X display: the top-level window whose name
// the start-up has written (it does so once the record is read).
Window findGame(Display* d, Window w)
{
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool game = qstrncmp(name, "Current Player", 14) == 0;
        XFree(name);
        if (game)
            return w;
    }
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        found = findGame(d, kids[i]);
    if (kids)
        XFree(kids);
    return found;
}

// The pixels of a rectangle of a window.
QByteArray grab(Display* d, Window w, const QRect& r)
{
    XImage* image = XGetImage(d, w, r.x(), r.y(), unsigned(r.width()), unsigned(r.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QByteArray pixels(image->data, image->bytes_per_line * image->height);
    XDestroyImage(image);
    return pixels;
}

// A mouse press and release of the left button at a point of the window.
void click(Display* d, Window w, QPoint at)
{
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = d;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.x = at.x();
    e.xbutton.y = at.y();
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(d, w, True, ButtonPressMask, &e);
    e.xbutton.type = ButtonRelease;
    e.xbutton.state = Button1Mask;
    XSendEvent(d, w, True, ButtonReleaseMask, &e);
    XSync(d, False);
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void terminationRequestRunsTheExit_data();
    void terminationRequestRunsTheExit();
    void closeBoxEndsTheProgram();
    void secondCopyIsRefused();
    void storeThatCannotBeLockedIsRefused_data();
    void storeThatCannotBeLockedIsRefused();
    void lockFileLeftBehindDoesNotBlock();
    void realGameEndsOnSigterm_data();
    void realGameEndsOnSigterm();
    void signalBeforeTheRecordIsRead_data();
    void signalBeforeTheRecordIsRead();
    void secondSignalChangesNothing();
    void requestWhileTheExitSavesEndsTheProcess();
    void recordThatIsNotAFileIsRefused_data();
    void recordThatIsNotAFileIsRefused();
    void saveThatCannotBeCompletedIsTold();
    void completionWhoseFlushFailsIsToldAndPlays();
    void realGameSignalAtStart();
    void realGameSavesWhenTheDisplayGoes();
};

void TestProgram::terminationRequestRunsTheExit_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("side");   // the side window open at the request
    for (const auto& [name, sig] : {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}})
        QTest::addRow("%s", name) << int(sig) << QString();
    QTest::newRow("SIGTERM, options open") << int(SIGTERM) << "options";
    QTest::newRow("SIGTERM, about open") << int(SIGTERM) << "about";
    QTest::newRow("SIGHUP, paytable open") << int(SIGHUP) << "paytable";
    // The request waits in the pipe and is handled at the yield of the
    // options window's opening.
    QTest::newRow("SIGTERM, options opening") << int(SIGTERM) << "options opening";
    // The real box asking whether to delete the player's details is open:
    // the exit ends its event loop, and the deletion goes no further (it
    // would close the options window, whose close writes the record again).
    QTest::newRow("SIGTERM, options delete box") << int(SIGTERM) << "options delete box";
}

// A real signal to this process: the exit routine runs from the event loop,
// credits and writes the record once, and the program ends normally. With a
// side window open the close box is refused, but the signal still ends the
// game.
void TestProgram::terminationRequestRunsTheExit()
{
    QFETCH(int, signal);
    QFETCH(QString, side);
    QTemporaryDir folder;
    StoreLock lock(QDir(folder.path()).filePath("darirarura.lock"));
    Program p;
    p.doubles.settings.values["darirarura/player1/bank"] = "1250";
    p.doubles.settings.values["darirarura/player1/currentplayer"] = "Kim";
    bool closeRefused = false;
    int batchesBefore = -1;
    const int rc = p.run(lock, [&] {
        cabinet::dezeriv* w = mainWindow();
        QVERIFY(w);
        w->notes_MouseDown(1, 0, 0, 0);   // 5000 coins since start-up
        w->notes_MouseUp(1, 0, 0, 0);
        batchesBefore = int(p.doubles.settings.batches.size());
        if (side == "options opening") {
            ::kill(::getpid(), signal);
            w->btnoptions_MouseDown(1, 0, 0, 0);
            return;
        }
        if (side == "options delete box") {
            w->btnoptions_MouseDown(1, 0, 0, 0);
            QVERIFY(w->optionsWindow);
            tk::setMessageBoxHandler(nullptr);
            QTimer::singleShot(0, [signal] { ::kill(::getpid(), signal); });
            w->optionsWindow->Btndeletedetails->setValue(1);
            return;
        }
        if (side == "options")
            w->btnoptions_MouseDown(1, 0, 0, 0);
        else if (side == "about")
            w->about_Click();
        else if (side == "paytable")
            w->mnuviewpaytable_Click();
        if (!side.isEmpty()) {
            closeRefused = !w->close() && w->isVisible() && !w->exiting();
            QVERIFY(w->optionsWindow || w->aboutWindow || w->paysWindow);
        }
        ::kill(::getpid(), signal);
    });
    QVERIFY(!p.timedOut);
    QCOMPARE(rc, 0);
    QCOMPARE(p.servicesAsked, 1);
    if (side == "options" || side == "about" || side == "paytable")
        QVERIFY(closeRefused);
    // One record written by the exit, all eighteen keys in one batch, and
    // nothing after it (the options window writes its own at its opening).
    const QList<int> exitBatch{18};
    const QList<int> openingAndExit{18, 18};
    QCOMPARE(p.doubles.settings.batches.mid(batchesBefore), side.startsWith("options") ? openingAndExit : exitBatch);
    QCOMPARE(p.stored("bank"), QString("6250"));
    QCOMPARE(p.stored("amountinvested"), QString("5000"));
    QCOMPARE(p.stored("currentplayer"), QString("Kim"));
    QCOMPARE(p.stored("grand", "davivuz"), QString("0"));
    QCOMPARE(p.doubles.sound.names().last(), QString("sndclick"));
    QVERIFY(!mainWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestProgram::closeBoxEndsTheProgram()
{
    QTemporaryDir folder;
    StoreLock lock(QDir(folder.path()).filePath("darirarura.lock"));
    Program p;
    const int rc = p.run(lock, [] { QVERIFY(mainWindow() && mainWindow()->close()); });
    QVERIFY(!p.timedOut);
    QCOMPARE(rc, 0);
    QCOMPARE(p.doubles.settings.batches, QList<int>{18});
    QVERIFY(lock.held());   // held for the whole run
}

// While one copy runs, a second copy on the same store shows why it stops,
// and neither reads nor writes the store.
void TestProgram::secondCopyIsRefused()
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("darirarura.lock");
    StoreLock running(path);
    QCOMPARE(running.claim(), Claim::Taken);
    StoreLock second(path);
    Program p;
    QCOMPARE(p.run(second), 1);
    QVERIFY(!p.timedOut);
    QCOMPARE(p.servicesAsked, 0);
    QCOMPARE(p.boxes.size(), 1);
    QCOMPARE(p.boxes[0].prompt, QString("The game is already running."));
    QCOMPARE(p.boxes[0].style, int(tk::vbExclamation));
    QVERIFY(p.doubles.settings.reads.isEmpty());
    QVERIFY(p.doubles.settings.writes.isEmpty());
    QVERIFY(!mainWindow());
}

// Where no lock at all can be had on the store, the game says why, naming
// the folder and the system's reason, and ends with a non-zero status
// before it reads or writes the store: without the lock a second copy could
// run on the same records.
void TestProgram::storeThatCannotBeLockedIsRefused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("reason");
    QTest::newRow("lock file is a folder") << "folder" << EISDIR;
    QTest::newRow("symlink into a missing folder") << "dangling symlink" << ENOENT;
}

void TestProgram::storeThatCannotBeLockedIsRefused()
{
    QFETCH(QString, setup);
    QFETCH(int, reason);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("darirarura.lock");
    if (setup == "folder")
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile::link(QDir(folder.path()).filePath("missing/darirarura.lock"), path));
    StoreLock lock(path);
    Program p;
    QCOMPARE(p.run(lock), 1);
    QVERIFY(!p.timedOut);
    QCOMPARE(p.servicesAsked, 0);
    QCOMPARE(p.boxes.size(), 1);
    QCOMPARE(p.boxes[0].style, int(tk::vbCritical));
    QVERIFY2(shown(p.boxes[0]).contains(folder.path()), qPrintable(p.boxes[0].prompt));
    QVERIFY2(p.boxes[0].prompt.contains(QString::fromLocal8Bit(strerror(reason))), qPrintable(p.boxes[0].prompt));
    QVERIFY(p.doubles.settings.reads.isEmpty());
    QVERIFY(p.doubles.settings.writes.isEmpty());
    QVERIFY(!mainWindow());
}

void TestProgram::lockFileLeftBehindDoesNotBlock()
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("darirarura.lock");
    QFile left(path);
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write("4242\n");
    left.close();
    StoreLock lock(path);
    Program p;
    const int rc = p.run(lock, [] { QVERIFY(mainWindow() && mainWindow()->close()); });
    QCOMPARE(rc, 0);
    QCOMPARE(p.servicesAsked, 1);
    QVERIFY(p.boxes.isEmpty());
}

// The game itself, on a store of its own: SIGTERM writes the record into the
// INI files (other sections kept) and ends the program normally; while it
// runs, the store is locked against a second copy. A lock file of QSettings
// left beside the record (a copy killed while QSettings saved leaves an
// empty one) is neither waited on nor touched.
void TestProgram::realGameEndsOnSigterm_data()
{
    QTest::addColumn<QString>("beside");
    QTest::newRow("clean store") << QString();
    QTest::newRow("stale empty darirarura.ini.lock") << "file";
    QTest::newRow("folder darirarura.ini.lock") << "folder";
}

void TestProgram::realGameEndsOnSigterm()
{
    QFETCH(QString, beside);
    QTemporaryDir home;
    const QString config = QDir(home.path()).filePath("config");
    QVERIFY(QDir().mkpath(config));
    const QString iniLock = QDir(config).filePath("darirarura.ini.lock");
    if (beside == "file") {
        QFile stale(iniLock);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    } else if (beside == "folder") {
        QVERIFY(QDir().mkpath(iniLock));
    }
    {
        QFile ini(QDir(config).filePath("darirarura.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[notice]\nautoplay=-1\n\n[player1]\nbank=1250\ncurrentplayer=Kim\n");
        QFile jackpots(QDir(config).filePath("davivuz.ini"));
        QVERIFY(jackpots.open(QIODevice::WriteOnly));
        jackpots.write("[player1]\ngrand=0\n");
    }
    // The jackpots' file is opened only by the start-up's read of the record.
    OpenWatch recordRead(config, "davivuz.ini");
    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", config);
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game.start(QStringLiteral(SLOTS_GAME), {});
    QVERIFY(game.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(recordRead.opened() || game.state() != QProcess::Running, 60000);
    QCOMPARE(game.state(), QProcess::Running);
    QVERIFY(catches(game.processId(), SIGTERM));

    StoreLock probe(QDir(config).filePath("darirarura.lock"));
    QCOMPARE(probe.claim(), Claim::HeldElsewhere);

    QCOMPARE(::kill(pid_t(game.processId()), SIGTERM), 0);
    QVERIFY(game.waitForFinished(60000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);

    QSettings players(QDir(config).filePath("darirarura.ini"), QSettings::IniFormat);
    players.beginGroup("player1");
    QCOMPARE(players.childKeys().size(), 15);
    QCOMPARE(players.value("bank").toString(), QString("1250"));
    QCOMPARE(players.value("currentplayer").toString(), QString("Kim"));
    QCOMPARE(players.value("machinepay").toString(), QString("4"));
    players.endGroup();
    QCOMPARE(players.value("notice/autoplay").toString(), QString("-1"));
    QSettings jackpots(QDir(config).filePath("davivuz.ini"), QSettings::IniFormat);
    QCOMPARE(jackpots.value("player1/grand").toString(), QString("0"));
    QCOMPARE(probe.claim(), Claim::Taken);
    const QFileInfo left(iniLock);
    QCOMPARE(left.exists(), !beside.isEmpty());
    QCOMPARE(left.isDir(), beside == "folder");
    if (beside == "file")
        QCOMPARE(left.size(), 0);
    QVERIFY(!QFile::exists(QDir(config).filePath("davivuz.ini.lock")));
}

void TestProgram::signalBeforeTheRecordIsRead_data()
{
    QTest::addColumn<QString>("step");    // empty: before the program starts
    QTest::addColumn<bool>("written");
    QTest::newRow("before the window") << QString() << false;
    QTest::newRow("window shown") << "shown" << false;
    QTest::newRow("sound bank loaded") << "sound bank" << false;
    QTest::newRow("record read") << "player record" << true;
}

// A termination request that comes before the start-up has read the record
// ends the game without writing; once it is read, the exit writes it.
// Either way the program ends normally, with status 0.
void TestProgram::signalBeforeTheRecordIsRead()
{
    QFETCH(QString, step);
    QFETCH(bool, written);
    QTemporaryDir folder;
    StoreLock lock(QDir(folder.path()).filePath("darirarura.lock"));
    Program p;
    p.doubles.settings.values["darirarura/player1/bank"] = "1250";
    QVERIFY(platform::catchExitSignals());
    const QByteArray name = step.toLatin1();
    signalAtStep = name.constData();
    cabinet::startupStep = raiseAtStep;
    if (step.isEmpty())
        std::raise(SIGTERM);
    const int rc = p.run(lock);
    cabinet::startupStep = nullptr;
    signalAtStep = nullptr;

    QVERIFY(!p.timedOut);
    QCOMPARE(rc, 0);
    QCOMPARE(p.servicesAsked, step.isEmpty() ? 0 : 1);
    QCOMPARE(p.doubles.settings.reads.isEmpty(), !written);
    QCOMPARE(p.doubles.settings.batches, written ? QList<int>{18} : QList<int>{});
    QCOMPARE(p.stored("bank"), QString("1250"));
    QVERIFY(!platform::exitRequested());
    QVERIFY(!mainWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A second request after the exit has written the record changes nothing,
// and the process lives on to end as the program does.
void TestProgram::secondSignalChangesNothing()
{
    QTemporaryDir folder;
    StoreLock lock(QDir(folder.path()).filePath("darirarura.lock"));
    Program p;
    int seconds = 0;
    const int rc = p.run(lock, [&] {
        cabinet::dezeriv* w = mainWindow();
        QVERIFY(w);
        QObject::connect(w, &cabinet::dezeriv::ended, [&seconds] {
            ++seconds;
            std::raise(SIGTERM);
        });
        std::raise(SIGTERM);
    });
    QVERIFY(!p.timedOut);
    QCOMPARE(rc, 0);
    QCOMPARE(seconds, 1);
    QCOMPARE(p.doubles.settings.batches, QList<int>{18});
    std::raise(SIGTERM);   // after the program's end: still caught
    QVERIFY(!mainWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A request that comes while the exit writes the record (a store that
// hangs) ends the process at once, with status 0; the store's commit file
// keeps both files whole wherever the save was.
void TestProgram::requestWhileTheExitSavesEndsTheProcess()
{
    platform::catchExitSignals();
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        platform::ExitSignals exitSignals;
        exitSignals.setSaving(true);
        ::raise(SIGTERM);
        ::_exit(3);   // still running after the request
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// A record file that is not a regular file (a named pipe would block the
// first read for ever) refuses the store at the start: a box names the file
// and says it must be moved out of the way, and the game ends before it
// reads or writes anything.
void TestProgram::recordThatIsNotAFileIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::newRow("darirarura.ini: named pipe") << "darirarura.ini" << "named pipe";
    QTest::newRow("davivuz.ini: named pipe") << "davivuz.ini" << "named pipe";
    QTest::newRow("davivuz.ini: folder") << "davivuz.ini" << "folder";
    QTest::newRow("darirarura.ini: link to nothing") << "darirarura.ini" << "link to nothing";
    // A folder at a name a save makes would fail every save of the game.
    QTest::newRow("darirarura.ini.commit: folder") << "darirarura.ini.commit" << "folder";
    QTest::newRow("davivuz.ini.new: folder") << "davivuz.ini.new" << "folder";
}
void TestProgram::recordThatIsNotAFileIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString record = QDir(folder.path()).filePath(file);
    const QString nowhere = QDir(folder.path()).filePath("gone/darirarura.ini");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(record));
    else if (kind == "link to nothing")
        QVERIFY(QFile::link(nowhere, record));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
    { platform::ExitSignals clear; }   // a request an earlier test left behind
    platform::RealSettings store(folder.path(), cabinet::dezeriv::recordapps());
    StoreLock lock(QDir(folder.path()).filePath("darirarura.lock"));
    const QString told = refusedStart(store, lock);
    if (!file.endsWith(".ini"))
        QCOMPARE(told, QString("The game saves the player's record through %1, and something else is there (%2). "
                               "Move it out of the way, then start the game again.")
                           .arg(record, QString::fromLocal8Bit(strerror(EISDIR))));
    else if (kind == "link to nothing")
        QCOMPARE(told, QString("The player's record file %1 is not a regular file: it is a link that leads to no "
                               "file: %2. Move it out of the way, then start the game again.")
                           .arg(record, QString::fromLocal8Bit(strerror(ENOENT))));
    else
        QCOMPARE(told, QString("The player's record file %1 is not a regular file. Move it out of the way, "
                               "then start the game again.")
                           .arg(record));
    QVERIFY(!mainWindow());
    QVERIFY(QFileInfo(record).isSymLink() || (QFileInfo(record).exists() && !QFileInfo(record).isFile()));
    QVERIFY(!QFileInfo::exists(nowhere));
    QStringList left{"darirarura.lock", file};
    left.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             left);
}

// A save cut off after its commit whose rename fails at the start (here
// the second file's) keeps its commit file: the box names the file and the
// system's reason, and the game ends without reading or writing the record.
// The next start completes the save and plays on the new record.
void TestProgram::saveThatCannotBeCompletedIsTold()
{
    struct FailingRename : platform::RealSettings {
        using RealSettings::RealSettings;
        int beforeStep(SaveStep step, const QString& file) override
        {
            return step == SaveStep::Rename && file.endsWith("davivuz.ini") ? EIO : 0;
        }
    };
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QByteArray commit = cutOffAfterCommit(dir);
    { platform::ExitSignals clear; }   // a request an earlier test left behind
    {
        FailingRename store(folder.path(), cabinet::dezeriv::recordapps());
        StoreLock lock(dir.filePath("darirarura.lock"));
        QCOMPARE(refusedStart(store, lock),
                 QString("The game could not finish saving the player's record: the file %1 could not be "
                         "replaced: %2. The game will not start, so as not to use a half-saved record; it will try "
                         "again at the next start.")
                     .arg(dir.filePath("davivuz.ini"), QString::fromLocal8Bit(strerror(EIO))));
        QVERIFY(!mainWindow());
        QCOMPARE(QFileInfo(dir.filePath("darirarura.ini.commit")).size(), commit.size());
        QVERIFY(QFile::exists(dir.filePath("davivuz.ini.new")));
    }
    platform::RealSettings store(folder.path(), cabinet::dezeriv::recordapps());
    StoreLock lock(dir.filePath("darirarura.lock"));
    Program p;
    p.store = &store;
    int bank = 0;
    const int rc = p.run(lock, [&bank] {
        bank = mainWindow() ? mainWindow()->bank : -1;
        QVERIFY(mainWindow() && mainWindow()->close());
    });
    QCOMPARE(rc, 0);
    QCOMPARE(bank, 4321);
    QVERIFY(p.boxes.isEmpty());
    QCOMPARE(storedValue(folder.path(), "bank"), QString("4321"));
    QCOMPARE(QSettings(dir.filePath("davivuz.ini"), QSettings::IniFormat).value("player1/grand").toString(),
             QString("2000100"));
    QVERIFY(!QFile::exists(dir.filePath("darirarura.ini.commit")));
}

// A start that completes a save but whose folder flush fails tells the
// player (the record is whole but may not survive a power cut) and plays on
// the new record; the commit file stays until a flush works, which the
// first save brings.
void TestProgram::completionWhoseFlushFailsIsToldAndPlays()
{
    struct FailingFlush : platform::RealSettings {
        using RealSettings::RealSettings;
        int flushes = 0;
        int beforeStep(SaveStep step, const QString&) override
        {
            return step == SaveStep::SyncFolder && ++flushes == 1 ? EIO : 0;
        }
    };
    QTemporaryDir folder;
    const QDir dir(folder.path());
    cutOffAfterCommit(dir);
    { platform::ExitSignals clear; }   // a request an earlier test left behind
    FailingFlush store(folder.path(), cabinet::dezeriv::recordapps());
    StoreLock lock(dir.filePath("darirarura.lock"));
    Program p;
    p.store = &store;
    int bank = 0;
    bool commitKept = false;
    const int rc = p.run(lock, [&] {
        bank = mainWindow() ? mainWindow()->bank : -1;
        commitKept = QFile::exists(dir.filePath("darirarura.ini.commit"));
        QVERIFY(mainWindow() && mainWindow()->close());
    });
    QCOMPARE(rc, 0);
    QCOMPARE(bank, 4321);
    QVERIFY(commitKept);
    QCOMPARE(p.boxes.size(), 1);
    QCOMPARE(p.boxes[0].style, int(tk::vbExclamation));
    QCOMPARE(shown(p.boxes[0]),
             QString("The game readied the player's record, but the disk reported an error for %1: %2.\n\nThe record "
                     "is whole and the game goes on, but it may not survive a power cut as it stands.")
                 .arg(folder.path(), QString::fromLocal8Bit(strerror(EIO))));
    QVERIFY(!QFile::exists(dir.filePath("darirarura.ini.commit")));
    QCOMPARE(storedValue(folder.path(), "bank"), QString("4321"));
}

// The game itself, signalled as soon as it catches the signal (its first
// instruction) and at once after its window appears: it ends with status 0,
// its record whole.
void TestProgram::realGameSignalAtStart()
{
    for (int run = 0; run < 4; ++run) {
        QTemporaryDir home;
        QProcess game;
        game.setProcessEnvironment(gameStore(home.path()));
        game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        game.start(QStringLiteral(SLOTS_GAME), {});
        QVERIFY(game.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(catches(game.processId(), SIGTERM) || game.state() != QProcess::Running, 60000);
        QCOMPARE(game.state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(game.processId()), SIGTERM), 0);
        if (run % 2)
            QCOMPARE(::kill(pid_t(game.processId()), SIGTERM), 0);   // and a second one
        QVERIFY(game.waitForFinished(60000));
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
        QCOMPARE(storedValue(QDir(home.path()).filePath("config"), "bank"), QString("1250"));
    }
}

// The game on an X server of its own: credit 1000, Insert NOTES, then the X
// server ends. The game writes the record with the 5000 coins before it
// ends, without the display.
void TestProgram::realGameSavesWhenTheDisplayGoes()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || server.state() != QProcess::Running, 60000);
    const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();
    QVERIFY(display.size() > 1);
    Display* x = XOpenDisplay(display.toLatin1().constData());
    QVERIFY(x);

    QTemporaryDir home;
    QProcessEnvironment env = gameStore(home.path(), "1000");
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess game;
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    game.start(QStringLiteral(SLOTS_GAME), {});
    QVERIFY(game.waitForStarted());

    // The window of a loaded game, its credit meter painted. In pixels of the
    // window: the credit meter PANELBANK from (175, 10), the NOTES picture
    // from (492, 514) in the control panel, 77 x 44.
    Window w = 0;
    QTRY_VERIFY_WITH_TIMEOUT((w = findGame(x, DefaultRootWindow(x))) != 0, 60000);
    const QRect meter(170, 5, 90, 30);
    QByteArray before;
    QTRY_VERIFY_WITH_TIMEOUT(!(before = grab(x, w, meter)).isEmpty() && before.count(before[0]) != before.size(),
                             60000);
    // Insert NOTES, and wait for the meter to show the new credit.
    click(x, w, QPoint(530, 536));
    QTRY_VERIFY_WITH_TIMEOUT(grab(x, w, meter) != before, 60000);
    XCloseDisplay(x);

    server.terminate();
    QVERIFY(server.waitForFinished(60000));
    QVERIFY(game.waitForFinished(60000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    const QString config = QDir(home.path()).filePath("config");
    QCOMPARE(storedValue(config, "bank"), QString("6000"));
    QCOMPARE(storedValue(config, "amountinvested"), QString("5000"));
    QCOMPARE(storedValue(config, "currentplayer"), QString("Kim"));
}

SLOTS_TEST_MAIN(TestProgram)
#include "test_program.moc"
