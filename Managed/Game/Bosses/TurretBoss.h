// SpaceShooter.TurretBoss: the boss that rises from the tube's far end to
// its rim, circles it along its curved path turning its whole body towards
// a player unit, and attacks with three guns (children found by name).
//
// - Start: from (position angle + chainSlot x 60, 0.81, 16.964602); an odd
//   chainSlot travels the other way.
// - Approach (invulnerable): +60 degrees a second, the depth lerped towards
//   0 by the frame's time each frame; facing out while deeper than 1.35,
//   then turning towards the target at a rate growing from 1 to 6; within
//   depth 1 the settle trigger and the loop sound; within 0.1 the boss time
//   starts and the hunt begins.
// - Hunt: 2 s of travel (60 degrees a second, 90 in hard mode, a reverse
//   rolled every 3 s at even odds) and aim; the n-th attack is a barrage
//   when n >= 3, n is odd and not a multiple of 3, else a wind-up.
// - Wind-up 1 s, burst 0.6 s (gun A), recover 0.5 s, then in hard mode an
//   aimed shot after 1 s (gun C); barrage: 2 s still, 1.5 s of gun B, 0.5 s,
//   neither travelling nor turning, the loop sound off meanwhile.
// - A hit reverses the boss when strictly past its 3 s reverse cooldown.
// - The target is kept for 4 s while it has hit points; a new one is the
//   registry's nearest by angle; turns faster than 125 degrees a second,
//   or turning back faster than 10, raise the alert, and a changed target
//   too: at most one alert a second.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/CurveUtil.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(TurretBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, hardMode),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, float, nextAttackTime),
    FIELD(Public | NonSerialized, float, nextReverseRoll),
    FIELD(Public | NonSerialized, float, reverseCooldownEnd),
    FIELD(Public | NonSerialized, float, direction, 1.0f),
    FIELD(Public | NonSerialized, float, nextRetargetTime),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    // The guns' IWeapon components.
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, gunA),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public | NonSerialized, int32_t, attackCount),
    FIELD(Public, CurveUtil_o*, path),
    FIELD(Public | NonSerialized, float, baseAngle),
    FIELD(Public | NonSerialized, float, baseRadius),
    FIELD(Public | NonSerialized, float, travelDepth),
    FIELD(Public | NonSerialized, float, pathTime),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, gunB),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, gunC),
    FIELD(Public, float, turnSpeed, 6.0f),
    FIELD(Public, vo::Vo2ZozString*, arrivalSound),
    FIELD(Public, vo::Vo2ZozString*, loopSoundPath),
    FIELD(Public | NonSerialized, GameSound_o*, loopSound),
    FIELD(Public, vo::Vo2ZozString*, chargeSound),
    FIELD(Public, vo::Vo2ZozString*, alertSound),
    FIELD(Public, vo::Vo2ZozString*, deathSound),
    FIELD(Public | NonSerialized, float, lastTurnRate),
    FIELD(Public | NonSerialized, float, lastAlertTime),
    FIELD(Public | NonSerialized, bool, loopPlaying),
    FIELD(Public | NonSerialized, bool, arrived),
    FIELD(Public | NonSerialized, float, stateStart),
    FIELD(Public | NonSerialized, float, fireStart),
    FIELD(Public | NonSerialized, float, fireEnd),
    FIELD(Public | NonSerialized, float, attackEnd),
    // The state now, for observers and the log: 0 none, 1 approach, 2 hunt,
    // 3 wind-up, 4 burst, 5 recover, 6 aimed shot, 7 barrage.
    FIELD(Public | NonSerialized, int32_t, state),
    STATIC_FIELD(Public, vo::Vo2ZozString*, gunAName, VO_LITERAL("GunA")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, gunBName, VO_LITERAL("GunB")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, gunCName, VO_LITERAL("GunC")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, attackTrigger, VO_LITERAL("Attack")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, settleTrigger, VO_LITERAL("Settle")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, barrageTrigger, VO_LITERAL("Barrage")),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnDamaged, (IEntityLink_o * hitter)),
    METHOD(Public, void, OnDied, (IEntityLink_o * killer)),
    METHOD(Public, void, SetLoopSound, (bool on)),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public | SpecialName, UnitRegistry_o*, get_Registry, ()),
    METHOD(Public | SpecialName, void, set_Registry, (UnitRegistry_o * value)),
    METHOD(Public, void, SpinIdle, ()),
    METHOD(Public, void, FollowPath, ()),
    METHOD(Public, void, Travel, ()),
    METHOD(Public, void, TryReverse, ()),
    METHOD(Public, GameUnit_o*, SelectTarget, ()),
    METHOD(Public, void, AimAt, (GameUnit_o * unit, float rate)),
    METHOD(Public, GameUnit_o*, Aim, ()),
    METHOD(Public, void, PlayAlert, ()),
    METHOD(Public, void, FireGun, (vo::Vo2ZozObject * gun, GameUnit_o* unit)),
    METHOD(Public, void, SetTrigger, (vo::Vo2ZozString * name)),
    METHOD(Public, void, EnterApproach, ()),
    METHOD(Public, void, UpdateApproach, ()),
    METHOD(Public, void, EnterHunt, ()),
    METHOD(Public, void, UpdateHunt, ()),
    METHOD(Public, void, EnterWindUp, ()),
    METHOD(Public, void, UpdateWindUp, ()),
    METHOD(Public, void, EnterTimed, ()),
    METHOD(Public, void, UpdateBurst, ()),
    METHOD(Public, void, UpdateRecover, ()),
    METHOD(Public, void, UpdateAimed, ()),
    METHOD(Public, void, EnterBarrage, ()),
    METHOD(Public, void, UpdateBarrage, ()));
} // namespace SpaceShooter
