/*
 * Steps one atomic 32-bit seed for each draw and scales the result to the caller's range.
 */
#include "foundation/tools/process_random.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<quint32> gSeed{0};

quint32 next(quint32 seed)
{
    return seed * 134775813u + 1u;
}

} // namespace

qint32 TProcessRandom::Seed()
{
    return qint32(gSeed.load());
}

void TProcessRandom::SetSeed(qint32 seed)
{
    gSeed.store(quint32(seed));
}

void TProcessRandom::Randomize()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    gSeed.store(quint32(quint64(ticks) ^ (quint64(ticks) >> 32)));
}

qint32 TProcessRandom::Random(qint32 range)
{
    quint32 seed = gSeed.load();
    quint32 advanced = next(seed);
    // A failed exchange reloads seed, so the step is recomputed from the value another thread
    // stored.
    while (!gSeed.compare_exchange_weak(seed, advanced))
        advanced = next(seed);
    // Tested after the step, so a draw with a refused range still advances the seed.
    if (range <= 0)
        return 0;
    // The high bits of the product: uniform over the range for a uniform seed.
    return qint32((quint64(advanced) * quint64(quint32(range))) >> 32);
}
