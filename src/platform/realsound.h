#pragma once
// The one-channel sound player: plays in-memory RIFF WAVE images on the
// default audio output, one at a time, once or looped.
#include "platform/services.h"

#include <QAudioFormat>
#include <QMutex>

#include <memory>
#include <optional>

class QThread;

namespace platform {

// The sound of an uncompressed PCM wave image.
struct WaveData {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;   // 8 (unsigned) or 16 (signed)
    QByteArray samples;      // whole frames of the data chunk
};

// Reads a RIFF WAVE image of 8- or 16-bit PCM. Nothing when the image is
// empty, is no RIFF WAVE, holds another encoding, or is cut short.
std::optional<WaveData> parseWave(const QByteArray& image);

// Where the whole frames of a wave image's data chunk lie in the image.
struct SampleSpan {
    qint64 offset = 0;
    qint64 length = 0;
};

// As parseWave, but leaves the samples in the image: the result's samples
// stay empty and *span (when given) tells where they are.
std::optional<WaveData> parseWaveFormat(const QByteArray& image, SampleSpan* span);

// The audio format that plays the wave's samples.
QAudioFormat audioFormatOf(const WaveData& wave);

class SoundChannel;

// Plays through a QAudioSink that lives on a thread of its own, so the
// window thread's blocking pauses never starve the output and a play request
// returns at once. Requests are carried out in the order they are made.
// Without an audio device (or when the output fails) it stays silent.
class RealSound : public SoundPlayer {
public:
    RealSound();
    ~RealSound() override;

    // Ends the sound that is playing and starts this one; looped while
    // flags has bit 8 set. An empty or unplayable image only ends the sound.
    void play(const SoundImage& sound, int flags) override;
    void stop() override;

    // Waits until the requests made so far have been carried out.
    void settle();
    // The name of the sound the output is playing (empty when silent), and
    // whether it loops. A sound that is played once counts until its last
    // sample has been handed to the output.
    QString playing() const;
    bool looping() const;

    // Ends the sound and the player's thread; every later request is
    // ignored. Runs at the latest when the player is destroyed.
    void shutdown();

    // What the output is doing, shared with the channel's thread.
    struct Status {
        mutable QMutex lock;
        QString name;
        bool loop = false;
        void set(const QString& n, bool l)
        {
            QMutexLocker hold(&lock);
            name = n;
            loop = l;
        }
    };

private:
    Status status;
    std::unique_ptr<QThread> thread;
    SoundChannel* channel = nullptr;
};

} // namespace platform
