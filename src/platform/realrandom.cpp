#include "platform/realrandom.h"

#include <array>
#include <cerrno>
#include <sys/prctl.h>
#include <time.h>

namespace platform {

RealRandom::RealRandom()
{
    // Fill the whole seed sequence from the entropy source, so the engine's
    // state does not hinge on a single 32-bit value.
    std::random_device entropy;
    std::array<std::random_device::result_type, 16> seed;
    for (auto& word : seed)
        word = entropy();
    std::seed_seq sequence(seed.begin(), seed.end());
    engine.seed(sequence);
}

int RealRandom::pick(int n)
{
    if (n <= 1)
        return 1;
    std::uniform_int_distribution<int> draw(1, n);
    return draw(engine);
}

void RealClock::sleep(int ms)
{
    if (ms <= 0)
        return;
    // Until a deadline taken now, so an interrupted sleep resumes without
    // drift and the whole pause always elapses. While it sleeps the thread
    // asks the kernel for its tightest wake-up: by default a sleeping thread
    // may be woken up to 50 microseconds late, which adds up over the reel
    // animation's many pauses of two or three milliseconds.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += long(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    const int slack = prctl(PR_GET_TIMERSLACK);
    if (slack > 1)
        prctl(PR_SET_TIMERSLACK, 1UL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    if (slack > 1)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));
}

} // namespace platform
