// The behaviour steps that fire an enemy's weapon (an IWeapon component on
// weaponObject) for a while; each is done after its duration, or when its
// schedule has run out.
//
// - ShooterStep: fires every tick for duration seconds, at no target or,
//   with aimAtUnit, at a player unit: one target is kept for 3 s at most, and
//   a new one sought 0.2 s after losing it (UnitRegistry::FindFirst).
// - TimedShooter: ticks of interval seconds in runs of ticksBefore +
//   ticksFiring + ticksAfter (GameTimer, repeating); it fires on the middle
//   ticksFiring of each run.
// - PhasedShooter: waits waitBefore, fires every frame for fireTime, rests
//   waitAfter, and again.
// - CurveVolleyStep: one shot per key of schedule (its time x timeScale
//   seconds after the begin; the key's value goes with the shot). In
//   chainMode the chain's head fires its middle memberCount members
//   together (all of them for a count below 1 or at least the chain's
//   length); otherwise each member fires itself when it is among the first
//   memberCount of its chain.
// The entity and the weapon are fetched when the step wakes (CurveVolley)
// or begins (the shooters).
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/CurveKeyTimer.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ShooterStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, duration),
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, bool, aimAtUnit),
    FIELD(Public | NonSerialized, float, startTime),
    // The IWeapon component of weaponObject.
    FIELD(Public | NonSerialized, DorodEngine::Component_o*, weapon),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, lastTargetPick),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public, void, Fire, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetTarget, ()),
    METHOD(Public | SpecialName, bool, get_HasLiveTarget, ()));

VO_MANAGED_CLASS(TimedShooter, ShooterStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, interval),
    FIELD(Public, int32_t, ticksBefore),
    FIELD(Public, int32_t, ticksFiring),
    FIELD(Public, int32_t, ticksAfter),
    FIELD(Public | NonSerialized, GameTimer_o*, timer, vo::New<GameTimer_o>()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public, void, OnTimerTick, (int32_t tick)));

VO_MANAGED_CLASS(PhasedShooter, ShooterStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, waitBefore),
    FIELD(Public, float, fireTime),
    FIELD(Public, float, waitAfter),
    FIELD(Public | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, phaseEnd),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public, void, EnterWaiting, ()),
    METHOD(Public, void, UpdateWaiting, ()),
    METHOD(Public, void, EnterFiring, ()),
    METHOD(Public, void, UpdateFiring, ()),
    METHOD(Public, void, EnterResting, ()),
    METHOD(Public, void, UpdateResting, ()));

VO_MANAGED_CLASS(VolleyShot, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameUnit_o*, target),
    FIELD(Public, float, value),
    // The target's game object, or null without a live target.
    METHOD(Public, DorodEngine::GameObject_o*, TargetObject, ()));

VO_MANAGED_CLASS(VolleySelector, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, index),
    FIELD(Public, int32_t, count),
    FIELD(Public, VolleyShot_o*, shot),
    // The chain visit: members with 0 <= index < count fire.
    METHOD(Public, void, Visit, (GameEntity_o * member)));

VO_MANAGED_CLASS(CurveVolleyStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, timeScale),
    FIELD(Public, DorodEngine::AnimationCurve_o*, schedule),
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, int32_t, memberCount),
    FIELD(Public, bool, chainMode),
    FIELD(Public, bool, aimAtUnit),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, CurveKeyTimer_v, timer),
    FIELD(Public | NonSerialized, DorodEngine::Component_o*, weapon),
    METHOD(Private, void, Awake, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public, void, OnKey, (float value)),
    METHOD(Public, void, FireShot, (DorodEngine::GameObject_o * targetObject, float value)),
    // (n - len) / 2 truncated toward zero: the first member of a chain of
    // len that fires in a volley of n.
    STATIC_METHOD(Public, int32_t, FirstVolleyIndex, (int32_t n, int32_t len)));
} // namespace SpaceShooter
