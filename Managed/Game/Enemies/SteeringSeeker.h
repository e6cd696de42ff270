// SpaceShooter.SteeringSeeker: steers its object towards a target transform
// (the target's local position taken as a world point) with a Steering of
// speedPercent (100 = 2.7 units a second) turning at rate 6. Without a
// target it stands still.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/Steering.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SteeringSeeker, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, target),
    FIELD(Public, float, speedPercent),
    FIELD(Public | NonSerialized, Steering_o*, steering),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
