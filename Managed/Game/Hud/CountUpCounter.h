// SpaceShooter.CountUpCounter: a stage counter showing a number between its
// kind's value b and the final total (kind 2), closer to the total the
// larger the gap d is: b + (int)(rate^(log10 d + 1) x d + 0.5), b for d <= 0.
// It ticks while its shown value differs from that number.
#pragma once

#include "Managed/Game/Hud/StageCounter.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CountUpCounter, StageCounter_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, rate),
    METHOD(Public | Virtual, int32_t, GetDisplayValue, ()),
    METHOD(Public | Virtual, int32_t, GetChanging, ()),
    STATIC_METHOD(Public, int32_t, CountUp, (int32_t value, int32_t total, float rate)));
} // namespace SpaceShooter
