#include "sounds.h"

#include "synth.h"

#include <QString>
#include <initializer_list>

using synth::midiHz;
using synth::Track;

namespace sounds {

namespace {

// Note numbers (middle C = 60).
constexpr double G3 = 55, A3 = 57, B3 = 59;
constexpr double C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71;
constexpr double C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83;
constexpr double C6 = 84, D6 = 86, E6 = 88, F6 = 89, G6 = 91, A6 = 93, C7 = 96;
constexpr double C3 = 48, D3 = 50, E3 = 52, F3 = 53;

double hz(double note) { return midiHz(note); }

// A sound's format: its rate, sample size and the size of its wave image,
// which fixes its length.
struct Format {
    int rate;
    int bits;
    int bytes;
};

Track track(const Format& f, bool loop = false) { return Track(f.rate, (f.bytes - 44) / (f.bits / 8), loop); }

uint32_t lcg(uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    return s;
}
double unit(uint32_t& s) { return (lcg(s) >> 8) * (1.0 / 16777216.0); }

// A shower of coins between t0 and t1.
void coins(Track& t, double t0, double t1, int count, double amp, uint32_t seed)
{
    for (int i = 0; i < count; ++i) {
        const double at = t0 + (t1 - t0) * (i + unit(seed) * 0.8) / count;
        t.clink(at, amp * (0.5 + 0.5 * unit(seed)), 0.85 + 0.35 * unit(seed));
    }
}

// Struck notes one after another.
void run(Track& t, double t0, double step, std::initializer_list<double> notes, double amp, double tau)
{
    double at = t0;
    for (double n : notes) {
        t.chime(at, hz(n), amp, tau);
        at += step;
    }
}

void brassChord(Track& t, double t0, double dur, std::initializer_list<double> notes, double amp)
{
    for (double n : notes)
        t.brass(t0, hz(n), dur, amp, 0.004);
}

void padChord(Track& t, double t0, double dur, std::initializer_list<double> notes, double amp)
{
    for (double n : notes)
        t.pad(t0, hz(n), dur, amp);
}

// A roll on the snare leading into a hit.
void roll(Track& t, double t0, double t1, double amp, uint32_t seed)
{
    int i = 0;
    for (double at = t0; at < t1; at += 0.045, ++i)
        t.snare(at, amp * (0.45 + 0.55 * (at - t0) / (t1 - t0)), seed + uint32_t(i));
}

// ---- the sounds ---------------------------------------------------------

Track unusedBlip(const Format& f)
{
    Track t = track(f);
    t.chime(0.0, hz(A5), 0.6, 0.05);
    t.chime(0.1, hz(E6), 0.6, 0.06);
    t.normalise(0.6);
    t.fade(0.002, 0.03);
    return t;
}

// Two clinks of a coin dropping onto others; all over within 0.2 s.
Track coin(const Format& f)
{
    Track t = track(f);
    t.clink(0.0, 1.0, 1.0);
    t.clink(0.048, 0.55, 1.07);
    t.clink(0.085, 0.25, 0.96);
    t.normalise(0.85);
    t.silenceFrom(0.195, 0.04);
    t.fade(0.0005, 0.005);
    return t;
}

// A falling two-tone "refused" buzz.
Track noCredit(const Format& f)
{
    Track t = track(f);
    for (double detune : {1.0, 1.012}) {
        t.brass(0.0, hz(G4) * detune, 0.2, 0.45);
        t.brass(0.26, hz(D4) * detune, 0.27, 0.45);
    }
    t.normalise(0.8);
    t.fade(0.003, 0.04);
    return t;
}

// A short low thud of a reel coming to rest.
Track reelStop(const Format& f)
{
    Track t = track(f);
    t.glide(0.0, 150, 52, 0.06, 0.9, 0.032);
    t.noise(0.0, 0.03, 0.45, 1800, 0, 0.0004, 0.002, 0.006, 5);
    t.glide(0.0, 900, 700, 0.02, 0.2, 0.008);
    t.normalise(0.9);
    t.fade(0.0005, 0.02);
    return t;
}

// The smallest win: two light notes and a third.
Track win10(const Format& f)
{
    Track t = track(f);
    t.chime(0.0, hz(C6), 0.6, 0.22);
    t.chime(0.12, hz(E6), 0.6, 0.24);
    t.chime(0.26, hz(G6), 0.7, 0.34);
    t.normalise(0.75);
    t.fade(0.002, 0.06);
    return t;
}

// A drooping brass phrase for a lost gamble.
Track gambleLose(const Format& f)
{
    Track t = track(f);
    const double notes[] = {G4, F4 + 1, F4, E4};
    for (int i = 0; i < 4; ++i) {
        const double at = i * 0.25;
        const double dur = i == 3 ? 0.3 : 0.2;
        t.brass(at, hz(notes[i] - 12), dur, 0.6, i == 3 ? 0.012 : 0.0);
        t.brass(at, hz(notes[i]), dur, 0.35, i == 3 ? 0.012 : 0.0);
    }
    t.normalise(0.8);
    t.fade(0.003, 0.06);
    return t;
}

// A scatter landing on reel r: a quick rise to its note, one step higher
// for every reel, with a shimmer on top.
Track scatterReel(const Format& f, int reel)
{
    Track t = track(f);
    static const double notes[] = {C5, E5, G5, C6, E6};
    const double n = notes[reel - 1];
    t.glide(0.0, hz(n - 7), hz(n), 0.06, 0.5, 0.18);
    t.chime(0.05, hz(n), 0.6, 0.16);
    t.chime(0.05, hz(n + 12), 0.3, 0.1);
    t.chime(0.09, hz(n + 7), 0.25, 0.09);
    t.chime(0.13, hz(n + 19), 0.2, 0.07);
    t.normalise(0.8);
    t.fade(0.002, 0.05);
    return t;
}

Track win21(const Format& f)
{
    Track t = track(f);
    run(t, 0.0, 0.065, {C6, E6, G6}, 0.6, 0.08);
    t.chime(0.195, hz(C7), 0.5, 0.05);
    t.normalise(0.8);
    t.fade(0.002, 0.04);
    return t;
}

// The reels set off: a ratchet that speeds up under a rising whirr.
Track spin(const Format& f)
{
    Track t = track(f);
    double at = 0.0, gap = 0.07;
    uint32_t seed = 31;
    while (at < 0.72) {
        t.tick(at, 0.35, lcg(seed));
        at += gap;
        gap = std::max(0.024, gap * 0.88);
    }
    t.glide(0.0, 180, 720, 0.7, 0.25, 0.5);
    t.glide(0.0, 270, 1080, 0.7, 0.12, 0.5);
    t.noise(0.0, 0.78, 0.18, 3000, 400, 0.25, 0.2, 0.15, 77);
    t.normalise(0.8);
    t.fade(0.003, 0.06);
    return t;
}

Track win40(const Format& f)
{
    Track t = track(f);
    run(t, 0.0, 0.075, {C6, E6, G6, C7}, 0.55, 0.12);
    t.chime(0.32, hz(E6), 0.3, 0.2);
    t.chime(0.32, hz(G6), 0.3, 0.2);
    t.chime(0.32, hz(C7), 0.35, 0.2);
    t.normalise(0.8);
    t.fade(0.002, 0.05);
    return t;
}

Track win50(const Format& f)
{
    Track t = track(f);
    run(t, 0.0, 0.06, {C5, E5, G5, C6, E6, G6, C7}, 0.5, 0.12);
    padChord(t, 0.45, 0.65, {C5, E5, G5, C6}, 0.22);
    t.chime(0.45, hz(C6), 0.4, 0.3);
    t.chime(0.45, hz(G6), 0.3, 0.25);
    t.normalise(0.8);
    t.fade(0.002, 0.08);
    return t;
}

// The game's jingle, also its start-up tune.
Track tune(const Format& f)
{
    Track t = track(f);
    struct Note {
        double note, at;
    };
    const Note melody[] = {{G5, 0.0}, {C6, 0.12}, {E6, 0.24}, {G6, 0.36}, {E6, 0.6}, {G6, 0.72}, {C7, 0.84}};
    for (const Note& n : melody)
        t.chime(n.at, hz(n.note), 0.55, n.note == C7 ? 0.3 : 0.13);
    t.pluck(0.0, hz(C4), 0.4, 0.25);
    t.pluck(0.36, hz(G3), 0.4, 0.25);
    t.pluck(0.84, hz(C4), 0.45, 0.4);
    padChord(t, 0.84, 0.4, {E5, G5, C6}, 0.12);
    t.normalise(0.8);
    t.fade(0.002, 0.1);
    return t;
}

// A short brass fanfare with sparkles, the base of the larger wins.
void fanfare(Track& t, double t0, double key, double amp)
{
    t.brass(t0 + 0.0, hz(key - 5), 0.09, amp);
    t.brass(t0 + 0.12, hz(key - 5), 0.09, amp);
    t.brass(t0 + 0.24, hz(key - 5), 0.09, amp);
    t.brass(t0 + 0.36, hz(key), 0.34, amp);
    t.brass(t0 + 0.36, hz(key - 12), 0.34, amp * 0.6);
    t.brass(t0 + 0.74, hz(key + 4), 0.14, amp);
    t.brass(t0 + 0.9, hz(key + 7), 0.7, amp, 0.006);
    brassChord(t, t0 + 0.9, 0.7, {key - 12, key, key + 4}, amp * 0.45);
}

Track win120(const Format& f)
{
    Track t = track(f);
    fanfare(t, 0.0, C5, 0.3);
    run(t, 0.9, 0.05, {C6, E6, G6, C7, G6, E6, G6, C7}, 0.25, 0.1);
    t.kick(0.36, 0.5);
    t.kick(0.9, 0.6);
    t.noise(0.9, 0.9, 0.12, 0, 5000, 0.005, 0.0, 0.3, 3);
    t.normalise(0.82);
    t.fade(0.002, 0.12);
    return t;
}

Track win150(const Format& f)
{
    Track t = track(f);
    fanfare(t, 0.0, D5, 0.28);
    coins(t, 0.4, 2.0, 22, 0.22, 150);
    t.kick(0.36, 0.5);
    t.kick(0.9, 0.6);
    run(t, 1.0, 0.06, {D6, F6 + 1, A6, D6 + 12}, 0.22, 0.12);
    t.normalise(0.82);
    t.fade(0.002, 0.12);
    return t;
}

// Sampled at 11025 Hz: kept below 5 kHz.
Track win200(const Format& f)
{
    Track t = track(f);
    roll(t, 0.0, 0.45, 0.25, 200);
    fanfare(t, 0.45, F4 + 12, 0.3);
    t.kick(0.45, 0.6);
    t.kick(1.35, 0.7);
    run(t, 1.35, 0.07, {F5, A5, C6, F6, C6, F6}, 0.25, 0.14);
    t.normalise(0.82);
    t.fade(0.002, 0.15);
    return t;
}

// The free-spin award: a rising call, a drum roll and a full chord.
Track freeSpins(const Format& f)
{
    Track t = track(f);
    const double call[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) {
        t.brass(i * 0.16, hz(call[i]), 0.12, 0.32);
        t.brass(i * 0.16, hz(call[i] - 12), 0.12, 0.18);
    }
    roll(t, 0.62, 1.25, 0.22, 121);
    t.kick(1.25, 0.7);
    brassChord(t, 1.25, 1.1, {C4, G4, C5, E5, G5}, 0.17);
    run(t, 1.3, 0.08, {C6, E6, G6, E6, G6, C7, G6, C7}, 0.18, 0.12);
    t.normalise(0.82);
    t.fade(0.002, 0.2);
    return t;
}

Track win600(const Format& f)
{
    Track t = track(f);
    fanfare(t, 0.0, E5, 0.28);
    t.kick(0.36, 0.5);
    t.kick(0.9, 0.7);
    t.noise(0.88, 1.2, 0.16, 0, 5500, 0.01, 0.05, 0.35, 61);
    coins(t, 0.9, 2.1, 24, 0.22, 600);
    t.normalise(0.82);
    t.fade(0.002, 0.12);
    return t;
}

// Ticks of a wheel clicking round over a bright run. It starts with a crisp
// tick and ends in silence, so it loops cleanly and also plays once.
Track win750(const Format& f)
{
    Track t = track(f);
    const int steps = 16;
    const double step = t.seconds() / steps;
    const double notes[] = {C6, E6, G6, C7};
    uint32_t seed = 750;
    for (int i = 0; i < steps; ++i) {
        const double at = i * step;
        t.tick(at, i == 0 ? 0.7 : 0.5, lcg(seed));
        if (at + 0.16 < t.seconds())
            t.chime(at + 0.004, hz(notes[i % 4] + (i / 8) * 2), 0.3, 0.04);
    }
    t.normalise(0.85);
    t.fade(0.0003, 0.01);
    return t;
}

// The prize: fanfare, drum roll, a ringing chord and falling coins.
Track prize(const Format& f)
{
    Track t = track(f);
    roll(t, 0.0, 0.5, 0.22, 125);
    fanfare(t, 0.5, G4 + 12, 0.28);
    t.kick(0.5, 0.6);
    t.kick(1.4, 0.7);
    brassChord(t, 2.2, 1.6, {C4, G4, C5, E5, G5}, 0.16);
    t.kick(2.2, 0.7);
    for (int i = 0; i < 12; ++i)
        t.chime(2.2 + i * 0.12, hz((i % 2 == 0 ? C6 : G5) + (i / 4) * 4), 0.18, 0.15);
    coins(t, 2.3, 4.6, 28, 0.18, 1250);
    t.bell(4.0, hz(C5), 0.35, 0.7);
    t.normalise(0.82);
    t.silenceFrom(5.8, 0.4);
    t.fade(0.002, 0.02);
    return t;
}

// The biggest win: stabs of the full band, a cymbal and a storm of coins.
Track bigWin(const Format& f)
{
    Track t = track(f);
    const double stabs[][3] = {{C4, E4, G4}, {F4, A4, C5}, {G4, B4, D5}};
    for (int i = 0; i < 3; ++i) {
        const double at = i * 0.22;
        t.kick(at, 0.6);
        for (double n : stabs[i]) {
            t.brass(at, hz(n), 0.14, 0.2);
            t.brass(at, hz(n + 12), 0.14, 0.12);
        }
    }
    t.kick(0.7, 0.8);
    t.noise(0.7, 1.6, 0.25, 0, 5000, 0.005, 0.05, 0.45, 126);
    brassChord(t, 0.7, 1.2, {C4, G4, C5, E5, G5, C6}, 0.15);
    run(t, 0.7, 0.04, {C6, E6, G6, C7, G6, E6, G6, C7, E6, G6, C7}, 0.2, 0.1);
    coins(t, 0.8, 2.2, 30, 0.2, 126);
    t.normalise(0.85);
    t.fade(0.002, 0.12);
    return t;
}

// Music for the free-spin series: four bars at 110 beats a minute (C, A
// minor, F, G) rendered round the loop so that its end joins its start.
Track freeSpinMusic(const Format& f)
{
    Track t = track(f, true);
    const double beat = t.seconds() / 16;
    struct Bar {
        double root, third, fifth;
    };
    const Bar bars[] = {{C4, E4, G4}, {A3, C4, E4}, {F3 + 12, A4, C5}, {G3 + 12, B4, D5}};
    uint32_t seed = 127;
    for (int bar = 0; bar < 4; ++bar) {
        const Bar& b = bars[bar];
        const double t0 = bar * 4 * beat;
        padChord(t, t0, 4 * beat - 0.05, {b.root, b.third, b.fifth}, 0.06);
        // bass on the beats, with a pickup on the last eighth
        for (int k = 0; k < 4; ++k)
            t.pluck(t0 + k * beat, hz(b.root - 24 + (k == 2 ? 7 : 0)), 0.35, 0.22);
        t.pluck(t0 + 3.5 * beat, hz(b.root - 24 + 12), 0.22, 0.12);
        // a bell-like arpeggio in eighths
        const double arp[] = {b.root + 12, b.third + 12, b.fifth + 12, b.root + 24,
                              b.fifth + 12, b.third + 12, b.fifth + 12, b.root + 24};
        for (int k = 0; k < 8; ++k)
            t.chime(t0 + k * beat / 2, hz(arp[k]), k % 2 == 0 ? 0.16 : 0.11, 0.18);
        // light drums
        for (int k = 0; k < 4; ++k) {
            t.hat(t0 + (k + 0.5) * beat, 0.08, lcg(seed));
            if (k % 2 == 0)
                t.kick(t0 + k * beat, 0.3);
            else
                t.snare(t0 + k * beat, 0.12, lcg(seed));
        }
    }
    // a melody over the last two bars
    const double tune[][2] = {{E5, 8}, {G5, 9}, {A5, 10}, {G5, 11}, {F5, 12}, {E5, 13}, {D5, 14}, {G5, 15}};
    for (const auto& n : tune)
        t.chime(n[1] * beat, hz(n[0]), 0.2, 0.3);
    t.normalise(0.7);
    return t;
}

Track menu(const Format& f)
{
    Track t = track(f);
    t.glide(0.0, 700, 1300, 0.04, 0.8, 0.035);
    t.normalise(0.7);
    t.silenceFrom(0.135, 0.03);
    t.fade(0.001, 0.003);
    return t;
}

Track click(const Format& f)
{
    Track t = track(f);
    t.noise(0.0, 0.006, 0.6, 0, 1500, 0.0002, 0.0005, 0.0012, 130);
    t.glide(0.0, 2300, 2100, 0.01, 0.5, 0.007);
    t.glide(0.0, 420, 300, 0.02, 0.5, 0.012);
    t.normalise(0.8);
    t.silenceFrom(0.09, 0.02);
    t.fade(0.0003, 0.003);
    return t;
}

// A handbell: a strong ring and a softer answer a fourth below.
Track handBell(const Format& f)
{
    Track t = track(f);
    t.bell(0.0, hz(A5), 0.8, 0.55);
    t.bell(0.62, hz(E5), 0.55, 0.45);
    t.normalise(0.8);
    t.fade(0.001, 0.15);
    return t;
}

} // namespace

std::vector<Sound> synthesize()
{
    struct Entry {
        int id;
        Format format;
        Track (*make)(const Format&);
    };
    const Entry entries[] = {
        {101, {11025, 8, 4140}, unusedBlip},
        {102, {22050, 8, 5180}, coin},
        {103, {11025, 8, 6892}, noCredit},
        {104, {22050, 16, 5080}, reelStop},
        {105, {11025, 8, 12572}, win10},
        {106, {11025, 8, 12856}, gambleLose},
        {107, {44100, 8, 21988}, [](const Format& f) { return scatterReel(f, 1); }},
        {108, {44100, 8, 22308}, [](const Format& f) { return scatterReel(f, 2); }},
        {109, {44100, 8, 21956}, [](const Format& f) { return scatterReel(f, 3); }},
        {110, {44100, 8, 22068}, [](const Format& f) { return scatterReel(f, 4); }},
        {111, {44100, 8, 15036}, [](const Format& f) { return scatterReel(f, 5); }},
        {112, {44100, 8, 14688}, win21},
        {113, {44100, 8, 35292}, spin},
        {114, {44100, 8, 31860}, win40},
        {115, {44100, 8, 63820}, win50},
        {117, {44100, 8, 65784}, tune},
        {118, {44100, 8, 111428}, win120},
        {119, {44100, 8, 111352}, win150},
        {120, {11025, 8, 31364}, win200},
        {121, {11025, 8, 33288}, freeSpins},
        {122, {44100, 8, 105884}, win600},
        {123, {44100, 8, 113156}, win750},
        {125, {11025, 8, 64808}, prize},
        {126, {44100, 8, 111420}, bigWin},
        {127, {44100, 8, 384944}, freeSpinMusic},
        {128, {11025, 8, 1596}, menu},
        {130, {22050, 8, 2184}, click},
        {131, {22050, 8, 32204}, handBell},
    };
    std::vector<Sound> out;
    for (const Entry& e : entries) {
        const Track t = e.make(e.format);
        out.push_back({QStringLiteral("RESOURCE_ID_%1").arg(e.id), synth::wave(t, e.format.bits)});
    }
    return out;
}

} // namespace sounds
