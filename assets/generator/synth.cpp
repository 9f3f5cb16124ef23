/*
 * A small mono synthesizer that mixes voices into a Track of double samples and writes it out as
 * PCM WAVE bytes. Every voice is a loop over samples that computes an envelope and a waveform and
 * sums the result into the track through add(). add() either drops samples outside the track or,
 * for a looping track, wraps them round its end. Most voices are built from partial(), a single
 * decaying sine, or from noise(), filtered and seeded noise. normalise, fade and silenceFrom act
 * on the finished mix, and wave() then quantises it to 8- or 16-bit.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// An xorshift generator. A zero seed is replaced because an all-zero state would stay zero
// forever. The same seed always yields the same burst, so noisy voices are reproducible.
struct Noise {
    explicit Noise(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    double next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The top 24 bits of the state are scaled into [-1, 1).
        return (s >> 8) * (2.0 / 16777216.0) - 1.0;
    }
    uint32_t s;
};

// Writes little-endian, low byte first, as RIFF requires.
void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void put32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

} // namespace

// Equal-temperament conversion. Note 69 gives 440 Hz and note 81 gives 880 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Track::Track(int rate, int samples, bool wrap) : rate_(rate), wrap_(wrap), s_(size_t(samples), 0.0) {}

void Track::add(long i, double v)
{
    const long n = long(s_.size());
    // In a loop, an index past either end wraps round. With n = 100, i = -3 becomes 97 and i = 103
    // becomes 3. Otherwise such samples are dropped.
    if (wrap_) {
        i %= n;
        if (i < 0)
            i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    s_[size_t(i)] += v;
}

void Track::partial(double t0, double hz, double amp, double attack, double tau, double length)
{
    // Frequencies at or above 45% of the rate are skipped to stay below Nyquist. Silent calls are
    // skipped too.
    if (hz <= 0 || hz >= rate_ * 0.45 || amp == 0.0)
        return;
    const long start = std::lround(t0 * rate_);
    const long count = std::lround(length * rate_);
    const double w = kTwoPi * hz / rate_;
    // The attack ramps linearly over at least one sample. Example: 0.002 s at 22050 Hz gives 44
    // samples. Decay then begins from the end of the attack.
    const long att = std::max(1L, std::lround(attack * rate_));
    const double k = 1.0 / (tau * rate_);
    for (long j = 0; j < count; ++j) {
        double env = j < att ? double(j) / att : std::exp(-(j - att) * k);
        // Once the tail falls under 1e-4, the rest is skipped. For chime's length of 9.5 tau,
        // exp(-9.5) is about 7.5e-5, so the length and the cut-off end together.
        if (env < 1e-4 && j > att)
            break;
        add(start + j, amp * env * std::sin(w * j));
    }
}

void Track::chime(double t0, double hz, double amp, double tau)
{
    const double len = tau * 9.5;
    partial(t0, hz, amp, 0.002, tau, len);
    partial(t0, hz * 2.0, amp * 0.32, 0.002, tau * 0.45, len);
    partial(t0, hz * 3.0, amp * 0.12, 0.002, tau * 0.25, len);
    partial(t0, hz * 4.02, amp * 0.06, 0.001, tau * 0.12, len);
}

void Track::bell(double t0, double hz, double amp, double tau)
{
    // Each partial has its own ratio, level and lifetime factor. The low 0.5 partial lasts 1.4 tau
    // and the highest only 0.14 tau.
    static const double ratios[] = {0.5, 1.0, 1.19, 1.5, 2.0, 2.52, 3.0, 4.16, 5.43};
    static const double amps[] = {0.35, 1.0, 0.45, 0.35, 0.55, 0.25, 0.22, 0.14, 0.08};
    static const double lives[] = {1.4, 1.0, 0.7, 0.6, 0.5, 0.35, 0.3, 0.2, 0.14};
    for (int i = 0; i < 9; ++i)
        partial(t0, hz * ratios[i], amp * amps[i], 0.0015, tau * lives[i], tau * lives[i] * 9.5);
}

void Track::brass(double t0, double hz, double dur, double amp, double vibrato)
{
    const long start = std::lround(t0 * rate_);
    const double attack = 0.025, release = 0.09;
    const long count = std::lround((dur + release) * rate_);
    double phase = 0.0;
    for (long j = 0; j < count; ++j) {
        const double t = double(j) / rate_;
        // The envelope rises linearly over 25 ms, sags 18% over the next 0.25 s while held, then
        // decays from 0.82 with a time constant of release/4, about 22 ms.
        double env = t < attack ? t / attack : (t < dur ? 1.0 - 0.18 * std::min(1.0, (t - attack) / 0.25) : 0.82 * std::exp(-(t - dur) / (release / 4)));
        // brighter at the start of the note
        const double bright = 0.55 + 0.45 * std::exp(-t / 0.12);
        const double vib = vibrato > 0 && t > 0.15 ? vibrato * std::sin(kTwoPi * 5.5 * t) : 0.0;
        // Phase is accumulated sample by sample, so vibrato, which starts after 0.15 s at 5.5 Hz,
        // bends the pitch without clicks.
        phase += kTwoPi * hz * (1.0 + vib) / rate_;
        double v = 0.0;
        for (int k = 1; k <= 10; ++k) {
            if (hz * k >= rate_ * 0.45)
                break;
            // Harmonics fall as 1/k and are dimmed further by bright^(k-1). bright goes from 1 at
            // onset towards 0.55, so the tone darkens.
            v += std::sin(phase * k) * std::pow(bright, k - 1) / k;
        }
        add(start + j, amp * env * v * 0.8);
    }
}

void Track::pluck(double t0, double hz, double amp, double tau)
{
    for (int k = 1; k <= 8; ++k)
        partial(t0, hz * k, amp / (k * 1.4), 0.001, tau / (1.0 + 0.6 * (k - 1)), tau * 9.0);
}

void Track::pad(double t0, double hz, double dur, double amp)
{
    const long start = std::lround(t0 * rate_);
    // The attack is 0.12 s, or 30% of dur for notes shorter than 0.4 s.
    const double attack = std::min(0.12, dur * 0.3), release = 0.25;
    const long count = std::lround((dur + release) * rate_);
    for (long j = 0; j < count; ++j) {
        const double t = double(j) / rate_;
        double env = t < attack ? 0.5 - 0.5 * std::cos(M_PI * t / attack) : (t < dur ? 1.0 : std::exp(-(t - dur) / (release / 4)));
        double v = 0.0;
        for (int k = 1; k <= 4; ++k) {
            if (hz * k >= rate_ * 0.45)
                break;
            // Harmonics fall as 1/k squared, and each is sharpened by 0.15% per step for a slight
            // beating.
            v += std::sin(kTwoPi * hz * k * t * (1.0 + 0.0015 * (k - 1))) / (k * k);
        }
        add(start + j, amp * env * v);
    }
}

void Track::glide(double t0, double hz0, double hz1, double dur, double amp, double tau)
{
    const long start = std::lround(t0 * rate_);
    // The voice lasts at least 8 tau, even when the sweep is shorter.
    const long count = std::lround(std::max(dur, tau * 8) * rate_);
    double phase = 0.0;
    const long att = std::max(1L, std::lround(0.002 * rate_));
    for (long j = 0; j < count; ++j) {
        const double t = double(j) / rate_;
        // The pitch sweep is exponential, so hz0 and hz1 must be positive. Example: kick goes 150
        // to 48 Hz over 0.09 s, and at 0.045 s it is 150 times the square root of 0.32, about 85
        // Hz.
        const double f = t < dur ? hz0 * std::pow(hz1 / hz0, t / dur) : hz1;
        phase += kTwoPi * f / rate_;
        // Unlike partial, the decay is measured from the note's start, not from the end of the
        // attack.
        const double env = j < att ? double(j) / att : std::exp(-t / tau);
        if (env < 1e-4 && j > att)
            break;
        add(start + j, amp * env * std::sin(phase));
    }
}

void Track::noise(double t0, double dur, double amp, double lowpass, double highpass, double attack, double hold,
                  double tau, uint32_t seed)
{
    Noise n(seed);
    const long start = std::lround(t0 * rate_);
    const long count = std::lround(dur * rate_);
    // These are one-pole filters. A lowpass of 0 gives a coefficient of 1, which passes the noise
    // unchanged.
    const double lpA = lowpass > 0 ? 1.0 - std::exp(-kTwoPi * lowpass / rate_) : 1.0;
    const double hpA = highpass > 0 ? std::exp(-kTwoPi * highpass / rate_) : 0.0;
    double lp = 0.0, hpPrevIn = 0.0, hpOut = 0.0;
    for (long j = 0; j < count; ++j) {
        const double t = double(j) / rate_;
        double x = n.next();
        lp += lpA * (x - lp);
        x = lp;
        if (highpass > 0) {
            hpOut = hpA * (hpOut + x - hpPrevIn);
            hpPrevIn = x;
            x = hpOut;
        }
        double env = t < attack ? t / attack : (t < attack + hold ? 1.0 : std::exp(-(t - attack - hold) / tau));
        // close smoothly at the end of the burst
        const double left = dur - t;
        // The last 4 ms ramp linearly to zero so a burst cut by dur does not click.
        if (left < 0.004)
            env *= left / 0.004;
        add(start + j, amp * env * x);
    }
}

void Track::clink(double t0, double amp, double pitch)
{
    static const double freqs[] = {2350, 3680, 5010, 6630, 8140};
    static const double amps[] = {1.0, 0.7, 0.55, 0.4, 0.3};
    static const double taus[] = {0.045, 0.035, 0.028, 0.02, 0.015};
    for (int i = 0; i < 5; ++i)
        partial(t0, freqs[i] * pitch, amp * amps[i], 0.0003, taus[i], taus[i] * 9.0);
    // The seed is derived from t0 in microseconds, so clinks at different times sound different
    // yet stay repeatable.
    noise(t0, 0.006, amp * 0.4, 0, 3000, 0.0003, 0.0, 0.0015, uint32_t(t0 * 1e6) + 7);
}

void Track::kick(double t0, double amp)
{
    glide(t0, 150, 48, 0.09, amp, 0.11);
    noise(t0, 0.01, amp * 0.3, 2500, 0, 0.0005, 0.0, 0.003, 99);
}

void Track::snare(double t0, double amp, uint32_t seed)
{
    noise(t0, 0.18, amp * 0.8, 7000, 900, 0.001, 0.0, 0.045, seed);
    glide(t0, 240, 180, 0.05, amp * 0.5, 0.04);
}

void Track::hat(double t0, double amp, uint32_t seed)
{
    // The cutoff is capped at 30% of the rate so low sample rates keep it below Nyquist.
    noise(t0, 0.05, amp, 0, std::min(7000.0, rate_ * 0.3), 0.0005, 0.0, 0.012, seed);
}

void Track::tick(double t0, double amp, uint32_t seed)
{
    noise(t0, 0.012, amp * 0.9, 0, std::min(3000.0, rate_ * 0.2), 0.0002, 0.0005, 0.0018, seed);
    // Capping at 40% of the rate keeps the partial under the 45% limit in partial().
    partial(t0, std::min(3400.0, rate_ * 0.4), amp * 0.6, 0.0002, 0.006, 0.04);
    partial(t0, 1150.0, amp * 0.35, 0.0003, 0.01, 0.06);
}

void Track::normalise(double peak)
{
    double m = 0.0;
    for (double v : s_)
        m = std::max(m, std::abs(v));
    // A silent track is left unchanged, which avoids dividing by zero.
    if (m <= 0.0)
        return;
    const double g = peak / m;
    for (double& v : s_)
        v *= g;
}

void Track::fade(double in, double out)
{
    const long n = long(s_.size());
    const long a = std::lround(in * rate_), b = std::lround(out * rate_);
    // Each end gets a raised cosine. Example: with a = 100, sample 50 gets gain 0.5. If the track
    // is shorter than in plus out, the two fades overlap and multiply.
    for (long j = 0; j < a && j < n; ++j)
        s_[size_t(j)] *= 0.5 - 0.5 * std::cos(M_PI * double(j) / a);
    for (long j = 0; j < b && j < n; ++j)
        s_[size_t(n - 1 - j)] *= 0.5 - 0.5 * std::cos(M_PI * double(j) / b);
}

void Track::silenceFrom(double t, double fadeLength)
{
    const long n = long(s_.size());
    // end is clipped to the track. When t lies past the end, the last len samples are still faded.
    const long end = std::min(n, std::lround(t * rate_));
    const long len = std::max(1L, std::lround(fadeLength * rate_));
    for (long j = std::max(0L, end - len); j < end; ++j)
        s_[size_t(j)] *= 0.5 + 0.5 * std::cos(M_PI * double(j - (end - len)) / len);
    for (long j = end; j < n; ++j)
        s_[size_t(j)] = 0.0;
}

QByteArray wave(const Track& t, int bits)
{
    // data() has no const overload, so constness is cast away. The samples are only read here.
    const auto& s = const_cast<Track&>(t).data();
    const int bytesPerSample = bits / 8;
    const uint32_t dataSize = uint32_t(s.size()) * uint32_t(bytesPerSample);
    const bool pad = dataSize % 2 != 0;
    QByteArray b;
    b.reserve(int(44 + dataSize + 1));
    b.append("RIFF", 4);
    // The RIFF size counts everything after its own field: 36 header bytes, the data and the pad
    // byte. The data chunk size leaves out the pad.
    put32(b, 36 + dataSize + (pad ? 1 : 0));
    b.append("WAVE", 4);
    b.append("fmt ", 4);
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, uint32_t(t.rate()));
    // For mono, the byte rate is the rate times the bytes per sample, and the block align is the
    // bytes per sample.
    put32(b, uint32_t(t.rate() * bytesPerSample));
    put16(b, bytesPerSample);
    put16(b, bits);
    b.append("data", 4);
    put32(b, dataSize);
    for (double v : s) {
        // Samples are clamped before quantising. 8-bit is unsigned around 128, so 0 becomes 128
        // and 1 becomes 255. 16-bit is signed, so 1 becomes 32767.
        v = std::clamp(v, -1.0, 1.0);
        if (bits == 8) {
            b.append(char(uint8_t(std::clamp<long>(std::lround(128.0 + v * 127.0), 0, 255))));
        } else {
            put16(b, int(std::clamp<long>(std::lround(v * 32767.0), -32768, 32767)));
        }
    }
    // RIFF chunks must end on an even byte, so odd 8-bit data gets one zero byte.
    if (pad)
        b.append('\0');
    return b;
}

} // namespace synth
