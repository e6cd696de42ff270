// SpaceShooter.FastRandom: the game's seedable generator, Marsaglia's
// xorshift over four 32-bit words (x, y, z, w). The default state is the one
// SetSeed(51238867) gives; FastRandom(seed) is the default generator seeded.
//
// - Next(): one xorshift-128 step, answering the new w.
// - Range(int min, int max) (also RangeInt): min + Next mod (max - min) in
//   unsigned arithmetic, max exclusive; when max equals min the raw Next is
//   added (min + Next).
// - Range(float, float) and Range(double, double): min + (max - min) *
//   (Next / 4294967295.0), worked in double (the float one narrowed once at
//   the end); both ends can come out.
// Every Range is exactly one step. Nothing allocates.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(FastRandom, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, uint32_t, x, 1726035829u),
    FIELD(Private, uint32_t, y, 1045313594u),
    FIELD(Private, uint32_t, z, 638548997u),
    FIELD(Private, uint32_t, w, 51238867u),
    CTOR(Public, ()),
    CTOR(Public, (int32_t seed)),
    METHOD(Public, void, SetSeed, (int32_t seed)),
    METHOD(Public, uint32_t, Next, ()),
    METHOD(Public, int32_t, Range, (int32_t min, int32_t max)),
    METHOD(Public, int32_t, RangeInt, (int32_t min, int32_t max)),
    METHOD(Public, float, Range, (float min, float max)),
    METHOD(Public, double, Range, (double min, double max)));

// The step is what every caller runs per draw: inline.
inline uint32_t FastRandom_o::Next()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

inline int32_t FastRandom_o::Range(int32_t min, int32_t max)
{
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    const uint32_t next = Next();
    // The unsigned remainder by a span of 0 would trap: the raw value instead.
    const uint32_t offset = span != 0 ? next % span : next;
    return static_cast<int32_t>(static_cast<uint32_t>(min) + offset);
}
} // namespace SpaceShooter
