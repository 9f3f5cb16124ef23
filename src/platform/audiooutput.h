#pragma once
// The audio output behind RealSound. It is built as a library of its own
// (libslotsaudio) because the media back end it uses brings some thirty
// libraries with it; RealSound loads it on the player's thread when the
// first sound is asked for, so start-up does not wait for them.
#include "platform/realsound.h"

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Ends the sound that is playing and plays image's samples at span, in
    // the wave's format; looped on request. Silent without an audio device.
    virtual void start(const WaveData& wave, const QByteArray& image, SampleSpan span, bool loop,
                       const QString& name) = 0;
    // Ends the sound that is playing.
    virtual void halt() = 0;
    // Ends the sound and lets the output go; later requests are ignored.
    virtual void close() = 0;
};

// The library's one entry point, resolved by name.
using CreateAudioOutput = AudioOutput* (*)(RealSound::Status* status);
inline constexpr char kCreateAudioOutput[] = "slotsCreateAudioOutput";

} // namespace platform
