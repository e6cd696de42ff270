// SpaceShooter.ScaledStatCounter: a stage counter whose shown value is its
// statistic v scaled up by a power law: trunc(base^(log10 v + 1) x v + 0.5)
// in single precision (v itself for base 1). v of 0 or less shows 0, and a
// value past the int range shows the nearest end of it. It ticks while its
// shown value differs from that number.
#pragma once

#include "Managed/Game/Hud/StageCounter.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScaledStatCounter, StageCounter_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, base),
    METHOD(Public, int32_t, ComputeValue, ()),
    METHOD(Public, bool, IsChanged, ()),
    METHOD(Public | Virtual, int32_t, GetDisplayValue, ()),
    METHOD(Public | Virtual, int32_t, GetChanging, ()),
    // The scaled value of v for a base.
    STATIC_METHOD(Public, int32_t, Scale, (int32_t v, float base)));
} // namespace SpaceShooter
