#pragma once

#include <QtGlobal>

// The process-wide pseudo-random function whose whole state is one 32-bit
// seed that can be read and set, so that a layout drawn once can be drawn
// again by restoring the seed. A linear congruential generator: the same
// seed always gives the same sequence.
class TProcessRandom
{
public:
    TProcessRandom() = delete;

    static qint32 Seed();
    static void SetSeed(qint32 seed);
    // A seed from the clock.
    static void Randomize();
    // Uniform in 0 .. range - 1; 0 when range is not positive.
    static qint32 Random(qint32 range);
};
