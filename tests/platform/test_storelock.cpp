// One running copy per settings store: a second claim is refused while the
// first copy lives, and a lock left by a copy that died never blocks.
#include "common/testmain.h"
#include "platform/storelock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::StoreLock;
using Claim = platform::StoreLock::Claim;

namespace {

// A process that takes the lock file's lock the way a running copy does and
// then waits to be killed. Returns its id once it holds the lock, or -1.
pid_t holdInChild(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only system calls between fork and exit; the test's own crash
        // handlers are dropped, so a signal ends the child at once.
        for (int sig : {SIGSEGV, SIGTERM, SIGABRT})
            ::signal(sig, SIG_DFL);
        ::close(ready[0]);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        const char c = 1;
        if (::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    const bool held = pid > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (!held) {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return -1;
    }
    return pid;
}

} // namespace

class TestStoreLock : public QObject {
    Q_OBJECT
private slots:
    void secondClaimRefusedUntilReleased()
    {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("darirarura.lock");
        StoreLock first(path);
        QCOMPARE(first.claim(), Claim::Taken);
        QVERIFY(first.held());
        QCOMPARE(first.claim(), Claim::Taken);   // claiming again keeps it
        {
            StoreLock second(path);
            QCOMPARE(second.claim(), Claim::HeldElsewhere);
            QVERIFY(!second.held());
        }
        QVERIFY(first.held());   // a refused claim takes nothing away
        first.release();
        StoreLock third(path);
        QCOMPARE(third.claim(), Claim::Taken);
    }

    void lockFileLeftBehindDoesNotBlock()
    {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("darirarura.lock");
        QFile left(path);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("12345\nslots\n");
        left.close();
        StoreLock lock(path);
        QCOMPARE(lock.claim(), Claim::Taken);
    }

    void copyThatDiedLeavesNoLock_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("killed") << int(SIGKILL);
        QTest::newRow("crashed") << int(SIGSEGV);
        QTest::newRow("terminated") << int(SIGTERM);
    }
    void copyThatDiedLeavesNoLock()
    {
        QFETCH(int, signal);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("darirarura.lock");
        const pid_t other = holdInChild(path);
        QVERIFY(other > 0);
        StoreLock lock(path);
        QCOMPARE(lock.claim(), Claim::HeldElsewhere);   // refused while that copy runs
        ::kill(other, signal);
        int status = 0;
        QCOMPARE(::waitpid(other, &status, 0), other);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(lock.claim(), Claim::Taken);
    }

    // A program started from the game (the web browser) does not inherit
    // the lock, so it cannot keep the store locked after the game ends.
    void programsStartedFromTheGameDoNotHoldIt()
    {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("darirarura.lock");
        StoreLock lock(path);
        QCOMPARE(lock.claim(), Claim::Taken);
        QProcess child;
        child.start("sleep", {"30"});
        QVERIFY(child.waitForStarted());
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(child.processId()));
        const QStringList entries = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QVERIFY(!entries.isEmpty());
        for (const QString& fd : entries)
            QVERIFY2(QFile::symLinkTarget(fds.filePath(fd)) != path, qPrintable(fd));
        child.kill();
        child.waitForFinished();
    }

    void folderIsMadeWhenMissing()
    {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("config/sub/darirarura.lock");
        StoreLock lock(path);
        QCOMPARE(lock.claim(), Claim::Taken);
        QVERIFY(QFile::exists(path));
    }

    void lockThatCannotBeMadeIsUnavailable_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("no path") << QString();
        QTest::newRow("folder is a file") << "file/darirarura.lock";
    }
    void lockThatCannotBeMadeIsUnavailable()
    {
        QFETCH(QString, where);
        QTemporaryDir folder;
        QFile blocker(QDir(folder.path()).filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StoreLock lock(where.isEmpty() ? QString() : QDir(folder.path()).filePath(where));
        QCOMPARE(lock.claim(), Claim::Unavailable);
        QVERIFY(!lock.held());
    }
};

SLOTS_TEST_MAIN(TestStoreLock)
#include "test_storelock.moc"
