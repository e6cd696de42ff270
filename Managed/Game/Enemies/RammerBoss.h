// SpaceShooter.RammerBoss: a boss that flies in from the depth, chases the
// player units inside the ring, fires its weapon and rams them in series of
// dashes (two, three when aggressive), alternating its target between the
// two slots. Seven states on its StateMachine: intro, chase, fire, hunt,
// charge, dash, recover. Without a live unit it drifts to the circle of
// radius 0.54 and circles there facing outward. Its death clears the
// machine and records the run's end.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(RammerBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, aggressive),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public, DorodEngine::GameObject_o*, weaponHolder),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public, vo::Vo2ZozString*, introSound),
    FIELD(Public, vo::Vo2ZozString*, engineSoundPath),
    FIELD(Public | NonSerialized, GameSound_o*, engineSound),
    FIELD(Public, vo::Vo2ZozString*, fireSound),
    FIELD(Public, vo::Vo2ZozString*, chargeSound),
    FIELD(Public, vo::Vo2ZozString*, dashSound),
    FIELD(Public, vo::Vo2ZozString*, impactSound),
    FIELD(Public, vo::Vo2ZozString*, deathSound),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public | NonSerialized, float, spin),
    FIELD(Public | NonSerialized, float, stateStartTime),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, dashTarget),
    FIELD(Public | NonSerialized, int32_t, dashesLeft),
    FIELD(Public | NonSerialized, float, soundCountdown),
    FIELD(Public | NonSerialized, int32_t, targetSlot),
    // The state now, for observers: 0 none, 1 intro, 2 chase, 3 fire,
    // 4 hunt, 5 charge, 6 dash, 7 recover.
    FIELD(Public | NonSerialized, int32_t, state),
    STATIC_FIELD(Public, vo::Vo2ZozString*, introTrigger, VO_LITERAL("Intro")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, fireTrigger, VO_LITERAL("Fire")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, huntTrigger, VO_LITERAL("Hunt")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, chargeTrigger, VO_LITERAL("Charge")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, dashTrigger, VO_LITERAL("Dash")),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, Initialise, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Public, void, Release, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnDied, (IEntityLink_o * killer)),
    METHOD(Public, void, SetEngineSound, (bool on)),
    METHOD(Public, GameUnit_o*, PickTarget, ()),
    METHOD(Public, GameUnit_o*, ValidTarget, (GameUnit_o * unit)),
    METHOD(Public, DorodEngine::Vector3_v, AimPoint, (GameUnit_o * unit)),
    METHOD(Public, DorodEngine::Vector3_v, LeadPoint, (GameUnit_o * unit, float seconds)),
    METHOD(Public, void, MoveToward, (GameUnit_o * unit, float speed)),
    METHOD(Public, void, Wander, ()),
    METHOD(Private, void, Track, (float speed, float rate)),
    METHOD(Private, void, Trigger, (vo::Vo2ZozString * name)),
    METHOD(Private, DorodEngine::Transform_o*, CachedTransform, ()),
    METHOD(Private, void, EnterIntro, ()),
    METHOD(Private, void, UpdateIntro, ()),
    METHOD(Private, void, EnterChase, ()),
    METHOD(Private, void, UpdateChase, ()),
    METHOD(Private, void, EnterFire, ()),
    METHOD(Private, void, UpdateFire, ()),
    METHOD(Private, void, EnterHunt, ()),
    METHOD(Private, void, UpdateHunt, ()),
    METHOD(Private, void, EnterCharge, ()),
    METHOD(Private, void, UpdateCharge, ()),
    METHOD(Private, void, EnterDash, ()),
    METHOD(Private, void, UpdateDash, ()),
    METHOD(Private, void, EnterRecover, ()),
    METHOD(Private, void, UpdateRecover, ()));
} // namespace SpaceShooter
