// SpaceShooter.GameEntity: the game's entity component: what makes a game
// object a target in play, and the owner link of what it carries
// (IEntityLink: GetOwner the entity, GetState 3, GetGameObject its object).
//
// - state: Active from each spawn, Dying from its death, Finished once a
//   behaviour finishes it (Finish, after its death) or it leaves play alive
//   (Leave), Inactive again when its next late step gives it back to the
//   object pool (Recycle: out of its chain, then despawned; once however
//   often it was finished). A dying entity's relay deals nothing from its
//   first late step on (collisionPending, DisableCollisionOnce).
// - Spawn (on the object pool's spawn message; virtual, an override calls
//   the base first) starts a life from the settings record (entityData): an
//   entity without one logs an error and does not spawn. Hit points set on
//   the entity before its first life (maxHitPoints) stand in for the
//   record's in every life; else a record of more than 1000 hit points gets
//   70 % more with two units in play (saturating). Then the relay's contact
//   damage (the first spawn adds TakeHit to its handlers), the live count
//   in the effect scheduler (unless uncounted), onSpawned, the damage table,
//   the spawn sound and the OnSpawn hook.
// - TakeHit (the relay's handler) and Damage: nothing while invulnerable or
//   not Active, else ApplyDamage of the hit scaled by the damage table for
//   the hitter's DamageKind (converted toward zero, saturating).
//   ApplyDamage: nothing for a damage or hit points below 1; min(hit
//   points, damage), less one when it would take the last point and canDie
//   answers false or the protection keeps the entity alive; what leaves
//   points is a hit (OnHit), what takes the last one a death (Die).
// - OnHit (Active only): the overlay's hit count, total damage (over all
//   lives) and damage rate over the run's time, the hit sound, the share of
//   the score trunc(dealt / maxHitPoints x score value + 0.5) (single
//   precision, at most what is left) to the unit behind the hitter and
//   onDamagedByUnit, then onDamaged and the OnDamaged hook with the
//   hitter's owner link (null without one). The unit behind a hitter or
//   killer is its link's (UnitOfLink), else UnitOfShooter's, so a shot
//   without a link still pays the unit that fired it.
// - Die (Active only): Dying, the record's death action on the effect
//   anchor (else the entity's object), the death effect at the anchor
//   through the scheduler; with a unit behind the killer: its index kept
//   (lastHitterIndex), the ship-kill achievement for a tracked entity
//   killed by the ship itself, the rest of the score and the kill bonus
//   (shown where the entity died), onKilledByUnit and OnKilledBy; then the
//   audio's target flag when signalAudioOnDeath, onDied and OnDied with
//   the killer's owner link (null without one).
// - AwardGroupBonus: the record's group bonus to the last killer (logged
//   with the stage's score after it), the group-clear effect and
//   OnGroupCleared of that unit.
// - Kill: with at least one point, points to 0 and death by its own object.
// - Release: Leave, then Recycle at once.
// - its chain (a group flying together): previous and next, the tail being
//   the member without a next. A member stays in its chain, dying too,
//   until it is recycled. ChainLength counts the members of the whole
//   chain, FollowerCount the ones after it; ForEachInChain visits every
//   member from the head on, ForEachMember from the tail back to the head
//   (a ring closed by bad links is walked once); PickFromChain visits n members drawn at
//   random in one pass (every member when n is at least the length).
// - SpawnPrefabs(prefab, count, position): count copies through the object
//   pool under the director's spawn root, each placed at the position, an
//   entity among them jittered from the previous one's place.
// - SetTubePosition(depth, radius, angle, speed): its place in the tube,
//   applied to the transform, and its turning speed.
// - Tick runs the OnTick hook, for entities listed with RegisterUpdate in
//   the shot registry (the removal only while the registry exists).
// - fireSchedule: the shot schedule its behaviours fire.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/EntityCallbacks.h"
#include "Managed/Game/Entity/EntityData.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Tube/DamageTable.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/FireSchedule.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct GameEntity_o;
VO_MANAGED_DELEGATE(EntityVisitor, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(GameEntity_o*));

// The entity's life states (the field state holds their numbers).
VO_MANAGED_ENUM(EntityState, int32_t, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    VALUE(Active, 0), VALUE(Dying, 1), VALUE(Finished, 2), VALUE(Inactive, 3));
constexpr int32_t kEntityActive = 0;
constexpr int32_t kEntityDying = 1;
constexpr int32_t kEntityFinished = 2;
constexpr int32_t kEntityInactive = 3;

VO_MANAGED_CLASS(GameEntity, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEntityLink_o),
    FIELD(Public, EntityData_o*, entityData),
    // The scene's effect scheduler, fetched at each spawn.
    FIELD(Public | NonSerialized, EffectScheduler_o*, effectScheduler),
    FIELD(Public | NonSerialized, int32_t, state, kEntityInactive),
    // This life's hit points at spawn (from the record). Set on the entity
    // before its first life, they stand in for the record's in every life
    // (ownHitPoints keeps them).
    FIELD(Public, int32_t, maxHitPoints),
    FIELD(Public, int32_t, hitPoints),
    // The part of the record's score value not yet paid out.
    FIELD(Public | NonSerialized, int32_t, remainingScore),
    // True until the first spawn, which hooks TakeHit to the object's relay.
    FIELD(Public | NonSerialized, bool, firstSpawn, true),
    // What this life holds of the scene's live count (0 or 1): taken at a
    // spawn with a record not uncounted, given back by Finish and Leave.
    FIELD(Public | NonSerialized, int32_t, liveCountHeld),
    FIELD(Public | NonSerialized, bool, invulnerable),
    // On death the game audio's target flag B is raised.
    FIELD(Public, bool, signalAudioOnDeath),
    FIELD(Public | NonSerialized, GameEntity_o*, previous),
    FIELD(Public | NonSerialized, GameEntity_o*, next),
    // The spawn index a formation gives each member.
    FIELD(Public | NonSerialized, int32_t, chainSlot),
    // The registry index of the unit that killed the entity.
    FIELD(Public | NonSerialized, int32_t, lastHitterIndex),
    FIELD(Public | NonSerialized, TubeCoord_v, position),
    FIELD(Public | NonSerialized, float, angularSpeed),
    // Where the death and group-clear effects play and what the death
    // action runs on; the entity's own object when null.
    FIELD(Public, DorodEngine::GameObject_o*, effectAnchor),
    // The object's damage table, looked up at each spawn.
    FIELD(Public | NonSerialized, DamageTable_o*, damageTable),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    // Raised with the entity when it finishes after dying, and
    // when it leaves play without dying.
    FIELD(Public | NonSerialized, EntityEvent_o*, onFinished),
    FIELD(Public | NonSerialized, EntityEvent_o*, onLeft),
    FIELD(Public | NonSerialized, SpawnCallback_o*, onSpawned),
    // Raised on a non-lethal hit and on the death with the owner link on the
    // hitter or killer (or its parents); null for one without a link (a
    // plain object, a boss's bullet).
    FIELD(Public | NonSerialized, EntityCallback_o*, onDamaged),
    FIELD(Public | NonSerialized, EntityCallback_o*, onDied),
    // Raised on a non-lethal hit with the player unit behind the hitter.
    FIELD(Public | NonSerialized, UnitHitCallback_o*, onDamagedByUnit),
    FIELD(Public | NonSerialized, UnitKillCallback_o*, onKilledByUnit),
    // When set and it answers false, hits cannot take the last hit point.
    FIELD(Public | NonSerialized, DeathCheck_o*, canDie),
    // The damage taken over all the entity's lives (never reset).
    FIELD(Public | NonSerialized, float, totalDamage),
    // Set by a death: the next late step turns the relay's amount to 0.
    FIELD(Public | NonSerialized, bool, collisionPending),
    // The protection: while present and not enabled, a hit leaves one point.
    FIELD(Public, DorodEngine::Behaviour_o*, protection),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, lastSource),
    // The optional listener told the entity's object when a behaviour
    // finishes it (before it leaves).
    FIELD(Public | NonSerialized, FinishCallback_o*, finishListener),
    FIELD(Public | NonSerialized, int32_t, ownHitPoints),
    FIELD(Public, FireSchedule_o*, fireSchedule),
    // The owner link: SetOwner ignores its argument, GetOwner is the entity,
    // GetState 3 (an entity), GetGameObject its object.
    METHOD(Public | Virtual | Final, void, SetOwner, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual | Final, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public | Virtual | Final, int32_t, GetState, ()),
    METHOD(Public | Virtual | Final, DorodEngine::GameObject_o*, GetGameObject, ()),
    // The hooks of subclasses, empty here, in slot order; OnSpawn runs last
    // in Spawn (it is not named after the pool's spawn message, which starts
    // the life), OnHook3 is never called by the entity.
    METHOD(Public | Virtual, void, OnSpawn, ()),
    METHOD(Public | Virtual, void, OnDamaged, (vo::Vo2ZozObject * hitter)),
    METHOD(Public | Virtual, void, OnHook3, ()),
    METHOD(Public | Virtual, void, OnDied, (vo::Vo2ZozObject * killer)),
    METHOD(Public | Virtual, void, OnKilledBy, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnGroupCleared, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnTick, ()),
    // position = (angle, radius, depth) applied to the transform with its
    // rotation; angularSpeed = the fourth value.
    METHOD(Public | Virtual, void, SetTubePosition, (float depth, float radius, float angle, float speed)),
    METHOD(Public | Virtual, void, Spawn, ()),
    // The hook calls through the receiver's class.
    CPP(void CallOnSpawn(); void CallOnDamaged(vo::Vo2ZozObject* hitter); void CallOnDied(vo::Vo2ZozObject* killer);
        void CallOnKilledBy(GameUnit_o* unit); void CallOnGroupCleared(GameUnit_o* unit); void CallSpawn();),
    // The death and group-clear effects' place: the anchor's, else the
    // entity's.
    CPP(DorodEngine::Vector3_v EffectPosition();),
    CPP(void GiveBackLiveCount();),
    METHOD(Public, void, Leave, ()),
    METHOD(Public, void, Finish, ()),
    // Raise onFinished / onLeft with the entity and do nothing else.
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
    METHOD(Public, void, ForEachMember, (EntityVisitor_o * visitor)),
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
    // The group bonus to the last killer, the group-clear effect and the
    // killer's OnGroupCleared.
    METHOD(Public, void, AwardGroupBonus, ()),
    // A dying entity's relay deals nothing from its first late step on.
    METHOD(Public, void, DisableCollisionOnce, ()),
    // Inactive, out of its chain and back to the object pool.
    METHOD(Public, void, Recycle, ()),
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
