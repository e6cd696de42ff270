// SpaceShooter.RingChaser: chases a player unit for chaseDuration seconds
// (faster the further off: distance / 3 + 1 units a second), picking its
// target again every 2 s or on reaching its point; with no live unit it
// flies at a ring point roughly across from itself. Then it flies on along
// its facing at no less than 0.5 a second and reports itself finished 10
// units from the centre.
#pragma once

#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(RingChaser, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, chaseDuration),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, float, retargetTime),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, aimPoint),
    FIELD(Public | NonSerialized, float, speed),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Retarget, ()));
} // namespace SpaceShooter
