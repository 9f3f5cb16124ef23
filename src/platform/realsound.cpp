#include "platform/realsound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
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

// Hands the samples to the output, from the start again after the end while
// looping. A one-shot source reports its end, which puts the sink to idle.
// The samples are read in place from the wave image, which the source shares
// rather than copies.
class SampleSource : public QIODevice {
public:
    SampleSource(QByteArray image, SampleSpan span, bool loop, QObject* parent)
        : QIODevice(parent), image(std::move(image)), begin(span.offset), end(span.offset + span.length),
          loop(loop), position(begin)
    {
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return !loop && position >= end; }
    qint64 bytesAvailable() const override
    {
        if (loop)
            return end - begin + QIODevice::bytesAvailable();
        return end - position + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (end <= begin)
            return 0;
        qint64 done = 0;
        while (done < maxSize) {
            if (position >= end) {
                if (!loop)
                    break;
                position = begin;
            }
            const qint64 part = std::min<qint64>(maxSize - done, end - position);
            std::memcpy(data + done, image.constData() + position, size_t(part));
            position += part;
            done += part;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray image;
    const qint64 begin;
    const qint64 end;
    const bool loop;
    qint64 position;
};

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

QAudioFormat audioFormatOf(const WaveData& wave)
{
    QAudioFormat format;
    format.setSampleRate(wave.sampleRate);
    format.setChannelCount(wave.channels);
    format.setSampleFormat(wave.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    format.setChannelConfig(QAudioFormat::defaultChannelConfigForChannelCount(wave.channels));
    return format;
}

// The output side of the player. Lives on the player's thread; each request
// reaches it as a queued call, in order.
//
// Destroying a QAudioSink runs the thread's pending events (the PulseAudio
// sink does so in its destructor), so a request may arrive while an old sink
// is being destroyed. Hence: a replaced sink is only stopped and put aside;
// the sinks put aside are destroyed later by reap(), from the event loop and
// never through deleteLater(), and every step here may run inside reap().
class SoundChannel : public QObject {
public:
    explicit SoundChannel(RealSound::Status* status) : status(status) {}
    ~SoundChannel() override { close(); }

    void start(const QAudioDevice& device, const QAudioFormat& format, const QByteArray& image,
               SampleSpan span, bool loop, const QString& name)
    {
        halt();
        if (closed || device.isNull() || span.length <= 0)
            return;
        auto* output = new QAudioSink(device, format);
        auto* source = new SampleSource(image, span, loop, output);
        source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        sink = output;
        const quint64 id = ++generation;
        status->set(name, loop);
        // The sink may signal from the audio system's thread; the call is
        // queued here and may arrive after the sink was replaced.
        connect(output, &QAudioSink::stateChanged, this,
                [this, id, loop](QAudio::State state) { changed(id, state, loop); },
                Qt::QueuedConnection);
        output->start(source);
        if (sink == output && output->state() == QAudio::StoppedState
            && output->error() != QAudio::NoError)
            halt();   // no stream could be opened: silent
    }

    // Ends the sound that is playing.
    void halt()
    {
        status->set(QString(), false);
        ++generation;
        QAudioSink* output = std::exchange(sink, nullptr);
        if (!output)
            return;
        output->disconnect(this);
        output->stop();
        retired.append(output);
        QMetaObject::invokeMethod(this, [this] { reap(); }, Qt::QueuedConnection);
    }

    // Ends the sound and destroys every sink; later requests are ignored.
    void close()
    {
        closed = true;
        halt();
        reap();
    }

private:
    void reap()
    {
        while (!retired.isEmpty())
            delete retired.takeFirst();
    }

    void changed(quint64 id, QAudio::State state, bool loop)
    {
        if (id != generation || !sink)
            return;   // about a sink that has been replaced since
        if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) {
            halt();   // the device went away or refused the stream: silent
        } else if (state == QAudio::IdleState && !loop) {
            // Every sample of a one-shot sound is with the output now; the
            // sink plays out what it holds and is let go at the next request.
            status->set(QString(), false);
        }
    }

    RealSound::Status* status;
    QAudioSink* sink = nullptr;
    QList<QAudioSink*> retired;
    quint64 generation = 0;
    bool closed = false;
};

RealSound::RealSound()
    : thread(std::make_unique<QThread>())
{
    // Ask for the devices once here, on the window thread, so the media
    // back end is set up before the first sound and owned by this thread.
    (void)QMediaDevices::defaultAudioOutput();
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
    const std::optional<WaveData> wave = parseWaveFormat(sound.data, &span);
    QAudioDevice device;
    QAudioFormat format;
    QByteArray image;
    if (wave && span.length > 0) {
        device = QMediaDevices::defaultAudioOutput();
        format = audioFormatOf(*wave);
        image = sound.data;
    } else {
        span = SampleSpan{};
    }
    const bool loop = (flags & 8) != 0;
    SoundChannel* target = channel;
    QMetaObject::invokeMethod(
        target,
        [target, device, format, image, span, loop, name = sound.name] {
            target->start(device, format, image, span, loop, name);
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
