// SpaceShooter.TimedLinearMove: a timed model that moves its owner's
// transform (world position) from a start point to an end point, at the
// progress clamped to 0..1. Made with its points (Create, or the seven-value
// constructor) or with only its duration, the points left at the origin.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedLinearMove, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, from),
    FIELD(Public, DorodEngine::Vector3_v, to),
    CTOR(Public, (float duration), (duration)),
    CTOR(Public, (float duration, float fromX, float fromY, float fromZ, float toX, float toY, float toZ), (duration)),
    STATIC_METHOD(Public, TimedLinearMove_o*, Create,
                  (float duration, float fromX, float fromY, float fromZ, float toX, float toY, float toZ)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter
