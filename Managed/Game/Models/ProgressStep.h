// SpaceShooter.TimedFloatCallback: a timed model that hands each tick's
// progress to a float callback.
#pragma once

#include "Managed/Game/Models/FloatCallback.h"
#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedFloatCallback, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, FloatCallback_o*, callback),
    CTOR(Public, (float duration, FloatCallback_o* callback), (duration)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter
