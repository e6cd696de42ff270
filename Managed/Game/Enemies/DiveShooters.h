// The dive-in shooters: both start at depth 16.964602 on their entity's
// polar position and dive to 0 (Lerp over the dive time, placed with
// rotation every frame), starting on the entity's spawn event.
//
// SpaceShooter.RingShooter: 0.5 s after the dive fires a ring of ringCount
//   shots (shot k at k x 360 / n; one shot at 0 for n <= 0), tells the
//   entity's finish listener and leaves.
// SpaceShooter.DiveChaser: then flies outward, steering toward its target's
//   orbit direction while within 3.24 units of the centre and for 3 s, at
//   speed x min(2, 4t), nose toward the target; a chaser whose spawn index
//   is a multiple of 3 fires once, 1 s into the chase at depth 0 or less.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

// The members both divers declare: the entity, the cached transform, the
// state machine, the weapon object and its spawn action; the engine
// messages, the spawn handler and the dive state.
#define DOROD_DIVER_FIELDS                                                       \
    FIELD(Public | NonSerialized, GameEntity_o*, entity),                        \
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),   \
    FIELD(Private | NonSerialized, StateMachine_v, machine),                     \
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),                     \
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon)
#define DOROD_DIVER_MESSAGES                         \
    METHOD(Private, void, Awake, ()),                \
    METHOD(Private, void, Update, ()),               \
    METHOD(Private, void, OnDisable, ()),            \
    METHOD(Public, void, OnEntitySpawned, ()),       \
    METHOD(Public, void, EnterDive, ()),             \
    METHOD(Public, void, UpdateDive, ())

namespace SpaceShooter
{
VO_MANAGED_CLASS(RingShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    DOROD_DIVER_FIELDS,
    FIELD(Public, int32_t, ringCount, 6),
    FIELD(Public | NonSerialized, float, stateTime),
    DOROD_DIVER_MESSAGES,
    METHOD(Public, void, EnterFire, ()),
    METHOD(Public, void, UpdateFire, ()),
    METHOD(Public, void, FireRing, ()));

VO_MANAGED_CLASS(DiveChaser, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    DOROD_DIVER_FIELDS,
    FIELD(Public, float, diveDuration, 2.5f),
    FIELD(Public, float, speed, 1.0f),
    FIELD(Public | NonSerialized, float, stateTime),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, bool, fireOnce),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, direction),
    DOROD_DIVER_MESSAGES,
    METHOD(Public, void, EnterChase, ()),
    METHOD(Public, void, UpdateChase, ()),
    METHOD(Public, void, FindTarget, ()));
} // namespace SpaceShooter
