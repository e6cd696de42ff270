// The scripted enemies that fly an entry path and then a main path (both
// CurveUtil paths over their tube coordinates) while they shoot on the keys
// of a FireSchedule.
//
// - SpaceShooter.PathEntity is the entity itself (a GameEntity); every spawn
//   (the pool's spawn message; placed without a parent it sends that message
//   to itself at start) clears its end flags, sets radius 2.7 and enters the
//   entry path. After the main path it leaves play (Leave), or flies the
//   main path again from its present angle when finishAfterPath is clear.
//   RequestFinish ends it with Finish instead, which raises onFinished: a
//   formation counts such a member as killed.
// - SpaceShooter.PathMover drives the GameEntity beside it the same way, and
//   only leaves.
// - The fire step runs first in each main-path frame when a key is due:
//   with chainFire only the chain's head fires, through shotLimit members
//   (the whole chain for 0 or less) picked at random, each a PathEntity
//   firing its own schedule; otherwise the enemy fires itself when its chain
//   index is below shotLimit (or shotLimit is 0 or less). With aimAtUnit the
//   shots aim at the unit registry's first unit (no target without one).
// - SpaceShooter.TargetShooter fires the first rated shot emitter in its
//   children at the registry's first live unit, or with no target.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/CurveUtil.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Weapons/FireSchedule.h"
#include "Managed/Game/Weapons/RatedShotEmitter.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PathEntity, GameEntity_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, CurveUtil_o*, entryPath),
    FIELD(Public, CurveUtil_o*, mainPath),
    FIELD(Public, bool, finishAfterPath, true),
    FIELD(Public, FireSchedule_o*, firePattern),
    FIELD(Public, int32_t, shotLimit),
    FIELD(Public, bool, chainFire),
    FIELD(Public, bool, aimAtUnit),
    FIELD(Public | NonSerialized, bool, pathDone),
    FIELD(Public | NonSerialized, bool, finishRequested),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnSpawned, ()),
    METHOD(Public | Virtual, void, Spawn, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, RequestFinish, ()),
    METHOD(Public, void, EnterEntry, ()),
    METHOD(Public, void, TickEntry, ()),
    METHOD(Public, void, EnterMain, ()),
    METHOD(Public, void, TickMain, ()),
    METHOD(Public, void, FireMember, (GameEntity_o * member)),
    METHOD(Public, DorodEngine::GameObject_o*, FindTarget, ()));

VO_MANAGED_CLASS(PathMover, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, CurveUtil_o*, entryPath),
    FIELD(Public, CurveUtil_o*, mainPath),
    FIELD(Public, bool, finishAfterPath, true),
    FIELD(Public, FireSchedule_o*, firePattern),
    FIELD(Public, int32_t, shotLimit),
    FIELD(Public, bool, chainFire),
    FIELD(Public, bool, aimAtUnit),
    FIELD(Public | NonSerialized, bool, pathDone),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, OnSpawn, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, EnterEntry, ()),
    METHOD(Public, void, TickEntry, ()),
    METHOD(Public, void, EnterMain, ()),
    METHOD(Public, void, TickMain, ()),
    METHOD(Public, void, FireMember, (GameEntity_o * member)),
    METHOD(Public, DorodEngine::GameObject_o*, FindTarget, ()));

VO_MANAGED_CLASS(TargetShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, RatedShotEmitter_o*, emitter),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, PlaceEntity, ()),
    METHOD(Public, void, Fire, ()));
} // namespace SpaceShooter
