// The enemies that fly their entity along polar paths (CurveUtil) with
// rotation, firing a FireSchedule while they fly. Both start on enable at
// radius 2.7 and release their entity (back to its pool) the frame after
// their last pass; ships are aimed at through the unit registry's first
// live unit when aimAtPlayer is set (no target without one).
//
// Firing when a shot is due: in group mode only the chain's tail fires,
// through the members it picks; otherwise the enemy fires itself unless
// shooterLimit > 0 and it has at least that many followers.
//
// SpaceShooter.LoopPathEnemy: one path flown loopCount times (0: for ever),
//   each pass restarting the schedule; in group mode the members visited
//   tail to head fire while their block index k, starting at (n - s) / 2
//   (n the limit or the chain length s), lies in [0, n). On the entity's
//   death a drop is made when a draw of [0, 99) is below dropChance.
// SpaceShooter.PathEnemy: an entry path, then loopCount passes of the loop
//   path (0: none) with the schedule, then the exit path; group mode fires
//   n members picked at random. Without a parent it sends its object the
//   pool's spawn message on start.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Tube/CurveUtil.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Weapons/FireSchedule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LoopPathEnemy, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, CurveUtil_o*, path),
    FIELD(Public, int32_t, loopCount),
    FIELD(Public, FireSchedule_o*, firePattern),
    FIELD(Public, int32_t, shooterLimit),
    FIELD(Public, bool, groupFire),
    FIELD(Public, bool, aimAtPlayer),
    FIELD(Public, DorodEngine::GameObject_o*, dropSource),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, dropAction),
    FIELD(Public, int32_t, dropChance, 100),
    FIELD(Public | NonSerialized, bool, finished),
    FIELD(Public | NonSerialized, int32_t, loopsLeft),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    // The block index while the tail's members fire.
    FIELD(Private | NonSerialized, int32_t, blockIndex),
    FIELD(Private | NonSerialized, int32_t, blockSize),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Launch, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, BeginPass, ()),
    METHOD(Public, void, FlyPass, ()),
    METHOD(Public, void, PathStep, ()),
    METHOD(Public, void, FireBlockMember, (GameEntity_o * member)),
    METHOD(Public, void, FireFromMember, (GameEntity_o * member)),
    METHOD(Public, void, OnEntityDeath, (IEntityLink_o * killer)),
    METHOD(Public, DorodEngine::GameObject_o*, FindTarget, ()));

VO_MANAGED_CLASS(PathEnemy, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, CurveUtil_o*, entryPath),
    FIELD(Public, CurveUtil_o*, loopPath),
    FIELD(Public, int32_t, loopCount),
    FIELD(Public, CurveUtil_o*, exitPath),
    FIELD(Public, FireSchedule_o*, firePattern),
    FIELD(Public, int32_t, shooterLimit),
    FIELD(Public, bool, groupFire),
    FIELD(Public, bool, aimAtPlayer),
    FIELD(Public | NonSerialized, bool, finished),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, int32_t, loopsDone),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Launch, ()),
    METHOD(Public, void, EnterEntry, ()),
    METHOD(Public, void, TickEntry, ()),
    METHOD(Public, void, EnterLoop, ()),
    METHOD(Public, void, TickLoop, ()),
    METHOD(Public, void, EnterExit, ()),
    METHOD(Public, void, TickExit, ()),
    METHOD(Public, void, PathStep, (CurveUtil_o * path)),
    METHOD(Public, void, FireFromMember, (GameEntity_o * member)),
    METHOD(Public, DorodEngine::GameObject_o*, FindTarget, ()));
} // namespace SpaceShooter
