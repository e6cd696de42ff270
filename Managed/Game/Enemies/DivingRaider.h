// SpaceShooter.DivingRaider: the steering and firing brain of an enemy that
// comes up the tube (its flight along the depth belongs to its animation and
// entity). Each spawn of its entity begins a run: the animator's run
// trigger, the direction negated for an odd chain slot, the start sound,
// turn rate 1 and the nose towards the tube's axis. Then three phases:
// - inbound: the nose stays on the axis (LerpAngle at the turn rate) until
//   the world z is 13.571681 or less;
// - homing: the turn rate eases towards 6 by dt x 0.1 of the way each frame
//   and the nose turns to the target, kept 5 s while it has hit points
//   (else the nearest ship by angle, any width); without one, to the axis;
// - fire (from world z 0.6 or less): the weapon's Fire with no target every
//   frame; the weapon's trigger decides when shots come.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(DivingRaider, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, vo::Vo2ZozString*, startSound),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, float, direction, 1.0f),
    FIELD(Public | NonSerialized, float, retargetTime),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public | NonSerialized, float, turnRate, 1.0f),
    METHOD(Private, void, Awake, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public, void, StartRun, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, ResetTurnRate, ()),
    METHOD(Public, void, UpdateInbound, ()),
    METHOD(Public, void, UpdateHoming, ()),
    METHOD(Public, void, Fire, ()),
    METHOD(Public, void, FireWeapon, (vo::Vo2ZozObject * w, DorodEngine::GameObject_o* aimAt)),
    METHOD(Public, void, TurnTo, (float angle)),
    METHOD(Public, void, Aim, (GameUnit_o * unit)),
    METHOD(Public, GameUnit_o*, PickTarget, ()));
} // namespace SpaceShooter
