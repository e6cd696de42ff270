// SpaceShooter.TimedSpin: a timed model that turns its owner about z: the
// world Euler angles become (0, 0, startAngle + angleSpan × progress).
#pragma once

#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedSpin, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, float, startAngle),
    FIELD(Private, float, angleSpan),
    CTOR(Public, (float duration, float startAngle, float angleSpan), (duration)),
    STATIC_METHOD(Public, TimedSpin_o*, Create, (float duration, float startAngle, float angleSpan)),
    METHOD(Public | Virtual, void, Apply, (float p)));
} // namespace SpaceShooter
