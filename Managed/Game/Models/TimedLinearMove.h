// SpaceShooter.TimedLinearMove: a timed model that moves its owner's
// transform (world position) from a start point to an end point.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedLinearMove, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, DorodEngine::Vector3_v, from),
    FIELD(Private, DorodEngine::Vector3_v, to),
    CTOR(Public, (float duration, float fromX, float fromY, float fromZ, float toX, float toY, float toZ), (duration)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter
