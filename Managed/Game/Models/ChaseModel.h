// SpaceShooter.ChaseModel: a model that moves its owner straight towards a
// target transform at a constant speed (units per second of game time);
// never done.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Models/Holder.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ChaseModel, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, DorodEngine::Transform_o*, chased),
    FIELD(Private, float, speed),
    FIELD(Private, DorodEngine::Vector3_v, velocity),
    STATIC_METHOD(Public, ChaseModel_o*, Create, (DorodEngine::Transform_o * target, float speed)),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()),
    METHOD(Public | SpecialName, DorodEngine::Vector3_v, get_Velocity, ()));
} // namespace SpaceShooter
