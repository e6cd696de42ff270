// SpaceShooter.KillReward: what a kill pays the killing unit, by its
// switches, in this order: the boost (1000 points and achievement entry 7 at
// 100 percent when it is on already), the boost when off (quietly), boost
// charges (and a pickup counted), the unit's timed bonus (and a pickup
// counted), and a life (5000 points when the lives are full). Points go
// through the level controller's stage state. Nothing at all without the
// unit registry; a unit without a boost component gets no boost and no
// boost points.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(KillReward, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, bool, grantBoost),
    FIELD(Public, bool, grantBoostQuiet),
    FIELD(Public, int32_t, boostAmount),
    FIELD(Public, bool, grantTimedBonus),
    FIELD(Public, bool, grantLife),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Initialise, ()),
    METHOD(Public, void, OnKilledBy, (GameUnit_o * unit)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Private, void, Award, (int32_t points, GameUnit_o* unit)));
} // namespace SpaceShooter
