#pragma once

#include <cstdint>

// A money amount: fixed point with four decimals, kept as the amount times
// 10,000. Only what the interfaces need so far.
class TMoney
{
public:
    constexpr TMoney() = default;
    static constexpr TMoney FromScaled(std::int64_t scaled)
    {
        TMoney m;
        m.fScaled = scaled;
        return m;
    }
    constexpr std::int64_t Scaled() const { return fScaled; }
    friend constexpr bool operator==(TMoney a, TMoney b) { return a.fScaled == b.fScaled; }

private:
    std::int64_t fScaled = 0;
};
