// One running copy per settings store: a second claim is refused while the
// first copy lives, and a lock left by a copy that died never blocks.
#include "common/testmain.h"
#include "platform/storelock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

    // The lock is taken by any means the system allows: a lock file that may
    // only be read is opened for reading and locked all the same. Where no
    // lock can be had the claim is Unavailable with the system's reason.
    // Rows whose folder rights do not stop root are skipped when run as root.
    void claimWhereTheLockFileIsOdd_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("reason");   // errno of the reason; 0 none
        QTest::addColumn<bool>("rightsOnly");
        QTest::newRow("read-only lock file") << "read-only file" << int(Claim::Taken) << 0 << false;
        QTest::newRow("read-only lock file, read-only folder") << "read-only file in read-only folder"
                                                               << int(Claim::Taken) << 0 << false;
        QTest::newRow("lock file is a folder") << "folder" << int(Claim::Unavailable) << EISDIR << false;
        QTest::newRow("symlink into a missing folder") << "dangling symlink" << int(Claim::Unavailable) << ENOENT
                                                       << false;
        QTest::newRow("symlink to a folder") << "symlink to folder" << int(Claim::Unavailable) << EISDIR << false;
        QTest::newRow("folder is a file") << "folder is a file" << int(Claim::Unavailable) << ENOTDIR << false;
        QTest::newRow("read-only folder, no lock file") << "read-only folder" << int(Claim::Unavailable) << EACCES
                                                        << true;
        QTest::newRow("folder mode 000, lock file inside") << "folder 000" << int(Claim::Unavailable) << EACCES
                                                           << true;
    }
    void claimWhereTheLockFileIsOdd()
    {
        QFETCH(QString, setup);
        QFETCH(int, expected);
        QFETCH(int, reason);
        QFETCH(bool, rightsOnly);
        if (rightsOnly && ::geteuid() == 0)
            QSKIP("Running as root: folder rights do not stop root from making the lock file.");
        QTemporaryDir top;
        const QString folder = QDir(top.path()).filePath("config");
        QVERIFY(QDir().mkpath(folder));
        QString path = QDir(folder).filePath("darirarura.lock");
        const QByteArray name = QFile::encodeName(path);
        if (setup.startsWith("read-only file")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(::chmod(name.constData(), 0400) == 0);
        } else if (setup == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (setup == "dangling symlink") {
            QVERIFY(::symlink(QFile::encodeName(top.path() + "/missing/darirarura.lock").constData(), name.constData())
                    == 0);
        } else if (setup == "symlink to folder") {
            QVERIFY(::symlink(QFile::encodeName(top.path()).constData(), name.constData()) == 0);
        } else if (setup == "folder is a file") {
            QFile f(QDir(folder).filePath("file"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            path = QDir(folder).filePath("file/darirarura.lock");
        } else if (setup == "folder 000") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
        }
        const QByteArray folderName = QFile::encodeName(folder);
        if (setup.endsWith("read-only folder"))
            QVERIFY(::chmod(folderName.constData(), 0555) == 0);
        if (setup == "folder 000")
            QVERIFY(::chmod(folderName.constData(), 0) == 0);
        struct Restore {
            QByteArray folder;
            ~Restore() { ::chmod(folder.constData(), 0700); }
        } restore{folderName};

        StoreLock lock(path);
        QCOMPARE(int(lock.claim()), expected);
        QCOMPARE(lock.held(), expected == int(Claim::Taken));
        QCOMPARE(lock.reason(), reason ? QString::fromLocal8Bit(strerror(reason)) : QString());
        if (expected == int(Claim::Taken)) {
            // A lock taken through a read-only file still keeps a second copy out.
            StoreLock second(path);
            QCOMPARE(second.claim(), Claim::HeldElsewhere);
        }
    }

    void noPathIsUnavailable()
    {
        StoreLock lock{QString()};
        QCOMPARE(lock.claim(), Claim::Unavailable);
        QVERIFY(!lock.held());
        QVERIFY(!lock.reason().isEmpty());
    }
};

SLOTS_TEST_MAIN(TestStoreLock)
#include "test_storelock.moc"
