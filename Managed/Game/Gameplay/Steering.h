// SpaceShooter.Steering: steers a transform towards a point at a speed and
// an acceleration given in percent (100 = 2.7 units a second). Each step:
// direction = Lerp(unit vector of the current angle, normalized(point -
// position), turnRate x deltaTime) when the turn rate is above 0 (not
// normalised again, so a turning step is a little shorter), the angle its
// atan2, the transform's local rotation (0, 0, angle + rotationOffset);
// position += direction x speed x deltaTime; speed += acceleration x
// deltaTime.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(Steering, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, speed),
    FIELD(Public, float, acceleration),
    FIELD(Public, float, angle),
    FIELD(Public, float, turnRate),
    FIELD(Public, float, rotationOffset),
    CTOR(Public, (float speedPercent, float accelerationPercent, float startAngle, float rate, float offset)),
    METHOD(Public, void, Step, (DorodEngine::Transform_o * transform, DorodEngine::Vector3_v point)));
} // namespace SpaceShooter
