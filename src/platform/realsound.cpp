#include "platform/realsound.h"

#include "platform/audiooutput.h"
#include "platform/endprocess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

quint32 little32(const char* p)
{
    return quint32(uchar(p[0])) | (quint32(uchar(p[1])) << 8) | (quint32(uchar(p[2])) << 16)
        | (quint32(uchar(p[3])) << 24);
}

quint16 little16(const char* p)
{
    return quint16(uchar(p[0]) | (uchar(p[1]) << 8));
}

constexpr quint16 PcmFormatTag = 1;

} // namespace

std::optional<WaveData> parseWave(const QByteArray& image)
{
    SampleSpan span;
    std::optional<WaveData> wave = parseWaveFormat(image, &span);
    if (wave)
        wave->samples = image.mid(span.offset, span.length);
    return wave;
}

std::optional<WaveData> parseWaveFormat(const QByteArray& image, SampleSpan* span)
{
    const qint64 size = image.size();
    if (size < 12)
        return std::nullopt;
    const char* bytes = image.constData();
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return std::nullopt;
    const qint64 end = 8 + qint64(little32(bytes + 4));
    if (end > size || end < 12)
        return std::nullopt;   // cut short, or a nonsense length

    WaveData wave;
    bool haveFormat = false;
    qint64 dataStart = -1;
    qint64 dataLength = 0;
    qint64 at = 12;
    while (at + 8 <= end) {
        const char* chunk = bytes + at;
        const qint64 length = qint64(little32(chunk + 4));
        const qint64 body = at + 8;
        if (body + length > end)
            return std::nullopt;   // a chunk that runs past the image
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (length < 16)
                return std::nullopt;
            const char* f = bytes + body;
            if (little16(f) != PcmFormatTag)
                return std::nullopt;
            wave.channels = little16(f + 2);
            wave.sampleRate = int(little32(f + 4));
            wave.bitsPerSample = little16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && dataStart < 0) {
            dataStart = body;
            dataLength = length;
        }
        at = body + length + (length & 1);   // chunks are padded to even lengths
    }
    if (!haveFormat || dataStart < 0)
        return std::nullopt;
    if (wave.channels < 1 || wave.channels > 2)
        return std::nullopt;
    if (wave.bitsPerSample != 8 && wave.bitsPerSample != 16)
        return std::nullopt;
    if (wave.sampleRate < 1000 || wave.sampleRate > 192000)
        return std::nullopt;
    const qint64 frame = qint64(wave.channels) * (wave.bitsPerSample / 8);
    if (span)
        *span = SampleSpan{dataStart, dataLength - dataLength % frame};
    return wave;
}

// The player's side on its own thread: it loads the audio output on the
// first sound it is asked to play (every request reaches it as a queued call,
// in order), so neither start-up nor the window thread waits for the media
// back end. Without the library the player stays silent.
class SoundChannel : public QObject {
public:
    explicit SoundChannel(RealSound::Status* status) : status(status) {}
    ~SoundChannel() override { close(); }

    void start(const WaveData& wave, const QByteArray& image, SampleSpan span, bool loop, const QString& name)
    {
        if (closed)
            return;
        if (span.length <= 0) {
            halt();   // nothing to play: only the sound that plays ends
            return;
        }
        if (AudioOutput* out = output())
            out->start(wave, image, span, loop, name);
    }

    void halt()
    {
        if (out)
            out->halt();
        status->set(QString(), false);
    }

    void close()
    {
        closed = true;
        if (out)
            out->close();
        out.reset();
        status->set(QString(), false);
    }

private:
    AudioOutput* output()
    {
        if (!tried) {
            tried = true;
            // Beside the program, or where the build put it.
            QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libslotsaudio.so");
            if (!QFileInfo::exists(path))
                path = QStringLiteral(SLOTS_AUDIO_LIBRARY);
            QLibrary library(path);
            if (auto create = reinterpret_cast<CreateAudioOutput>(library.resolve(kCreateAudioOutput))) {
                noteAudioBackendStarted();   // the process now ends as platform/endprocess.h says
                out.reset(create(status));
            }
        }
        return out.get();
    }

    RealSound::Status* status;
    std::unique_ptr<AudioOutput> out;
    bool tried = false;
    bool closed = false;
};

RealSound::RealSound()
    : thread(std::make_unique<QThread>())
{
    thread->setObjectName(QStringLiteral("sound"));
    channel = new SoundChannel(&status);
    channel->moveToThread(thread.get());
    thread->start();
}

RealSound::~RealSound()
{
    shutdown();
}

void RealSound::play(const SoundImage& sound, int flags)
{
    if (!channel)
        return;
    // The image itself goes to the channel (shared, not copied), with where
    // its samples lie in it.
    SampleSpan span;
    std::optional<WaveData> wave = parseWaveFormat(sound.data, &span);
    QByteArray image;
    if (wave && span.length > 0)
        image = sound.data;
    else
        span = SampleSpan{};
    const bool loop = (flags & 8) != 0;
    SoundChannel* target = channel;
    QMetaObject::invokeMethod(
        target,
        [target, wave = wave.value_or(WaveData{}), image, span, loop, name = sound.name] {
            target->start(wave, image, span, loop, name);
        },
        Qt::QueuedConnection);
}

void RealSound::stop()
{
    if (!channel)
        return;
    SoundChannel* target = channel;
    QMetaObject::invokeMethod(target, [target] { target->halt(); }, Qt::QueuedConnection);
}

void RealSound::settle()
{
    if (!channel || QThread::currentThread() == thread.get())
        return;
    QMetaObject::invokeMethod(channel, [] {}, Qt::BlockingQueuedConnection);
}

QString RealSound::playing() const
{
    QMutexLocker hold(&status.lock);
    return status.name;
}

bool RealSound::looping() const
{
    QMutexLocker hold(&status.lock);
    return status.loop;
}

void RealSound::shutdown()
{
    if (!channel)
        return;
    SoundChannel* target = std::exchange(channel, nullptr);
    // Every request made before runs first; then the sinks are destroyed on
    // their own thread, while its event loop still runs.
    QMetaObject::invokeMethod(target, [target] { target->close(); },
                              Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete target;
    status.set(QString(), false);
}

} // namespace platform
