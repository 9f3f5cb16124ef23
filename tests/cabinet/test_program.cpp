// The running program: one copy per settings store, and the system's
// termination requests (a logout, a kill, Ctrl+C) running the exit routine.
#include "cabinet/program.h"
#include "common/testmain.h"
#include "platform/doubles.h"
#include "platform/storelock.h"
#include "toolkit/runtime.h"
#include "windows/aboutvantros.h"
#include "windows/vantrosoptions.h"
#include "windows/vantrospays.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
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

    Program()
    {
        tk::setMessageBoxHandler([this](const tk::MessageBoxRequest& r) {
            boxes.append(r);
            return int(tk::vbOK);
        });
    }
    ~Program() { tk::setMessageBoxHandler(nullptr); }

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
            return doubles.services();
        });
    }
};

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

} // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void terminationRequestRunsTheExit_data();
    void terminationRequestRunsTheExit();
    void closeBoxEndsTheProgram();
    void secondCopyIsRefused();
    void lockFileLeftBehindDoesNotBlock();
    void realGameEndsOnSigterm();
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
    if (!side.isEmpty() && side != "options opening")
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
// runs, the store is locked against a second copy.
void TestProgram::realGameEndsOnSigterm()
{
    QTemporaryDir home;
    const QString config = QDir(home.path()).filePath("config");
    QVERIFY(QDir().mkpath(config));
    {
        QFile ini(QDir(config).filePath("darirarura.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[notice]\nautoplay=-1\n\n[player1]\nbank=1250\ncurrentplayer=Kim\n");
    }
    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", config);
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game.start(QStringLiteral(SLOTS_GAME), {});
    QVERIFY(game.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catches(game.processId(), SIGTERM) || game.state() != QProcess::Running, 60000);
    QCOMPARE(game.state(), QProcess::Running);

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
}

SLOTS_TEST_MAIN(TestProgram)
#include "test_program.moc"
