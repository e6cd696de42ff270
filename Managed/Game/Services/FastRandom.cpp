/*
 * Spreads one seed over the four state words and scales draws of Next into floating-point ranges,
 * so equal seeds replay equal sequences.
 */
#include "Managed/Game/Services/FastRandom.h"

namespace SpaceShooter
{
void FastRandom_o::Constructor() {}

void FastRandom_o::Constructor(int32_t seed)
{
    SetSeed(seed);
}

void FastRandom_o::SetSeed(int32_t seed)
{
    // Unsigned arithmetic wraps, so negative seeds work too. Seed 0 makes w 0, but the constants
    // keep x, y and z nonzero; an all-zero state would yield only zeros.
    const uint32_t s = static_cast<uint32_t>(seed);
    x = (s << 5) ^ 123456789u;
    y = (s * 13u) ^ 436063629u;
    z = (s * 7u) ^ 862952128u;
    w = s;
}

int32_t FastRandom_o::RangeInt(int32_t min, int32_t max)
{
    return Range(min, max);
}

float FastRandom_o::Range(float min, float max)
{
    const double unit = static_cast<double>(Next()) / 4294967295.0;
    const double lo = static_cast<double>(min);
    return static_cast<float>(lo + (static_cast<double>(max) - lo) * unit);
}

double FastRandom_o::Range(double min, double max)
{
    const double unit = static_cast<double>(Next()) / 4294967295.0;
    return min + (max - min) * unit;
}
} // namespace SpaceShooter
