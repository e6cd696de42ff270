// SpaceShooter.SerpentBoss: a boss of ten pooled segments (the head, then
// nine body parts) on a spiral through the tube, each 2 depth units deeper
// than the one before it, the tail spanning sweep degrees of the spiral and
// the spiral narrowing from radius 2.2 at depth 0 to 0.1 at depth 20.
//
// Its cycle: approach from depth 50 at speed (5) a second (vulnerable, with
// the boss time and the warning, once within depth 6), strike the rim at
// depth -0.5 (a camera shake of 0.1), dive back to depth 6, sweep the
// spiral to the other side (500 to -500 and back, at speed x 150 degrees a
// second), then chase the unit's angle (4 s at most) or, after every third
// sweep, descend straight to the next strike. The second sweep of every
// three fires volleys from the head: two runs of twelve 0.08 s ticks, the
// first three ticks of each a pair of opposite shots. The head turns
// towards the target angle's rim point, the body takes its angles; the roar
// plays at most every 2.5 s.
//
// The entity's spawn resets the boss and starts its approach; its death
// clears the machine. Segments and the weapon are made once at wake-up.
// TrackTarget is offered to the behaviour base's per-frame hook and is not
// called by the boss's own states.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using SerpentSegmentList = vo::List<DorodEngine::Transform_o*>;

VO_MANAGED_CLASS(SerpentBoss, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, headPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, bodyPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, weaponPrefab),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, SerpentSegmentList*, segments, SerpentSegmentList::New()),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, stateTime),
    FIELD(Public | NonSerialized, float, depth),
    FIELD(Public | NonSerialized, float, phase),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, weaponTransform),
    // The weapon's IWeapon component.
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public | NonSerialized, DorodEngine::Behaviour_o*, headHit),
    FIELD(Public, vo::Vo2ZozString*, roarSound),
    FIELD(Public, vo::Vo2ZozString*, warningSound),
    FIELD(Public, vo::Vo2ZozString*, strikeSound),
    FIELD(Public, vo::Vo2ZozString*, volleySound),
    FIELD(Public, vo::Vo2ZozString*, deathSound),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, lastRoarTime),
    FIELD(Public, float, speed, 5.0f),
    FIELD(Public | NonSerialized, float, sweep, 500.0f),
    FIELD(Public | NonSerialized, GameTimer_o*, volleyTimer, vo::New<GameTimer_o>()),
    FIELD(Public | NonSerialized, float, diveSpeed),
    FIELD(Public | NonSerialized, int32_t, attackCounter, -1),
    FIELD(Public | NonSerialized, float, sweepTarget),
    FIELD(Public | NonSerialized, float, targetAngle, 270.0f),
    // The state now, for observers and the log: 0 none, 1 approach,
    // 2 descent, 3 rim strike, 4 dive, 5 sweep, 6 chase.
    FIELD(Public | NonSerialized, int32_t, state),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, ResetForSpawn, ()),
    METHOD(Public, void, StartApproach, ()),
    METHOD(Public, void, OnKilled, (IEntityLink_o * killer)),
    METHOD(Public, void, TrackTarget, ()),
    METHOD(Public, void, FindTarget, ()),
    STATIC_METHOD(Public, TubeCoord_v, SegmentCoord, (int32_t i, int32_t n, float d, float p, float s)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, SegmentPoint, (int32_t i, int32_t n, float d, float p, float s)),
    METHOD(Public, void, PlaceSegments, (float d, float p, float s)),
    METHOD(Public, void, Place, ()),
    METHOD(Public, void, OrientSegments, ()),
    METHOD(Public, void, PeriodicSound, ()),
    METHOD(Public, void, FireAt, (float angle)),
    METHOD(Public, void, OnVolleyTick, (int32_t k)),
    METHOD(Public, void, EnterApproach, ()),
    METHOD(Public, void, UpdateApproach, ()),
    METHOD(Public, void, EnterDescent, ()),
    METHOD(Public, void, UpdateDescent, ()),
    METHOD(Public, void, EnterRimStrike, ()),
    METHOD(Public, void, UpdateRimStrike, ()),
    METHOD(Public, void, EnterDive, ()),
    METHOD(Public, void, UpdateDive, ()),
    METHOD(Public, void, EnterSweep, ()),
    METHOD(Public, void, UpdateSweep, ()),
    METHOD(Public, void, EnterChase, ()),
    METHOD(Public, void, UpdateChase, ()));
} // namespace SpaceShooter
