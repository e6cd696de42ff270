// SpaceShooter.FormationSpawner: a pooled task (UiPopup) that puts a
// formation of memberCount enemies into the tube, one every spawnInterval
// seconds (all at once for an interval at or below the float epsilon),
// watches them until every one has ended, then closes and goes back to its
// pool.
//
// - Opened with a PopupArgs record: extraAngularSpeed = speed, the
//   formation's base angle, radius and depth = x, y, z; no start delay.
// - Member k sits at fraction t = k / memberCount (0 for fewer than two):
//   angle NormalizeAngle(baseAngle + angleCurve(t) x 360), radius baseRadius
//   + radiusCurve(t) x 2.7, depth baseDepth + depthCurve(t) x -16.964602;
//   with a seed above 0 each offset o becomes a draw in [0, o] of a
//   FastRandom of that seed (made on first use). A curve without keys adds
//   nothing.
// - Each member is set up before spawnedTotal rises: chainSlot k, the end
//   handlers, its tube place and turning speed, appended to the chain of the
//   container's first child, then parented under the container.
// - A member that finishes counts as killed, one that leaves cancels the
//   group bonus; the member whose end completes a full formation of kills
//   pays it (AwardGroupBonus). refill keeps memberCount members alive until
//   StopSpawning.
// - The member prefab's PrefabList, when it has one, cycles the members
//   through its prefabs. The pools are prewarmed with the number of members
//   each prefab serves and held (the pool's holder count) from the open or
//   the begin until the spawner is disabled.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Entity/PrefabList.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/UiPopup.h"
#include "Managed/Game/Services/FastRandom.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
// PoolCountAction: void (GameObject prefab, int count).
VO_MANAGED_DELEGATE(PoolCountAction, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(DorodEngine::GameObject_o*, int32_t));

VO_MANAGED_CLASS(FormationSpawner, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, memberPrefab),
    FIELD(Public, int32_t, memberCount, 12),
    FIELD(Public, bool, refill),
    FIELD(Public, float, startDelay, 1.0f),
    FIELD(Public, float, spawnInterval, 0.2f),
    FIELD(Public, float, baseAngle, 270.0f),
    FIELD(Public, float, baseRadius, 2.7f),
    FIELD(Public, float, baseDepth),
    FIELD(Public, DorodEngine::AnimationCurve_o*, angleCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, radiusCurve),
    FIELD(Public, DorodEngine::AnimationCurve_o*, depthCurve),
    FIELD(Public, int32_t, angleSeed),
    FIELD(Public, int32_t, radiusSeed),
    FIELD(Public, int32_t, depthSeed),
    FIELD(Public, float, angularSpeed),
    FIELD(Public | NonSerialized, float, extraAngularSpeed),
    FIELD(Public | NonSerialized, FastRandom_o*, angleRandom),
    FIELD(Public | NonSerialized, FastRandom_o*, radiusRandom),
    FIELD(Public | NonSerialized, FastRandom_o*, depthRandom),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, container),
    FIELD(Public | NonSerialized, int32_t, spawnedTotal),
    FIELD(Public | NonSerialized, bool, allKilled),
    FIELD(Public | NonSerialized, int32_t, linkedCount),
    FIELD(Public | NonSerialized, int32_t, endedCount),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, nextSpawnTime),
    FIELD(Public | NonSerialized, PrefabList_o*, prefabList),
    FIELD(Public | NonSerialized, bool, poolsHeld),
    STATIC_FIELD(Private, PoolCountAction_o*, s_Prewarm),
    STATIC_FIELD(Private, PoolCountAction_o*, s_Release),
    METHOD(Private, void, Awake, ()),
    METHOD(Public | Virtual, void, OnSetup, (vo::Vo2ZozObject * record)),
    METHOD(Public | Virtual, void, OnOpen, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public, void, StopSpawning, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, AcquirePools, ()),
    METHOD(Public, void, ReleasePools, ()),
    // Runs the action for each prefab the formation uses, with the number
    // of members that use it.
    METHOD(Public, void, ForEachMemberPrefab, (PoolCountAction_o * action)),
    METHOD(Public | SpecialName, int32_t, get_LiveCount, ()),
    METHOD(Public | SpecialName, bool, get_CanSpawnMore, ()),
    METHOD(Public | SpecialName, bool, get_Refill, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetMemberPrefab, ()),
    METHOD(Public, void, SpawnMember, ()),
    METHOD(Public, void, OnMemberSpawned, (DorodEngine::GameObject_o * member)),
    METHOD(Public, void, OnMemberFinished, (GameEntity_o * member)),
    METHOD(Public, void, OnMemberLeft, (GameEntity_o * member)),
    METHOD(Public, void, CheckCleared, (GameEntity_o * member)),
    METHOD(Public, float, AngleAt, (float t)),
    METHOD(Public, float, RadiusAt, (float t)),
    METHOD(Public, float, DepthAt, (float t)),
    STATIC_METHOD(Public, void, PrewarmPool, (DorodEngine::GameObject_o * prefab, int32_t count)),
    STATIC_METHOD(Public, void, ReleasePool, (DorodEngine::GameObject_o * prefab, int32_t count)),
    METHOD(Public, void, EnterSpawning, ()),
    METHOD(Public, void, TickSpawning, ()),
    METHOD(Public, void, TickWaiting, ()),
    METHOD(Public, void, TickClosing, ()),
    CPP(void Unhook(GameEntity_o* member);));
} // namespace SpaceShooter
