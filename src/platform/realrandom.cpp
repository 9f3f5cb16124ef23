#include "platform/realrandom.h"
#include "platform/exitsignals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <poll.h>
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

namespace {

constexpr long kNsPerSec = 1000000000L;

timespec now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec later(timespec t, int ms)
{
    t.tv_sec += ms / 1000;
    t.tv_nsec += long(ms % 1000) * 1000000L;
    if (t.tv_nsec >= kNsPerSec) {
        t.tv_nsec -= kNsPerSec;
        ++t.tv_sec;
    }
    return t;
}

long long nsBetween(const timespec& from, const timespec& to)
{
    return (long long)(to.tv_sec - from.tv_sec) * kNsPerSec + (to.tv_nsec - from.tv_nsec);
}

} // namespace

void RealClock::sleep(int ms)
{
    if (ms <= 0)
        return;
    sleepUntil(later(now(), ms));
}

void RealClock::pace(int ms)
{
    if (ms <= 0)
        return;
    const timespec start = now();
    const bool running = lastEnd_.tv_sec != 0 || lastEnd_.tv_nsec != 0;
    const long long since = running ? nsBetween(lastEnd_, start) : -1;
    const long long catchUp = std::min<long long>(ms, kCatchUpMs) * 1000000LL;
    sleepUntil(later(since >= 0 && since < catchUp ? lastEnd_ : start, ms));
}

void RealClock::sleepUntil(const timespec& deadline)
{
    // To an absolute deadline, so an interrupted sleep resumes without drift
    // and the whole pause elapses, unless the program is asked to end: a
    // termination signal wakes the sleep at once (its pipe becomes readable,
    // whichever thread ran the handler) and the pause ends early. While it
    // sleeps the thread asks the kernel for its tightest wake-up: by default
    // a sleeping thread may be woken up to 50 microseconds late, which adds
    // up over the reel animation's many pauses of two or three milliseconds.
    const int slack = prctl(PR_GET_TIMERSLACK);
    if (slack > 1)
        prctl(PR_SET_TIMERSLACK, 1UL);
    const int exitFd = exitRequestFd();
    while (!exitRequested()) {
        if (exitFd < 0) {
            if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != EINTR)
                break;
            continue;
        }
        const long long left = nsBetween(now(), deadline);
        if (left <= 0)
            break;
        const timespec wait{time_t(left / kNsPerSec), long(left % kNsPerSec)};
        pollfd request{exitFd, POLLIN, 0};
        if (ppoll(&request, 1, &wait, nullptr) > 0)
            break;
    }
    if (slack > 1)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));
    lastEnd_ = deadline;
}

} // namespace platform
