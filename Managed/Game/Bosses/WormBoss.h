// SpaceShooter.WormBoss: the boss made of a long chain of pooled segments
// swimming in the rim plane. A root point is steered toward a target
// (SteeringMotion(400, 0, 0, 6, -90): 10.8 units a second); the segments
// trail it at their spacing, each bending by 0.9 of the turn its leader
// made this frame. Its four states (a UnitStateMachine built on the first
// restart) pick the targets:
//
// - 1 intro: invulnerable; eight waypoints at 4.05 from 90 degrees down to
//   -120 in 30-degree steps, one each time the root arrives (within 0.4) or
//   3 s pass, the step sound on every third; then the chase. Leaving it
//   starts the boss time and plays the turn sound.
// - 2 chase: a new target each arrival or second: for step c, the unit's
//   place 1.2 s ahead when c mod 5 is 1, the centre when c mod 3 is 0, the
//   unit otherwise, the rim's four quarter points in turn when no unit is
//   found; the turn sound every second step; the circling after 18 s when
//   it is enabled.
// - 3 circle: 30-degree steps round the ring at 4.05, the sense reversed
//   on each entry (the first lap runs clockwise); spreads of five shots
//   from along the body, 1.4 s apart, after 3.5 s; the chase after 10 s.
// - 4 death (from any state): the segments explode one after another from
//   the tail, min(5 / count, 0.15) s apart, their pickups shared among the
//   ones inside 2.16 of the axis; the entity finishes 5.5 s in.
//
// The boss can only take its last hit point while every segment of its
// front half lies within 2.7 of the axis. Restart runs on each spawn of the
// entity, ClearSegments when the boss is disabled.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/EntityData.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Models/SteeringMotion.h"
#include "Managed/Game/Services/HitFlash.h"
#include "Managed/Game/Services/UnitState.h"
#include "Managed/Game/Services/UnitStateMachine.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using WormTransformList = vo::List<DorodEngine::Transform_o*>;

// The worm's state and transition ids (transition n leads to state n).
VO_MANAGED_CLASS(WormStateId, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    STATIC_FIELD(Public, int32_t, Intro, 1),
    STATIC_FIELD(Public, int32_t, Chase, 2),
    STATIC_FIELD(Public, int32_t, Circle, 3),
    STATIC_FIELD(Public, int32_t, Death, 4));

VO_MANAGED_CLASS(WormTransition, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    STATIC_FIELD(Public, int32_t, ToIntro, 1),
    STATIC_FIELD(Public, int32_t, ToChase, 2),
    STATIC_FIELD(Public, int32_t, ToCircle, 3),
    STATIC_FIELD(Public, int32_t, ToDeath, 4));

// One segment of the worm. Armed, it explodes at its time: the death action
// on its object, its pickups there, and back to the pool. Arming moves it to
// the layer the game's shots no longer hit ("EnemySpawning"; a project
// without it keeps the segment's own layer).
VO_MANAGED_CLASS(WormSegment, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, EntityAction_o*, deathAction),
    FIELD(Public | NonSerialized, bool, armed),
    FIELD(Public | NonSerialized, float, explosionTime),
    FIELD(Public | NonSerialized, int32_t, pickupCount),
    // Whether the segment lay inside 2.16 of the axis when the pickups were
    // shared out.
    FIELD(Public | NonSerialized, bool, inside),
    STATIC_FIELD(Public, vo::Vo2ZozString*, spentLayerName, VO_LITERAL("EnemySpawning")),
    METHOD(Public, void, Disarm, ()),
    METHOD(Public, void, Arm, (int32_t count, float delay)),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(WormBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public, DorodEngine::GameObject_o*, headPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, bodyPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, tailPrefab),
    FIELD(Public | NonSerialized, WormTransformList*, segments),
    FIELD(Public, int32_t, segmentCount, 30),
    FIELD(Public, int32_t, scoreValue),
    FIELD(Public, float, spacing, 0.3f),
    FIELD(Public, float, speed, 400.0f),
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public, bool, circlingEnabled),
    FIELD(Public | NonSerialized, SteeringMotion_o*, motor),
    FIELD(Public, DorodEngine::Vector3_v, startPoint),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, target),
    FIELD(Public | NonSerialized, float, lastVolley),
    // The steered point; a child of its own is made when none is set.
    FIELD(Public, DorodEngine::Transform_o*, root),
    FIELD(Public | NonSerialized, HitFlash_o*, hitFlash),
    FIELD(Public, vo::Vo2ZozString*, introSound),
    FIELD(Public, vo::Vo2ZozString*, stepSound),
    FIELD(Public, vo::Vo2ZozString*, turnSound),
    FIELD(Public, vo::Vo2ZozString*, deathSound),
    FIELD(Public | NonSerialized, UnitStateMachine_o*, machine),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, Restart, ()),
    METHOD(Public, void, ClearSegments, ()),
    METHOD(Public, void, BuildSegments, ()),
    METHOD(Public, void, LayOutSegments, (float x)),
    METHOD(Public, void, FollowChain, (float a)),
    METHOD(Public, void, Steer, ()),
    METHOD(Public, bool, AtTarget, ()),
    METHOD(Public, void, SetTarget, (DorodEngine::Vector3_v p)),
    METHOD(Public, int32_t, SegmentCount, ()),
    METHOD(Public, void, PerformTransition, (int32_t id)),
    METHOD(Public, void, FireSpread, (int32_t n, float interval)),
    METHOD(Public, void, ExplodeSegments, (float interval)),
    METHOD(Public, void, StartStateMachine, ()),
    METHOD(Public, void, OnDamaged, (IEntityLink_o * hitter)),
    METHOD(Public, void, OnDied, (IEntityLink_o * killer)),
    METHOD(Public, bool, CanDie, ()),
    METHOD(Public, void, PlaySound, (vo::Vo2ZozString * path)));

// The states' common part: the boss and the last step's time.
VO_MANAGED_CLASS(WormState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Public, WormBoss_o*, boss),
    FIELD(Public, float, lastStep),
    // A step is due when the root is at its target or more than stepTime
    // has passed since the last step.
    METHOD(Public, bool, StepDue, (float stepTime)));

VO_MANAGED_CLASS(WormIntroState, WormState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<DorodEngine::Vector3_v>*, waypoints),
    FIELD(Public, int32_t, stepIndex),
    CTOR(Public, (WormBoss_o * owner)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(WormChaseState, WormState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<DorodEngine::Vector3_v>*, waypoints),
    FIELD(Public, float, stateStart),
    FIELD(Public, int32_t, stepCount),
    FIELD(Public, int32_t, waypointIndex),
    FIELD(Public, UnitRegistry_o*, registry),
    CTOR(Public, (WormBoss_o * owner)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public, DorodEngine::Vector3_v, NextTarget, (int32_t c)));

VO_MANAGED_CLASS(WormCircleState, WormState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, angle, 90.0f),
    FIELD(Public, float, direction, 1.0f),
    FIELD(Public, float, stateStart),
    FIELD(Public, int32_t, stepCount),
    CTOR(Public, (WormBoss_o * owner)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(WormDeathState, WormState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, timer),
    FIELD(Public, bool, finished),
    CTOR(Public, (WormBoss_o * owner)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));
} // namespace SpaceShooter
