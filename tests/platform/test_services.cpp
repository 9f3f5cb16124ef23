// The program's set of real services: each created once and kept, each of
// the real kind and working in this environment.
#include "common/testmain.h"
#include "platform/realdisplay.h"
#include "platform/reallink.h"
#include "platform/realrandom.h"
#include "platform/realsettings.h"
#include "platform/realsound.h"
#include "platform/services.h"
#include "waveimages.h"

#include <QGuiApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QtTest>

#include <QElapsedTimer>
#include <QThread>
#include <climits>
#include <sys/prctl.h>
#include <sys/resource.h>

using namespace platform;

class TestServices : public QObject {
    Q_OBJECT

private slots:
    void createdOnceAndKept()
    {
        const Services first = realServices();
        const Services second = realServices();
        QVERIFY(first.random && first.clock && first.sound && first.settings && first.display
                && first.link);
        QCOMPARE(second.random, first.random);
        QCOMPARE(second.clock, first.clock);
        QCOMPARE(second.sound, first.sound);
        QCOMPARE(second.settings, first.settings);
        QCOMPARE(second.display, first.display);
        QCOMPARE(second.link, first.link);
    }

    void realKinds()
    {
        const Services s = realServices();
        QVERIFY(dynamic_cast<RealRandom*>(s.random));
        QVERIFY(dynamic_cast<RealClock*>(s.clock));
        QVERIFY(dynamic_cast<RealSound*>(s.sound));
        QVERIFY(dynamic_cast<RealSettings*>(s.settings));
        QVERIFY(dynamic_cast<RealDisplayMode*>(s.display));
        QVERIFY(dynamic_cast<RealLink*>(s.link));
    }

    // A pause of no length returns without the thread ever going to sleep:
    // a thread that sleeps gives up the processor of its own accord, which
    // the kernel counts (the voluntary context switches), however loaded the
    // machine is. The pause of one millisecond shows that the count sees a
    // sleep.
    void clockReturnsForNoPause_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("sleeps");
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("negative") << -250 << false;
        QTest::newRow("most negative") << INT_MIN << false;
        QTest::newRow("one") << 1 << true;
    }
    void clockReturnsForNoPause()
    {
        QFETCH(int, ms);
        QFETCH(bool, sleeps);
        Clock* clock = realServices().clock;
        clock->sleep(0);   // the code of the call is loaded before the count
        rusage before{}, after{};
        QCOMPARE(getrusage(RUSAGE_THREAD, &before), 0);
        clock->sleep(ms);
        QCOMPARE(getrusage(RUSAGE_THREAD, &after), 0);
        QCOMPARE(after.ru_nvcsw > before.ru_nvcsw, sleeps);
    }

    // A pause never ends early, however the sleep is made; the thread's
    // timer slack is as it was afterwards.
    void clockSleepsTheWholePause_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("a second and a bit") << 1003;
    }
    void clockSleepsTheWholePause()
    {
        QFETCH(int, ms);
        const int slack = prctl(PR_GET_TIMERSLACK);
        QElapsedTimer t;
        t.start();
        realServices().clock->sleep(ms);
        QVERIFY2(t.nsecsElapsed() >= qint64(ms) * 1000000, qPrintable(QString::number(t.nsecsElapsed())));
        QCOMPARE(prctl(PR_GET_TIMERSLACK), slack);
    }

    // In a run of paced pauses each one ends no earlier than the sum of the
    // run's pauses so far, and a paced pause that comes long after the
    // previous one is whole.
    void pacedPausesKeepTheBeatWithoutShortening()
    {
        const int slack = prctl(PR_GET_TIMERSLACK);
        Clock* clock = realServices().clock;
        QElapsedTimer run;
        run.start();
        clock->sleep(3);
        for (int i = 0; i < 20; ++i) {
            clock->pace(2);
            const qint64 lastEnd = run.nsecsElapsed();
            QVERIFY2(lastEnd >= (3 + 2 * (i + 1)) * 1000000LL, qPrintable(QString::number(lastEnd)));
        }
        QCOMPARE(prctl(PR_GET_TIMERSLACK), slack);

        QThread::msleep(2 * RealClock::kCatchUpMs);
        QElapsedTimer alone;
        alone.start();
        clock->pace(3);
        QVERIFY2(alone.nsecsElapsed() >= 3000000LL, qPrintable(QString::number(alone.nsecsElapsed())));
    }

    void settingsStoreInTheConfigFolder()
    {
        SettingsStore* store = realServices().settings;
        QVERIFY(store->write("darirarura", "player1", "bank", "-1"));
        QCOMPARE(store->read("darirarura", "player1", "bank"), QString("-1"));
        QCOMPARE(store->read("darirarura", "player1", "wager"), QString());
    }

    void displayRefusedOffscreen()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QSKIP("an X11 display is in use");
        DisplayMode* display = realServices().display;
        QVERIFY(!display->change(800, 600));
        display->restore();
        QVERIFY(!display->switched());
    }

    // The player is wound down with the application object; a sound still
    // looping then must not keep the program from ending.
    void soundLeftPlaying()
    {
        SoundPlayer* sound = realServices().sound;
        sound->play(SoundImage{"sndmenu", QByteArray()}, SoundOnce);
        const QByteArray image = waveimages::monoImage(11025, 8, 22050);
        sound->play(SoundImage{"sndfreespinmusic", image}, SoundLoop);
        auto* real = static_cast<RealSound*>(sound);
        real->settle();
        // Left looping (silent without a device) when the test ends; the
        // program's end then winds it down.
        platform::noteAudioBackendStarted();
        const bool device = !QMediaDevices::defaultAudioOutput().isNull();
        QCOMPARE(real->playing(), device ? QString("sndfreespinmusic") : QString());
        QCOMPARE(real->looping(), device);
    }
};

SLOTS_TEST_MAIN(TestServices)
#include "test_services.moc"
