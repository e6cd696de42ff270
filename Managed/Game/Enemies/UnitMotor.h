// SpaceShooter.UnitMotor: moves a hazard (an object with a GameEntity)
// across the arena and, once a player unit comes within 1 unit, homes in on
// it. Three states on its StateMachine: appear (0.2 s on the spawning
// layer), roam (on the active layer: outward along its heading at
// speedPercent, 100 = 2.7 units a second, with the wobble of its mode: 0
// straight, 1 weave, 2 spiral, others straight) and chase (from 200 to at
// most 5000 hundredths a second, 1000 more each second). A target that dies
// or goes sends it back to roam at its base position in the same frame; a
// kill by a unit stops it until it is spawned again.
//
// Awake finds the entity (required); OnEnable registers the motor in the
// object registry, OnDisable takes it out; Start takes the unit registry;
// the object pool's spawn message begins the appear state.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(UnitMotor, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, float, speedPercent),
    FIELD(Public, int32_t, mode),
    FIELD(Public, bool, randomHeading),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, bool, placed),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, stateStartTime),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, basePosition),
    FIELD(Public | NonSerialized, float, heading),
    FIELD(Public | NonSerialized, float, distance),
    FIELD(Public | NonSerialized, float, phase),
    FIELD(Public | NonSerialized, float, rateFactor),
    FIELD(Public | NonSerialized, float, wobbleRadius),
    FIELD(Public | NonSerialized, float, wobbleLimit),
    FIELD(Public | NonSerialized, float, chaseSpeed),
    FIELD(Public | NonSerialized, float, chaseSpeedLimit),
    // The layers by name (layers the project does not have are left alone).
    STATIC_FIELD(Public, vo::Vo2ZozString*, spawningLayerName, VO_LITERAL("EnemySpawning")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, activeLayerName, VO_LITERAL("Enemy")),
    FIELD(Private | NonSerialized, StateAction_o*, enterAppear),
    FIELD(Private | NonSerialized, StateAction_o*, updateAppear),
    FIELD(Private | NonSerialized, StateAction_o*, enterRoam),
    FIELD(Private | NonSerialized, StateAction_o*, updateRoam),
    FIELD(Private | NonSerialized, StateAction_o*, enterChase),
    FIELD(Private | NonSerialized, StateAction_o*, updateChase),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnSpawned, ()),
    METHOD(Public, void, Initialise, ()),
    METHOD(Public, void, Register, ()),
    METHOD(Public, void, Unregister, ()),
    METHOD(Public, void, FindRegistry, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnKilled, (GameUnit_o * unit)),
    METHOD(Public, void, SetPolarPosition, (float angle, float radius, float depth)),
    METHOD(Private, void, EnterAppear, ()),
    METHOD(Private, void, UpdateAppear, ()),
    METHOD(Private, void, EnterRoam, ()),
    METHOD(Private, void, UpdateRoam, ()),
    METHOD(Private, void, ApplyRoamPosition, ()),
    METHOD(Private, void, EnterChase, ()),
    METHOD(Private, void, UpdateChase, ()),
    METHOD(Private, void, SetLayerNamed, (vo::Vo2ZozString * name)));
} // namespace SpaceShooter
