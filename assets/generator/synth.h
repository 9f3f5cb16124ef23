#pragma once
// A small additive synthesizer: voices are added into a mono track of
// floating-point samples, which is then levelled, faded and written as a
// PCM RIFF/WAVE image.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace synth {

double midiHz(double note);

class Track {
public:
    Track(int rate, int samples, bool wrap = false);

    int rate() const { return rate_; }
    int size() const { return int(s_.size()); }
    double seconds() const { return double(size()) / rate_; }
    std::vector<double>& data() { return s_; }

    // Adds v at sample i (wrapping round the end when the track is a loop).
    void add(long i, double v);

    // --- voices; times in seconds, amplitudes linear -----------------------
    // A struck bar: fundamental with a little of the 2nd and 3rd harmonic,
    // each decaying with tau (seconds).
    void chime(double t0, double hz, double amp, double tau);
    // A bell: inharmonic partials, the higher ones dying first.
    void bell(double t0, double hz, double amp, double tau);
    // A brass-like tone held for dur seconds.
    void brass(double t0, double hz, double dur, double amp, double vibrato = 0.0);
    // A plucked string.
    void pluck(double t0, double hz, double amp, double tau);
    // A soft pad held for dur seconds (slow attack and release).
    void pad(double t0, double hz, double dur, double amp);
    // A sine gliding from hz0 to hz1 over dur, shaped by a short attack and
    // an exponential decay tau.
    void glide(double t0, double hz0, double hz1, double dur, double amp, double tau);
    // Filtered noise: cutoffs in Hz (lowpass, highpass; 0 = none); attack
    // and decay tau; hold is the time before the decay begins.
    void noise(double t0, double dur, double amp, double lowpass, double highpass, double attack, double hold,
               double tau, uint32_t seed);
    // A bright metal clink (coins), pitch scaled by `pitch`.
    void clink(double t0, double amp, double pitch);
    // Drum voices.
    void kick(double t0, double amp);
    void snare(double t0, double amp, uint32_t seed);
    void hat(double t0, double amp, uint32_t seed);
    // A crisp tick.
    void tick(double t0, double amp, uint32_t seed);

    // Scales the peak to `peak`.
    void normalise(double peak);
    // Raised-cosine fade-in and fade-out over the given seconds.
    void fade(double in, double out);
    // Forces silence from t on (with a short fade before it).
    void silenceFrom(double t, double fadeLength = 0.01);

private:
    // partial helper: a decaying sine
    void partial(double t0, double hz, double amp, double attack, double tau, double length);

    int rate_;
    bool wrap_;
    std::vector<double> s_;
};

// The RIFF/WAVE image of the track: mono PCM, 8-bit unsigned or 16-bit
// signed.
QByteArray wave(const Track& t, int bits);

} // namespace synth
