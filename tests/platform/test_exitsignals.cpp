// Termination requests handled on any thread of the process: the kernel runs
// the handler on whichever thread it picks (the store's, the sound's), and
// the window thread must see the request all the same, and a request while
// the exit writes the record must end the process wherever it is handled.
#include "common/testmain.h"
#include "platform/exitsignals.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::ExitSignals;

class TestExitSignals : public QObject {
    Q_OBJECT
private slots:
    // The request is marked at once, waits in the pipe (which wakes a
    // sleeping window thread) and reaches the event loop once.
    void requestOnAnyThread_data()
    {
        QTest::addColumn<bool>("otherThread");
        QTest::newRow("the window thread") << false;
        QTest::newRow("another thread") << true;
    }
    void requestOnAnyThread()
    {
        QFETCH(bool, otherThread);
        ExitSignals exitSignals;
        QVERIFY(exitSignals.active());
        QVERIFY(!platform::exitRequested());
        QSignalSpy received(&exitSignals, &ExitSignals::received);
        if (otherThread)
            std::thread([] { ::raise(SIGTERM); }).join();   // raise(): the handler runs on the raising thread
        else
            ::raise(SIGTERM);
        QVERIFY(platform::exitRequested());
        pollfd request{platform::exitRequestFd(), POLLIN, 0};
        QCOMPARE(::poll(&request, 1, 0), 1);
        QCoreApplication::processEvents();
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toInt(), int(SIGTERM));
    }

    // While the exit writes the record, a request handled on another thread
    // ends the process at once, with status 0.
    void requestWhileSavingOnAnotherThreadEndsTheProcess()
    {
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ExitSignals exitSignals;
            exitSignals.setSaving(true);
            std::thread([] { ::raise(SIGTERM); }).join();
            ::_exit(3);   // still running after the request
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

SLOTS_TEST_MAIN(TestExitSignals)
#include "test_exitsignals.moc"
