// SpaceShooter.SegmentBoss: the three-part boss. Its entity carries the hit
// points and polar place; a UnitStateMachine of ten phases builds chains of
// timed models for its runner while one of five poses moves the parts.
//
// - Awake binds the entity's spawn, death and hit events, stacks the parts
//   ((0, 0, 0), then +(0, 0.6, 0.1) each), makes the facing (z - 90), the
//   runner and finds the part animators, then makes the poses (primary =
//   wave, secondary = bob), the phases (added as 1, 2, 3, 6, 5, 4, 8, 7, 9,
//   10) and the order 3, 4, 5, 3, 4, 6, 8, 7, 9.
// - Start (Begin) takes the unit registry, records a start in the scene's
//   boss progress and, unless the configuration's debug (log) switch is on,
//   sets the hit points from the saved health (truncated); then phase 2.
// - Update: the phase machine, the runner, the pose, then the turn toward
//   unit 0 while turnSpeed > 0 (nothing without a unit 0).
// - NextPhase walks the order from the current index, skipping 9 below 5 %
//   health; hits save the health, death records the defeat and enters 10,
//   Leave records the escape and releases the entity.
// - Hooks of the models: volley V1 AimWithFrontPart, V2 TriggerA, V3
//   AimWithBackPart; dash D StopPoseAndShake; phase 9 TriggerB before each
//   strike but the first and SpawnEffectA before its eighth fast strike.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Models/HeadingTransform.h"
#include "Managed/Game/Models/TaskList.h"
#include "Managed/Game/Models/TaskSequence.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Managed/Game/Services/UnitState.h"
#include "Managed/Game/Services/UnitStateMachine.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct SegmentPose_o;
using PhaseOrderList = vo::List<int32_t>;

VO_MANAGED_CLASS(SegmentBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, part1),
    FIELD(Public, DorodEngine::Transform_o*, part2),
    FIELD(Public, DorodEngine::Transform_o*, part3),
    FIELD(Public, DorodEngine::GameObject_o*, effectA),
    FIELD(Public, DorodEngine::GameObject_o*, effectB),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public, DorodEngine::GameObject_o*, bulletPrefab),
    FIELD(Public | NonSerialized, HeadingTransform_o*, facing),
    FIELD(Public | NonSerialized, TaskList_o*, runner),
    FIELD(Public | NonSerialized, SegmentPose_o*, currentPose),
    FIELD(Public | NonSerialized, SegmentPose_o*, primaryPose),
    FIELD(Public | NonSerialized, SegmentPose_o*, spinPose),
    FIELD(Public | NonSerialized, SegmentPose_o*, swayPose),
    FIELD(Public | NonSerialized, SegmentPose_o*, flipPose),
    FIELD(Public | NonSerialized, SegmentPose_o*, secondaryPose),
    FIELD(Public | NonSerialized, UnitStateMachine_o*, phases),
    FIELD(Public | NonSerialized, PhaseOrderList*, phaseOrder),
    FIELD(Public | NonSerialized, int32_t, phaseIndex),
    FIELD(Public | NonSerialized, float, turnSpeed),
    FIELD(Public, DorodEngine::Transform_o*, gunRoot),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator1),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator2),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator3),
    FIELD(Public, vo::Vo2ZozString*, volleySound),
    FIELD(Public, vo::Vo2ZozString*, spinSound),
    FIELD(Public, vo::Vo2ZozString*, loopSound),
    FIELD(Public, vo::Vo2ZozString*, spiralSound),
    FIELD(Public, vo::Vo2ZozString*, recoilSound),
    FIELD(Public, vo::Vo2ZozString*, shotSound),
    FIELD(Public, vo::Vo2ZozString*, impactSound),
    FIELD(Public, vo::Vo2ZozString*, sweepSound),
    FIELD(Public, vo::Vo2ZozString*, dashSound),
    FIELD(Public, vo::Vo2ZozString*, deathSound),
    // The trigger names of the part animators (content of the prefab).
    FIELD(Public, vo::Vo2ZozString*, triggerA, VO_LITERAL("TriggerA")),
    FIELD(Public, vo::Vo2ZozString*, triggerB, VO_LITERAL("TriggerB")),
    FIELD(Public, vo::Vo2ZozString*, dashTrigger, VO_LITERAL("Dash")),
    FIELD(Public, vo::Vo2ZozString*, impactTrigger, VO_LITERAL("Impact")),
    FIELD(Public, vo::Vo2ZozString*, flipTrigger, VO_LITERAL("Flip")),
    FIELD(Public, vo::Vo2ZozString*, hitTrigger, VO_LITERAL("Hit")),
    FIELD(Public, vo::Vo2ZozString*, spiralTrigger, VO_LITERAL("Spiral")),
    // The next bullet's place and velocity, read by the pool's callback.
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, bulletPosition),
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, bulletVelocity),
    FIELD(Private | NonSerialized, TaskCallback_o*, bulletSetup),
    CTOR(Public, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    // The set-up's last step: the five poses, a new phase machine of the
    // ten phases (a second call replaces the machine) and the order.
    METHOD(Public, void, CreatePatterns, ()),
    METHOD(Public, void, CreateStates, ()),
    METHOD(Public, void, CreateSequence, ()),
    // The fight's start (Start runs it): the registry, the order's index,
    // the progress's start and saved health, then phase 2.
    METHOD(Public, void, Begin, ()),
    METHOD(Public, void, ChangeState, (int32_t id)),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, OnHit, (IEntityLink_o * hitter)),
    METHOD(Public, void, OnKilled, (IEntityLink_o * killer)),
    METHOD(Public, void, TickPose, ()),
    METHOD(Public, void, TurnTowardTarget, (float speed)),
    METHOD(Public, void, SetPose, (SegmentPose_o * pose)),
    METHOD(Public, bool, CanEnterPhase, (int32_t id)),
    METHOD(Public, void, NextPhase, ()),
    METHOD(Public, void, ResetPhaseIndex, ()),
    METHOD(Public, void, Leave, ()),
    METHOD(Public, void, FadeOutHealthBar, ()),
    METHOD(Public, void, RecordEscape, ()),
    METHOD(Public, void, SpawnEffectA, ()),
    METHOD(Public, void, SpawnEffectB, ()),
    METHOD(Public, void, AimWithFrontPart, ()),
    METHOD(Public, void, AimWithBackPart, ()),
    METHOD(Public, void, StopPose, ()),
    METHOD(Public, void, StopPoseAndShake, ()),
    METHOD(Public, void, TriggerA, ()),
    METHOD(Public, void, TriggerB, ()),
    METHOD(Public | SpecialName, int32_t, get_GunCount, ()),
    METHOD(Public, void, FireGun, (int32_t i)),
    METHOD(Public, void, SpawnBullet, (DorodEngine::Vector3_v position, DorodEngine::Vector3_v velocity)),
    METHOD(Public, void, PlaceBullet, (DorodEngine::GameObject_o * bullet)),
    METHOD(Public, void, SetTriggerAll, (vo::Vo2ZozString * name)),
    METHOD(Public, Holder_o*, BuildTrigger, (vo::Vo2ZozString * name, float delay)),
    METHOD(Public, TaskSequence_o*, BuildVolley, ()),
    METHOD(Public, TaskSequence_o*, BuildDash, (float duration, DorodEngine::Vector3_v from, DorodEngine::Vector3_v to)),
    // The dash's lead flag for a turn from the heading to the travel.
    STATIC_METHOD(Public, bool, DashLeads, (float turn)));

// A call step's placing: the boss's pose set, the boss at a point facing
// another.
VO_MANAGED_CLASS(SegmentPlaceCall, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SegmentBoss_o*, boss),
    FIELD(Public, DorodEngine::Vector3_v, at),
    FIELD(Public, DorodEngine::Vector3_v, toward),
    METHOD(Public, void, Fire, ()));

// A deferred SetTriggerAll(name) for a call step.
VO_MANAGED_CLASS(SegmentTriggerCall, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SegmentBoss_o*, boss),
    FIELD(Public, vo::Vo2ZozString*, name),
    METHOD(Public, void, Fire, ()));

// The boss's ten phases. 1 idles (runner cleared); 3 aims for 2 s with the
// primary pose, its turn speed rising from 0 to 2 in the first second; 4 and
// 5 run the volley, then four dashes (4) or a lunge back (5); 8 flips the
// parts over, fires gun count / 2 shot runs and flips them back; each asks
// for the next phase once its chain is done; 10 plays the death sound and
// clears the runner; 9 runs its prelude, then eight slow and eight fast
// strikes deeper into the tube (each shaking by (depth / -20 + 1) x 0.1),
// then leaves and parks the machine in phase 1. 2 runs the entry chain, 6
// the volley, a dash across and the vortex (its turning direction flipped on
// each exit), 7 the sweep; each asks for the next phase once its chain is
// done.
VO_MANAGED_CLASS(SegmentPhase, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SegmentBoss_o*, boss),
    FIELD(Public, float, enterTime),
    FIELD(Public, Holder_o*, chain),
    // The aim's turn speed of the last frame.
    FIELD(Public, float, aimSpeed),
    // The strikes' two steps and their end.
    FIELD(Public, StateMachine_v, steps),
    FIELD(Public, bool, done),
    // The polar angle changes of the strikes made, in order.
    FIELD(Public, vo::List<float>*, strikeAngles),
    // The vortex's turning direction, +1 or -1, its centre and its loop
    // sound (made once).
    FIELD(Public, float, direction, 1.0f),
    FIELD(Public, DorodEngine::Vector3_v, centre),
    FIELD(Public, GameSound_o*, loopSound),
    CTOR(Public, (SegmentBoss_o * owner, int32_t id)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    // The call steps of the chains.
    METHOD(Public, void, FollowWithDashes, ()),
    METHOD(Public, void, FollowWithLungeBack, ()),
    METHOD(Public, void, FlipOver, ()),
    METHOD(Public, void, FlipUpright, ()),
    METHOD(Public, void, ShowFlip, ()),
    METHOD(Public, void, ShowSecondary, ()),
    METHOD(Public, void, ShakeLightly, (float t)),
    METHOD(Public, TaskSequence_o*, BuildFlip, ()),
    METHOD(Public, void, EnterPrelude, ()),
    METHOD(Public, void, UpdatePrelude, ()),
    METHOD(Public, void, EnterStrikes, ()),
    METHOD(Public, void, UpdateStrikes, ()),
    METHOD(Public, void, StrikeImpact, ()),
    METHOD(Public, void, SwayFront, ()),
    METHOD(Public, void, SweepShake, ()),
    METHOD(Public, void, FollowWithDashAcross, ()),
    METHOD(Public, void, FollowWithVortex, ()),
    METHOD(Public, void, VortexWindUp, (float t)),
    METHOD(Public, void, VortexSpiral, (float t)),
    METHOD(Public, TaskSequence_o*, BuildVortex, ()),
    METHOD(Public, void, HitAndShake, ()),
    METHOD(Public, void, FinaleSpinUp, ()),
    METHOD(Public, void, LightShake, (float t)),
    METHOD(Public, void, ImpactAndShake, ()),
    METHOD(Public, TaskSequence_o*, BuildEntry, ()),
    METHOD(Public, TaskSequence_o*, BuildApproach, (float angle, bool returns)),
    METHOD(Public, TaskSequence_o*, BuildSweep, ()),
    METHOD(Public, TaskSequence_o*, BuildSweepLeg,
           (bool flag, bool eased, float t, DorodEngine::Vector3_v from, DorodEngine::Vector3_v to, float sign)),
    METHOD(Public, Holder_o*, BuildStrike, (float t, float angle, float depth, float wait)));
} // namespace SpaceShooter
