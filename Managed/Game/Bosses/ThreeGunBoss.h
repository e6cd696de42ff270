// SpaceShooter.ThreeGunBoss: the boss in the middle of the tube with three
// guns on a spinning ring (120 degrees apart, facing 120i + 90), and a beam.
//
// Its cycle: appear (from depth 20 at 5 a second, invulnerable; the boss
// time starts at depth 0), five centre volleys of five shots 3 s apart,
// move out to circle at 2.7 minus the guns' distance (0.2 a second), three
// circling volleys of one shot, an 8 s sweep pressing the beam gun from 1 s
// to 7 s while its pivot turns at 30 a second, and the return to the
// centre (0.5 a second); circling runs 60 degrees a second clockwise, the
// ring spinning 60 a second.
//
// A volley of n keeps a unit per gun (the registry's first live unit when
// the volley starts) and runs n + 2 timer steps 0.1 s apart: the guns'
// firing flag on, n steps of every gun firing (at its unit while it lives,
// else untargeted), the flag off. The timer advances only in the volley
// states, so a volley running into another state waits there.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Weapons/WeaponTrigger.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct ThreeGunBoss_o;

using ThreeGunTransformList = vo::List<DorodEngine::Transform_o*>;
using ThreeGunTriggerList = vo::List<WeaponTrigger_o*>;
using ThreeGunAnimatorList = vo::List<DorodEngine::Animator_o*>;
using ThreeGunUnitList = vo::List<GameUnit_o*>;

// One volley: its shot count, its boss and a unit (or none) per gun.
VO_MANAGED_CLASS(ThreeGunVolley, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, count),
    FIELD(Public, ThreeGunBoss_o*, owner),
    FIELD(Public, ThreeGunUnitList*, units, ThreeGunUnitList::New()),
    METHOD(Public, void, VolleyStep, (int32_t step)));

VO_MANAGED_CLASS(ThreeGunBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public, WeaponTrigger_o*, beamGun),
    FIELD(Public, DorodEngine::Transform_o*, beamPivot),
    FIELD(Public | NonSerialized, DorodEngine::Behaviour_o*, beamPart),
    FIELD(Public, DorodEngine::Transform_o*, gunRing),
    FIELD(Public, DorodEngine::GameObject_o*, gunPrefab),
    FIELD(Public, float, gunDistance),
    FIELD(Public | NonSerialized, ThreeGunTransformList*, gunTransforms, ThreeGunTransformList::New()),
    FIELD(Public | NonSerialized, ThreeGunTriggerList*, gunTriggers, ThreeGunTriggerList::New()),
    FIELD(Public | NonSerialized, ThreeGunAnimatorList*, gunAnimators, ThreeGunAnimatorList::New()),
    FIELD(Public | NonSerialized, GameTimer_o*, timer, vo::New<GameTimer_o>()),
    FIELD(Public | NonSerialized, float, phaseStart),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public, vo::Vo2ZozString*, loopSoundPath),
    FIELD(Public, vo::Vo2ZozString*, beamSoundPath),
    FIELD(Public, vo::Vo2ZozString*, deathSoundPath),
    FIELD(Public | NonSerialized, GameSound_o*, loopSound),
    FIELD(Public | NonSerialized, int32_t, volleysLeft),
    FIELD(Public | NonSerialized, float, orbitRadius),
    FIELD(Public | NonSerialized, float, orbitAngle),
    // For observers and the log: the guns' firing flag as last written, and
    // the state: 0 none, 1 appear, 2 centre, 3 centre volley, 4 move out,
    // 5 circle, 6 circle volley, 7 sweep, 8 return.
    FIELD(Public | NonSerialized, bool, gunsFiring),
    FIELD(Public | NonSerialized, int32_t, state),
    STATIC_FIELD(Public, vo::Vo2ZozString*, appearTrigger, VO_LITERAL("Appear")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, moveTrigger, VO_LITERAL("Move")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, beamTrigger, VO_LITERAL("Beam")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, firingFlag, VO_LITERAL("Firing")),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, OnKilled, (IEntityLink_o * killer)),
    METHOD(Public, void, SetLoopSound, (bool on)),
    METHOD(Public, void, SetGunsBool, (bool value)),
    METHOD(Public, void, Spin, (float speed)),
    METHOD(Public, void, Orbit, ()),
    METHOD(Public, void, FireVolley, (int32_t n)),
    METHOD(Public, void, SetTrigger, (vo::Vo2ZozString * name)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, EnterAppear, ()),
    METHOD(Public, void, UpdateAppear, ()),
    METHOD(Public, void, EnterCentre, ()),
    METHOD(Public, void, EnterCentreVolley, ()),
    METHOD(Public, void, UpdateCentreVolley, ()),
    METHOD(Public, void, EnterMoveOut, ()),
    METHOD(Public, void, UpdateMoveOut, ()),
    METHOD(Public, void, EnterCircle, ()),
    METHOD(Public, void, EnterCircleVolley, ()),
    METHOD(Public, void, UpdateCircleVolley, ()),
    METHOD(Public, void, EnterSweep, ()),
    METHOD(Public, void, UpdateSweep, ()),
    METHOD(Public, void, EnterReturn, ()),
    METHOD(Public, void, UpdateReturn, ()));
} // namespace SpaceShooter
