// The one-channel sound player. Without an audio device every request must
// be silent and harmless; with one (a PulseAudio null sink will do) the
// channel holds exactly the sound last asked for.
#include "common/testmain.h"
#include "platform/realsound.h"
#include "waveimages.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace waveimages;
using platform::RealSound;
using platform::SoundImage;
using platform::SoundLoop;
using platform::SoundOnce;

namespace {
// Long enough that a one-shot sound is still playing when it is checked.
SoundImage longSound(const QString& name, int bits = 8)
{
    return SoundImage{name, monoImage(11025, bits, 11025 * 20)};
}
SoundImage shortSound(const QString& name, int bits = 8)
{
    return SoundImage{name, monoImage(22050, bits, 1100)};
}
bool haveDevice()
{
    platform::noteAudioBackendStarted();
    return !QMediaDevices::defaultAudioOutput().isNull();
}
// What the channel is expected to hold: the sound, or silence without a device.
QString expected(const QString& name)
{
    return haveDevice() ? name : QString();
}
} // namespace

class TestSound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInfo() << "default audio output:"
                << (haveDevice() ? QMediaDevices::defaultAudioOutput().description()
                                 : QString("none"));
    }

    void playOnceAndLooped_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("loops");
        QTest::newRow("once 8-bit") << int(SoundOnce) << 8 << false;
        QTest::newRow("once 16-bit") << int(SoundOnce) << 16 << false;
        QTest::newRow("looped 8-bit") << int(SoundLoop) << 8 << true;
        QTest::newRow("looped 16-bit") << int(SoundLoop) << 16 << true;
        QTest::newRow("loop bit alone") << 8 << 8 << true;
    }
    void playOnceAndLooped()
    {
        QFETCH(int, flags);
        QFETCH(int, bits);
        QFETCH(bool, loops);
        RealSound sound;
        sound.play(longSound("sndfreespinmusic", bits), flags);
        sound.settle();
        QCOMPARE(sound.playing(), expected("sndfreespinmusic"));
        QCOMPARE(sound.looping(), haveDevice() && loops);
        sound.stop();
        sound.settle();
        QCOMPARE(sound.playing(), QString());
    }

    // A new sound ends the one that is playing, looped or not.
    void newSoundReplacesTheOldOne_data()
    {
        QTest::addColumn<int>("firstFlags");
        QTest::addColumn<int>("secondFlags");
        QTest::newRow("looped by once") << int(SoundLoop) << int(SoundOnce);
        QTest::newRow("once by looped") << int(SoundOnce) << int(SoundLoop);
        QTest::newRow("looped by looped") << int(SoundLoop) << int(SoundLoop);
        QTest::newRow("once by once") << int(SoundOnce) << int(SoundOnce);
    }
    void newSoundReplacesTheOldOne()
    {
        QFETCH(int, firstFlags);
        QFETCH(int, secondFlags);
        RealSound sound;
        sound.play(longSound("sndwin750"), firstFlags);
        sound.play(longSound("sndprize", 16), secondFlags);
        sound.settle();
        QCOMPARE(sound.playing(), expected("sndprize"));
        QCOMPARE(sound.looping(), haveDevice() && secondFlags == SoundLoop);
    }

    // An empty image (a sound that failed to load) and an image that is no
    // wave (the two-byte stop request) end the sound and play nothing.
    void unplayableImageStops_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("two zero bytes") << QByteArray(2, '\0');
        QTest::newRow("cut short") << monoImage(22050, 8, 1000).left(100);
        QTest::newRow("no samples") << monoImage(22050, 8, 0);
    }
    void unplayableImageStops()
    {
        QFETCH(QByteArray, image);
        RealSound sound;
        sound.play(longSound("sndwin750"), SoundLoop);
        sound.settle();
        QCOMPARE(sound.playing(), expected("sndwin750"));
        sound.play(SoundImage{"stop", image}, SoundOnce);
        sound.settle();
        QCOMPARE(sound.playing(), QString());
        QVERIFY(!sound.looping());
    }

    void stopWithNothingPlaying()
    {
        RealSound sound;
        sound.stop();
        sound.stop();
        sound.settle();
        QCOMPARE(sound.playing(), QString());
    }

    // A one-shot sound lets go of the channel once it has been played out.
    void oneShotSoundEnds()
    {
        RealSound sound;
        sound.play(shortSound("sndclick"), SoundOnce);
        QTRY_COMPARE_WITH_TIMEOUT(sound.playing(), QString(), 20000);
        // The channel takes the next sound as usual.
        sound.play(longSound("sndtune"), SoundOnce);
        sound.settle();
        QCOMPARE(sound.playing(), expected("sndtune"));
    }

    // Sounds started in quick succession, as the reel landings start them:
    // the last one asked for holds the channel.
    void manyQuickReplacements()
    {
        RealSound sound;
        for (int i = 0; i < 60; ++i) {
            const QString name = QString("snd%1").arg(i);
            if (i % 3 == 0)
                sound.play(longSound(name), SoundLoop);
            else if (i % 3 == 1)
                sound.play(shortSound(name, 16), SoundOnce);
            else
                sound.stop();
        }
        sound.play(longSound("sndlast"), SoundLoop);
        sound.settle();
        QCOMPARE(sound.playing(), expected("sndlast"));
        QVERIFY(sound.looping() == haveDevice());
    }

    // Short sounds that end by themselves while the next ones arrive.
    void replacementsWhileSoundsEnd()
    {
        RealSound sound;
        for (int i = 0; i < 10; ++i) {
            sound.play(SoundImage{"tick", monoImage(22050, 8, 50)}, SoundOnce);
            QTest::qWait(20);
        }
        sound.play(longSound("sndlast"), SoundOnce);
        sound.settle();
        QCOMPARE(sound.playing(), expected("sndlast"));
    }

    // The player destroyed while a looped sound plays, or while requests are
    // still on their way to its thread: the sound and the thread end there,
    // each of the channel's objects on its own thread (Qt tells an object
    // destroyed or stopped from another thread in a warning), and the
    // audio back end is left as it was: the next player plays as usual.
    void destroyedWhilePlaying_data()
    {
        QTest::addColumn<bool>("settled");
        QTest::newRow("a looped sound playing") << true;
        QTest::newRow("requests on their way") << false;
    }
    void destroyedWhilePlaying()
    {
        QFETCH(bool, settled);
        QTest::failOnWarning(QRegularExpression("thread", QRegularExpression::CaseInsensitiveOption));
        auto sound = std::make_unique<RealSound>();
        sound->play(longSound("sndfreespinmusic"), SoundLoop);
        sound->play(longSound("sndwin750"), SoundLoop);
        if (settled) {
            sound->settle();
            QCOMPARE(sound->playing(), expected("sndwin750"));
        }
        sound.reset();
        RealSound next;
        next.play(longSound("sndtune"), SoundLoop);
        next.settle();
        QCOMPARE(next.playing(), expected("sndtune"));
    }

    void requestsAfterShutdownAreIgnored()
    {
        RealSound sound;
        sound.play(longSound("sndwin750"), SoundLoop);
        sound.shutdown();
        QCOMPARE(sound.playing(), QString());
        sound.play(longSound("sndtune"), SoundOnce);
        sound.stop();
        sound.settle();
        QCOMPARE(sound.playing(), QString());
        sound.shutdown();
    }
};

SLOTS_TEST_MAIN(TestSound)
#include "test_sound.moc"
