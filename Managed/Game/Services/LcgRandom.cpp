/*
 * Steps one 32-bit seed for all draws, so equal seeds and equal call orders give equal results,
 * and each Range call uses up one Next.
 */
#include "Managed/Game/Services/LcgRandom.h"

namespace SpaceShooter
{
void LcgRandom_o::SetSeed(int32_t value)
{
    seed = static_cast<uint32_t>(value);
}

int32_t LcgRandom_o::Next()
{
    seed = seed * 214013u + 2531011u;
    return static_cast<int32_t>((seed >> 16) & 0x7FFFu);
}

int32_t LcgRandom_o::Range(int32_t min, int32_t max)
{
    // Unsigned arithmetic lets the span and the sum wrap without signed overflow. Range(-2, 3) has
    // span 6; a Next of 20 gives offset 2 and the result 0.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    const uint32_t next = static_cast<uint32_t>(Next());
    const uint32_t offset = span != 0 ? next % span : next;
    return static_cast<int32_t>(static_cast<uint32_t>(min) + offset);
}

float LcgRandom_o::Range(float min, float max)
{
    const double unit = static_cast<double>(Next()) / 32767.0;
    const double lo = static_cast<double>(min);
    return static_cast<float>(lo + (static_cast<double>(max) - lo) * unit);
}

double LcgRandom_o::Range(double min, double max)
{
    const double unit = static_cast<double>(Next()) / 32767.0;
    return min + (max - min) * unit;
}
} // namespace SpaceShooter
