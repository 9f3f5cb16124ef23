#pragma once
// The program's random source and clock.
#include "platform/services.h"

#include <random>
#include <time.h>

namespace platform {

// One Mersenne Twister, seeded once from the system's entropy source and
// never reseeded: every draw continues the same sequence.
class RealRandom : public RandomSource {
public:
    RealRandom();
    int pick(int n) override;

private:
    std::mt19937_64 engine;
};

// Blocking pauses of the calling (window) thread.
class RealClock : public Clock {
public:
    void sleep(int ms) override;
    // Keeps the beat of an animation run: a pause that starts less than its
    // own length (and at most kCatchUpMs) after the end the previous pause
    // was due ends its length after that end. Each placement of the run then
    // shows for its whole pause, and neither the paint between two pauses nor
    // a late wake-up adds up over the run. Later than that it is a whole
    // pause from now.
    void pace(int ms) override;
    static constexpr int kCatchUpMs = 5;

private:
    void sleepUntil(const struct timespec& deadline);
    struct timespec lastEnd_ {};   // when the last pause was due to end; 0: none yet
};

} // namespace platform
