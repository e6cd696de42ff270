// SpaceShooter.GameEntity: the game's entity component: what makes a game
// object a target in play. A least form:
//
// - hit points and their maximum, the dead flag, the invulnerable flag
//   (hits are ignored while set) and the protection (a behaviour whose
//   presence keeps one point when it is not enabled);
// - its place in the tube (position, a TubeCoord), the cached transform and
//   the settings record (entityData);
// - Damage(amount, source): nothing while invulnerable or dead, else
//   ApplyDamage; ApplyDamage(hitter, damage): nothing for a damage or hit
//   points below 1; min(hit points, damage), less one when it would take the
//   last point and canDie answers false or the protection keeps the entity
//   alive; a hit that leaves points is a hit (OnHit, onDamaged with the
//   hitter; one kept by canDie counts even when it dealt nothing, one that
//   the protection brought to nothing raises no onDamaged), one that takes
//   the last point dies;
// - Spawn sets its relay's amount to the record's contact damage, and the
//   first spawn adds TakeHit to the relay's handlers, so contacts hurt it,
//   scaled by the entity's damage table for the hitter's damage kind;
// - Kill: with at least one point, points to 0 and death by its own object;
// - score: each non-lethal hit by a unit pays it a share (OnHit); the
//   killing unit is paid the rest and the record's kill bonus (shown where
//   the entity died); the death effect plays through the effect scheduler;
// - death: dead set, onDied raised with the killer, then onKilledByUnit with
//   the unit behind the killer when there is one (UnitOfShooter);
// - Leave: onLeft raised with the entity's object (it leaves play without
//   dying);
// - Spawn (on the object pool's spawn message): a new life of maxHitPoints
//   (the record's hit points when the maximum is 0 or less), the record's
//   spawn sound, onSpawned;
// - Release: Leave, then out of its chain and back to the object pool;
// - Finish (what a behaviour calls once a dead entity's death is over): its
//   relay deals nothing more, onFinished is raised (each call), and at its
//   next late step the entity leaves its chain and goes back to the pool,
//   once however often it was finished;
// - its chain (a group flying together): previous and next, the tail being
//   the member without a next. Live members are alive objects not dead.
//   ChainLength counts the live members of the whole chain, FollowerCount
//   the live ones after it; ForEachInChain visits the live members from the
//   head on; PickFromChain
//   visits n members drawn at random in one pass (every member when n is at
//   least the length);
// - SpawnPrefabs(prefab, count, position): count copies through the object
//   pool under the director's spawn root, each placed at the position, an
//   entity among them jittered from the previous one's place;
// - fireSchedule: the shot schedule its behaviours fire;
// - Tick: its per-frame hook, run by the shot registry for entities listed
//   with RegisterUpdate (nothing in the entity itself); RegisterUpdate and
//   UnregisterUpdate list and unlist an object there (the removal only while
//   the registry exists).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Entity/EntityData.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Tube/DamageTable.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/FireSchedule.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct GameEntity_o;
VO_MANAGED_DELEGATE(EntityVisitor, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(GameEntity_o*));

VO_MANAGED_CLASS(GameEntity, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, hitPoints),
    FIELD(Public | NonSerialized, bool, dead),
    // The protection: while present and not enabled, a hit leaves one point.
    FIELD(Public, DorodEngine::Behaviour_o*, protection),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, lastSource),
    FIELD(Public, int32_t, maxHitPoints),
    FIELD(Public | NonSerialized, bool, invulnerable),
    FIELD(Public | NonSerialized, TubeCoord_v, position),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, EntityData_o*, entityData),
    FIELD(Public | NonSerialized, SpawnCallback_o*, onSpawned),
    FIELD(Public | NonSerialized, EntityCallback_o*, onDamaged),
    FIELD(Public | NonSerialized, EntityCallback_o*, onDied),
    FIELD(Public | NonSerialized, UnitKillCallback_o*, onKilledByUnit),
    // Raised on a non-lethal hit with the player unit behind the hitter.
    FIELD(Public | NonSerialized, UnitHitCallback_o*, onDamagedByUnit),
    FIELD(Public | NonSerialized, EntityCallback_o*, onLeft),
    // The spawn index, and the optional listener told the entity's object
    // when a behaviour finishes it (before it leaves).
    FIELD(Public | NonSerialized, int32_t, chainSlot),
    FIELD(Public | NonSerialized, EntityCallback_o*, finishListener),
    FIELD(Public | NonSerialized, GameEntity_o*, previous),
    FIELD(Public | NonSerialized, GameEntity_o*, next),
    FIELD(Public, FireSchedule_o*, fireSchedule),
    // Raised with the entity's object when it finishes after dying; set by
    // Finish until the next late step gives the object back to the pool.
    FIELD(Public | NonSerialized, EntityCallback_o*, onFinished),
    FIELD(Public | NonSerialized, bool, finished),
    // This life's hit points at spawn and the part of the record's score
    // value not yet paid out.
    FIELD(Public | NonSerialized, int32_t, spawnHitPoints),
    FIELD(Public | NonSerialized, int32_t, remainingScore),
    // What this life holds of the scene's live count (0 or 1): taken at a
    // spawn with a record not uncounted, given back by Finish and Leave.
    FIELD(Public | NonSerialized, int32_t, liveCountHeld),
    // True until the first spawn, which hooks TakeHit to the object's relay.
    FIELD(Public | NonSerialized, bool, firstSpawn, true),
    // The object's damage table, looked up at each spawn.
    FIELD(Public | NonSerialized, DamageTable_o*, damageTable),
    // When set and it answers false, hits cannot take the last hit point.
    FIELD(Public | NonSerialized, DeathCheck_o*, canDie),
    CPP(void GiveBackLiveCount();),
    METHOD(Public, void, Leave, ()),
    METHOD(Public, void, Finish, ()),
    // Raise onFinished / onLeft with the entity's object and do nothing else.
    METHOD(Public, void, RaiseFinished, ()),
    METHOD(Public, void, RaiseLeft, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, LateStep, ()),
    METHOD(Public, void, Release, ()),
    METHOD(Public, void, AppendToChain, (GameEntity_o * other)),
    METHOD(Public, void, Unlink, ()),
    METHOD(Public | SpecialName, bool, get_IsChainHead, ()),
    METHOD(Public | SpecialName, bool, get_IsChainTail, ()),
    METHOD(Public | SpecialName, int32_t, get_ChainLength, ()),
    METHOD(Public | SpecialName, int32_t, get_FollowerCount, ()),
    // The first entity along previous, and how many come before this one.
    METHOD(Public | SpecialName, GameEntity_o*, get_ChainHead, ()),
    METHOD(Public | SpecialName, int32_t, get_ChainIndex, ()),
    METHOD(Public, void, ForEachInChain, (EntityVisitor_o * visitor)),
    METHOD(Public, void, PickFromChain, (int32_t count, EntityVisitor_o* visitor)),
    METHOD(Public, void, Tick, ()),
    STATIC_METHOD(Public, void, RegisterUpdate, (GameEntity_o * entity)),
    STATIC_METHOD(Public, void, UnregisterUpdate, (GameEntity_o * entity)),
    METHOD(Public | SpecialName, bool, get_IsAlive, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public | SpecialName, float, get_HitPointPercent, ()),
    METHOD(Public, void, Damage, (int32_t amount, DorodEngine::GameObject_o* source)),
    METHOD(Public, void, ApplyDamage, (DorodEngine::GameObject_o * hitter, int32_t damage)),
    METHOD(Public, void, Kill, ()),
    // A non-lethal hit: the record's hit sound, and the share of the score
    // trunc(dealt / hit points at spawn x score value + 0.5) (single
    // precision, at most what is left) to the unit behind the hitter, then
    // onDamagedByUnit with that unit.
    METHOD(Public, void, OnHit, (DorodEngine::GameObject_o * hitter, int32_t dealt)),
    METHOD(Private, void, PayShare, (GameUnit_o * unit, int32_t dealt)),
    STATIC_METHOD(Public, StageState_o*, CurrentStageState, ()),
    // The relay's contact handler: nothing while invulnerable or dead, else
    // Damage by the hitter.
    METHOD(Public, void, TakeHit, (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* hitter, int32_t damage)),
    METHOD(Public | SpecialName, bool, get_CanBeHit, ()),
    // The damage scaled by the damage table for the hitter's damage kind
    // (its own DamageKind component), converted back toward zero with
    // saturation; unchanged without a table or a kind.
    METHOD(Public, int32_t, ModifyDamage, (DorodEngine::GameObject_o * hitter, int32_t damage)),
    METHOD(Public, void, Die, (DorodEngine::GameObject_o * killer)),
    METHOD(Public, void, Spawn, ()),
    // The object pool's spawn message.
    METHOD(Private, void, OnSpawned, ()),
    // The player unit behind a shooter: the unit on the shooter or its
    // parents, else the unit behind the owner of a shot; null otherwise.
    STATIC_METHOD(Public, GameUnit_o*, UnitOfShooter, (DorodEngine::GameObject_o * shooter)),
    // The player unit behind a hitter's owner link (the IEntityLink on the
    // hitter or its parents): the GameUnit on the owner's object; null when
    // the hitter, the link, its owner or the owner's object is missing.
    STATIC_METHOD(Public, GameUnit_o*, FindHittingUnit, (DorodEngine::GameObject_o * hitter)),
    STATIC_METHOD(Public, GameUnit_o*, UnitOfLink, (vo::Vo2ZozObject * link)),
    // count copies of the prefab from the object pool at a world position,
    // each put under the director's spawn root as the pool hands it out
    // (before its spawn message); an entity among them is jittered from the
    // last one's place by up to d = count / 5 x 0.1 + 0.2 on x, then y, and
    // placed on the tube at depth 0 from there. Nothing for a null prefab or
    // once the pool has gone.
    STATIC_METHOD(Public, void, SpawnPrefabs, (DorodEngine::GameObject_o * prefab, int32_t count,
                                               DorodEngine::Vector3_v position)),
    // SpawnPrefabs at the source's position; nothing for a null prefab or
    // source, or a count of 0.
    STATIC_METHOD(Public, void, SpawnAtObject, (DorodEngine::GameObject_o * source, DorodEngine::GameObject_o* prefab,
                                                int32_t count)));

// SpaceShooter.SpawnBatch: one SpawnPrefabs call's position and count, which
// places each object as the pool hands it out.
VO_MANAGED_CLASS(SpawnBatch, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, position),
    FIELD(Public, int32_t, count),
    METHOD(Public, void, PlaceSpawned, (DorodEngine::GameObject_o * spawned)));
} // namespace SpaceShooter
