// The star shooter and its ring mines.
//
// SpaceShooter.StarShooter: a turret at the tube's centre (its entity at
//   angle 270, radius 0.1, depth 0). Its star timer beats ten times a cycle,
//   0.3 s apart, for ever: beats 0 to 2 fire a volley of six spokes at
//   90 + 72i, beats 5 to 7 at 120 + 72i (the sixth spoke repeats the first),
//   each spoke the weapon turned to its angle and asked to fire (its rate
//   decides). Its mine timer's first beat, 1 s after start, launches three
//   mines from the pool at 90, 210 and 330 degrees, under the entity's
//   parent. FireFan(count, centre, spread) fires count spokes evenly over
//   the spread; a count below 2 fires one spoke at the centre.
// SpaceShooter.RingMine: flies 1 unit a second to 2.7 x its direction and
//   rests there; a ship within 5 degrees of its own angle arms a 2.5 s fuse,
//   after which the mine runs its action at itself and can be armed again.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Weapons/RatedShotEmitter.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(StarShooter, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, RatedShotEmitter_o*, weapon),
    FIELD(Public, DorodEngine::GameObject_o*, minePrefab),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, GameTimer_o*, starTimer, vo::New<GameTimer_o>()),
    FIELD(Public | NonSerialized, GameTimer_o*, mineTimer, vo::New<GameTimer_o>()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnStarBeat, (int32_t beat)),
    METHOD(Public, void, OnMineBeat, (int32_t beat)),
    METHOD(Public, void, FireFan, (int32_t count, float centre, float spread)),
    METHOD(Public, void, FireSpoke, (float angle)),
    METHOD(Public, void, LaunchMine, (float angle)));

VO_MANAGED_CLASS(RingMine, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, actionSource),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, action),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, float, fuseTime),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, target),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public | SpecialName, void, set_CachedTransform, (DorodEngine::Transform_o * value)),
    METHOD(Public, void, SetDirection, (float angle)),
    METHOD(Public, void, Detonate, ()));
} // namespace SpaceShooter
