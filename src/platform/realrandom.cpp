#include "platform/realrandom.h"

#include <QThread>

#include <array>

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
    QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace platform
