// Small components of the levels and prefabs, each on its own:
//
// - TaggedAttractor: after its delay finds the objects tagged "Attract" once
//   (later tags are never seen) and pulls each toward target at a speed that
//   grows by 30 a second up to 300, switching one off once closer than 0.01.
// - CurvePathAnimator: play runs its path follower's progress from `from` to
//   `to` along curve over duration seconds (a duration of 0 or less runs
//   without end and moves nothing); play again restarts the run.
// - CentreFacingStretch: each frame faces away from the tube's centre and
//   stretches (stretch x 100 + 1, stretch x -0.5 + 1, 1); a master copies its
//   stretch into every other one and into its material's "_Stretch".
// - RegistrySpinner: turns at speed degrees a second and publishes the speed
//   as the unit registry's external value when it changes (0 when disabled).
// - SlotIndicator: a player slot's indicator; switched off at start for a
//   slot the run has no unit for; its animator's "Shown" follows the values.
// - SelectionReset: the HUD's selection back to its start.
// - Emitter: TryFire spawns its prefab through its pool handle at the
//   source's position, at most rate times a second of game time.
// - EntityStepRunner: places its entity at its tube position on start, then
//   plays its step groups one after another from first: a group runs until
//   all its steps are done, then the first step's nextGroup follows; a
//   missing next group ends the run.
// - EntitySpiral: an enemy that sinks 3 a second toward the player and turns
//   60 degrees aside (at 180 a second) on each hit counted at least 0.2 s
//   after the last, firing its emitter on every second counted hit from
//   depth 4 on; reset (counts, turn, placement) on each enable.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/PathFollower.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Menus/EmptyBehaviour.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(TaggedAttractor, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, vo::Array<DorodEngine::GameObject_o*>*, targets),
    FIELD(Public | NonSerialized, float, speed),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public, DorodEngine::Transform_o*, target),
    FIELD(Public, float, delay, 1.0f),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(CurvePathAnimator, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, from),
    FIELD(Public, float, to, 1.0f),
    FIELD(Public, float, duration, 1.0f),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curve),
    FIELD(Public, bool, play),
    FIELD(Public | NonSerialized, PathFollower_o*, follower),
    FIELD(Public | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Public | NonSerialized, float, startTime),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, EnterRun, ()),
    METHOD(Public, void, UpdateRun, ()));

VO_MANAGED_CLASS(CentreFacingStretch, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, stretch),
    FIELD(Public, bool, master),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, Ignore, ()));

VO_MANAGED_CLASS(RegistrySpinner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public, float, speed, -60.0f),
    FIELD(Public | NonSerialized, float, publishedSpeed),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Ignore, ()),
    METHOD(Public, void, IgnoreToo, ()));

VO_MANAGED_CLASS(SlotIndicator, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, slot),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Private | NonSerialized, GameUnit_o*, unit),
    METHOD(Public | SpecialName, GameUnit_o*, get_Unit, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, OnValue, (float percent)),
    METHOD(Public, void, OnFlag, (bool on)));

VO_MANAGED_CLASS(SelectionReset, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, void, Run, ()),
    METHOD(Public, void, Ignore, ()));
VO_MANAGED_CLASS(Emitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, float, rate, 1.0f),
    FIELD(Public | NonSerialized, float, lastShot, -999.0f),
    FIELD(Public | NonSerialized, PoolHandle_o*, handle),
    METHOD(Public, bool, TryFire, (DorodEngine::GameObject_o * source)));

VO_MANAGED_CLASS(EntityStepRunner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, BasicBehaviour_o*, first),
    FIELD(Public | NonSerialized, BasicBehaviour_o*, current),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(EntitySpiral, EmptyBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, float, lastHit),
    FIELD(Public | NonSerialized, float, pendingTurn),
    FIELD(Public, Emitter_o*, emitter),
    FIELD(Public | NonSerialized, int32_t, hits),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, OnHit, (IEntityLink_o * hitter)));
} // namespace SpaceShooter
