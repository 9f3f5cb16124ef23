#pragma once
// The program's random source and clock.
#include "platform/services.h"

#include <random>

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
};

} // namespace platform
