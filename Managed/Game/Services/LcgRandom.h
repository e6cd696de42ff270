// SpaceShooter.LcgRandom: the same operations as FastRandom over a linear
// congruential step (seed = seed * 214013 + 2531011, answering bits 16 to 30:
// 0..32767). Default seed 51238867.
//
// - Range(int min, int max): min + Next mod (max - min + 1), unsigned, max
//   inclusive; a span of 0 (the whole range) adds the raw Next.
// - Range(float, float) and Range(double, double): min + (max - min) *
//   (Next / 32767.0) in double, the float one narrowed at the end.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LcgRandom, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, uint32_t, seed, 51238867u),
    METHOD(Public, void, SetSeed, (int32_t value)),
    METHOD(Public, int32_t, Next, ()),
    METHOD(Public, int32_t, Range, (int32_t min, int32_t max)),
    METHOD(Public, float, Range, (float min, float max)),
    METHOD(Public, double, Range, (double min, double max)));
} // namespace SpaceShooter
