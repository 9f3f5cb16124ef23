// The audio output behind RealSound, built as the library libslotsaudio:
// the media back end it uses brings some thirty libraries with it, which the
// program loads only when its first sound is asked for (see realsound.cpp).
#include "platform/audiooutput.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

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

QAudioFormat audioFormatOf(const WaveData& wave)
{
    QAudioFormat format;
    format.setSampleRate(wave.sampleRate);
    format.setChannelCount(wave.channels);
    format.setSampleFormat(wave.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    format.setChannelConfig(QAudioFormat::defaultChannelConfigForChannelCount(wave.channels));
    return format;
}

namespace {

// The output side of the player. Lives on the player's thread; each request
// reaches it as a queued call, in order.
//
// Destroying a QAudioSink runs the thread's pending events (the PulseAudio
// sink does so in its destructor), so a request may arrive while an old sink
// is being destroyed. Hence: a replaced sink is only stopped and put aside;
// the sinks put aside are destroyed later by reap(), from the event loop and
// never through deleteLater(), and every step here may run inside reap().
class SinkOutput : public QObject, public AudioOutput {
public:
    explicit SinkOutput(RealSound::Status* status) : status(status) {}
    ~SinkOutput() override { close(); }

    void start(const WaveData& wave, const QByteArray& image, SampleSpan span, bool loop,
               const QString& name) override
    {
        halt();
        if (closed || span.length <= 0)
            return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return;
        auto* output = new QAudioSink(device, audioFormatOf(wave));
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
    void halt() override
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
    void close() override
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

} // namespace

} // namespace platform

extern "C" Q_DECL_EXPORT platform::AudioOutput* slotsCreateAudioOutput(platform::RealSound::Status* status)
{
    return new platform::SinkOutput(status);
}
