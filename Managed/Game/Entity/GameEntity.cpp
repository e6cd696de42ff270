/*
 * Runs the life of a pooled entity: its hit points, the score it pays, its end and its place in a
 * doubly linked chain. Spawn makes it active; hits go through ApplyDamage to OnHit or Die, and Die
 * only marks it dying and pays the killer. It stays dying until Finish or Leave marks it finished,
 * and LateStep then unlinks it and returns it to the pool. At each stage the delegate runs before
 * the virtual hook. The score moves from remainingScore to the players, by shares for hits and the
 * rest at death.
 */
#include "Managed/Game/Entity/GameEntity.h"

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/DamageKind.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Managed/Game/Weapons/BossBullet.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
// The debug overlay's hit statistics.
constexpr const char* kHitCountKey = "Entity hits";
constexpr const char* kTotalDamageKey = "Entity damage";
constexpr const char* kDamageRateKey = "Entity damage/s";

// The achievement a tracked entity's kill by its unit's own ship advances
// (its entry in the reporter's table).
constexpr int32_t kShipKillAchievement = 13;

// The owner link on a hitter or its parents; null when none.
vo::Vo2ZozObject* LinkOf(DorodEngine::GameObject_o* hitter)
{
    // The engine's own truth test and not a pointer check, because a destroyed object still has a
    // non-null pointer.
    if (!DorodEngine::Object_o::op_Implicit(hitter))
        return nullptr;
    DorodEngine::Component_o* link = hitter->GetComponentInParent(vo::ClassGetSystemType(IEntityLink_o::vo_Class()));
    return DorodEngine::Object_o::op_Implicit(link) ? link : nullptr;
}

void PlayEntitySound(vo::Vo2ZozString* path)
{
    if (path == nullptr || vo::StringLength(path) == 0)
        return;
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlaySound(path);
}

int32_t UnitCount()
{
    // Without a director or a registry the answer is 0, which in Spawn leaves the hit points
    // unscaled.
    if (!Singleton<GameDirector_o>::get_Exists())
        return 0;
    UnitRegistry_o* units = Singleton<GameDirector_o>::get_Instance()->get_UnitRegistry();
    return DorodEngine::Object_o::op_Implicit(units) ? units->get_Count() : 0;
}

// The player unit behind a hitter whose owner link is known: the one
// behind the link, else the one behind a shot's owner object.
GameUnit_o* UnitBehind(vo::Vo2ZozObject* link, DorodEngine::GameObject_o* hitter)
{
    GameUnit_o* unit = link != nullptr ? GameEntity_o::UnitOfLink(link) : nullptr;
    return unit != nullptr ? unit : GameEntity_o::UnitOfShooter(hitter);
}

template <class Signature>
const vo::MethodInfo* EntityHook(const char* name)
{
    // Looks the method up on GameEntity_o; vo::CallVirtual then picks the override of the
    // receiver's own class. The callers keep the result in a function static, so each lookup by
    // name runs once.
    return vo::FindMethod<Signature>(GameEntity_o::vo_Class(), name);
}
} // namespace

// Does nothing by default. Die calls it virtually on the record's deathAction, with the effect
// anchor or else the entity's own object.
void EntityAction_o::Run(DorodEngine::GameObject_o*)
{
}

// Ignored, because an entity is its own owner: GetOwner returns the entity itself, so UnitOfLink
// looks for a unit on the entity's own object.
void GameEntity_o::SetOwner(vo::Vo2ZozObject*)
{
}

vo::Vo2ZozObject* GameEntity_o::GetOwner()
{
    return this;
}

int32_t GameEntity_o::GetState()
{
    return 3;
}

DorodEngine::GameObject_o* GameEntity_o::GetGameObject()
{
    return get_gameObject();
}

// The hooks are empty here. They are reached through the Call methods below, which find a
// subclass's override.
void GameEntity_o::OnSpawn() {}
void GameEntity_o::OnDamaged(vo::Vo2ZozObject*) {}
void GameEntity_o::OnHook3() {}
void GameEntity_o::OnDied(vo::Vo2ZozObject*) {}
void GameEntity_o::OnKilledBy(GameUnit_o*) {}
void GameEntity_o::OnGroupCleared(GameUnit_o*) {}
void GameEntity_o::OnTick() {}

// Dispatches on the entity's runtime class, so an override runs in place of the empty body above.
// The other Call methods work the same way.
void GameEntity_o::CallOnSpawn()
{
    static const vo::MethodInfo* const s_Hook = EntityHook<void()>("OnSpawn");
    vo::CallVirtual<void()>(this, s_Hook);
}

void GameEntity_o::CallOnDamaged(vo::Vo2ZozObject* hitter)
{
    static const vo::MethodInfo* const s_Hook = EntityHook<void(vo::Vo2ZozObject*)>("OnDamaged");
    vo::CallVirtual<void(vo::Vo2ZozObject*)>(this, s_Hook, hitter);
}

void GameEntity_o::CallOnDied(vo::Vo2ZozObject* killer)
{
    static const vo::MethodInfo* const s_Hook = EntityHook<void(vo::Vo2ZozObject*)>("OnDied");
    vo::CallVirtual<void(vo::Vo2ZozObject*)>(this, s_Hook, killer);
}

void GameEntity_o::CallOnKilledBy(GameUnit_o* unit)
{
    static const vo::MethodInfo* const s_Hook = EntityHook<void(GameUnit_o*)>("OnKilledBy");
    vo::CallVirtual<void(GameUnit_o*)>(this, s_Hook, unit);
}

void GameEntity_o::CallOnGroupCleared(GameUnit_o* unit)
{
    static const vo::MethodInfo* const s_Hook = EntityHook<void(GameUnit_o*)>("OnGroupCleared");
    vo::CallVirtual<void(GameUnit_o*)>(this, s_Hook, unit);
}

// Spawn itself can be overridden too; OnSpawned comes through here so that a subclass's version
// runs.
void GameEntity_o::CallSpawn()
{
    static const vo::MethodInfo* const s_Spawn = EntityHook<void()>("Spawn");
    vo::CallVirtual<void()>(this, s_Spawn);
}

// The parameters run depth, radius, angle while TubeCoord_v takes angle, radius, depth. All are
// floats, so a swapped pair still compiles. The speed is only stored here.
void GameEntity_o::SetTubePosition(float depth, float radius, float angle, float speed)
{
    position = TubeCoord_v{angle, radius, depth};
    position.ApplyTo(get_CachedTransform(), true);
    angularSpeed = speed;
}

// Excludes the two end states only, so kEntityInactive, which Recycle sets, also answers true.
// get_CanBeHit is the stricter test and asks for kEntityActive.
bool GameEntity_o::get_IsAlive()
{
    return state != kEntityDying && state != kEntityFinished;
}

DorodEngine::Transform_o* GameEntity_o::get_CachedTransform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

float GameEntity_o::get_HitPointPercent()
{
    // Cast before dividing: 30 of 40 hit points gives 75, where an integer division would give 0.
    return static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints) * 100.0f;
}

// Takes the amount as it is, without the damage table that TakeHit applies. Note that ApplyDamage
// has the two arguments the other way round.
void GameEntity_o::Damage(int32_t amount, DorodEngine::GameObject_o* source)
{
    if (!get_CanBeHit())
        return;
    ApplyDamage(source, amount);
}

// Caps the damage at the hit points left, so a blow of 50 on an entity with 30 deals 30. A deadly
// blow held off by canDie or protection leaves one hit point and deals 29 in that case.
void GameEntity_o::ApplyDamage(DorodEngine::GameObject_o* hitter, int32_t damage)
{
    if (damage < 1 || hitPoints < 1)
        return;
    int32_t dealt = damage < hitPoints ? damage : hitPoints;
    bool keptByCheck = false;
    bool shielded = false;
    if (dealt >= hitPoints)
    {
        // canDie is asked only for a blow that would kill, so its callback does not run on
        // ordinary hits.
        keptByCheck = canDie != nullptr && !canDie->Invoke();
        // The protection component shields while it is disabled; once enabled it no longer holds
        // off a deadly blow.
        shielded = DorodEngine::Object_o::op_Inequality(protection, nullptr) && !protection->get_enabled();
        if (keptByCheck || shielded)
            dealt = hitPoints - 1;
    }
    // At 1 hit point a blow held off deals 1 - 1 = 0. Held off by canDie alone it is still
    // reported as a hit; with the shield in play it is not.
    hitPoints -= dealt;
    lastSource = hitter;
    if (hitPoints <= 0)
    {
        // The killing blow skips OnHit, so it pays no share: Die hands over the whole remaining
        // score instead.
        Die(hitter);
        return;
    }
    // A hit the protection brought to nothing is no hit at all.
    if (dealt > 0 || !shielded)
        OnHit(hitter, dealt);
}

bool GameEntity_o::get_CanBeHit()
{
    return !invulnerable && state == kEntityActive;
}

// Spawn binds this as the collision handler by its name and its three parameters, so both must
// stay in step with that lookup. The first argument is not used.
void GameEntity_o::TakeHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o* hitter, int32_t damage)
{
    if (!get_CanBeHit())
        return;
    ApplyDamage(hitter, ModifyDamage(hitter, damage));
}

// Damage passes unchanged without a table, without a live hitter, or when the hitter has no
// DamageKind. The kind is looked for on the hitter itself, not on its parents.
int32_t GameEntity_o::ModifyDamage(DorodEngine::GameObject_o* hitter, int32_t damage)
{
    if (!DorodEngine::Object_o::op_Implicit(damageTable) || !DorodEngine::Object_o::op_Implicit(hitter))
        return damage;
    DamageKind_o* kind = DorodEngine::GameObject_GetComponentOf<DamageKind_o>(hitter);
    if (!DorodEngine::Object_o::op_Implicit(kind))
        return damage;
    return vo::ConvertToInt32(damageTable->Apply(kind->kind, static_cast<float>(damage)));
}

StageState_o* GameEntity_o::CurrentStageState()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    LevelController_o* level = Singleton<GameDirector_o>::get_Instance()->get_LevelController();
    return DorodEngine::Object_o::op_Implicit(level) ? level->get_StageState() : nullptr;
}

void GameEntity_o::OnHit(DorodEngine::GameObject_o* hitter, int32_t dealt)
{
    // Asked again because the canDie callback may have ended the entity since the caller's check.
    if (state != kEntityActive)
        return;
    DebugOverlay_o::AddValue(vo::StringNew(kHitCountKey), 1.0f);
    totalDamage += static_cast<float>(dealt);
    DebugOverlay_o::SetValue(vo::StringNew(kTotalDamageKey), totalDamage);
    const float elapsed =
        Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance()->GetRunDuration() : 0.0f;
    DebugOverlay_o::SetValue(vo::StringNew(kDamageRateKey), totalDamage / elapsed);
    if (entityData != nullptr)
        PlayEntitySound(entityData->hitSound);
    vo::Vo2ZozObject* link = LinkOf(hitter);
    if (GameUnit_o* unit = UnitBehind(link, hitter))
    {
        // Paid before the delegates and the hook, so they see the stage score with this hit
        // already in it.
        PayShare(unit, dealt);
        if (onDamagedByUnit != nullptr)
            onDamagedByUnit->Invoke(unit);
    }
    // The link is null when neither the hitter nor a parent has one, so listeners must accept
    // null.
    if (onDamaged != nullptr)
        onDamaged->Invoke(reinterpret_cast<IEntityLink_o*>(link));
    CallOnDamaged(link);
}

// Pays the part of scoreValue that matches the part of the hit points taken, rounded and capped by
// what is left. With 100 hit points and a score of 1000, a hit of 30 gives 300.5, so 300 is paid
// and 700 remains.
void GameEntity_o::PayShare(GameUnit_o* unit, int32_t dealt)
{
    if (remainingScore < 1 || maxHitPoints < 1 || entityData == nullptr)
        return;
    const float exact = static_cast<float>(dealt) / static_cast<float>(maxHitPoints) *
                            static_cast<float>(entityData->scoreValue) +
                        0.5f;
    int32_t share = vo::ConvertToInt32(exact);
    share = share < remainingScore ? share : remainingScore;
    if (share < 1)
        return;
    if (StageState_o* stage = CurrentStageState())
        stage->AddPlayerScore(share, unit->playerIndex);
    // Lowered even when there was no stage state to take the share, so that part is not paid out
    // later.
    remainingScore -= share;
}

// Passes over invulnerable, canDie and protection. The entity's own object stands in as the
// killer, so a player is paid only if that object leads to a unit.
void GameEntity_o::Kill()
{
    if (hitPoints < 1)
        return;
    hitPoints = 0;
    Die(get_gameObject());
}

DorodEngine::Vector3_v GameEntity_o::EffectPosition()
{
    if (DorodEngine::Object_o::op_Implicit(effectAnchor))
        return effectAnchor->get_transform()->position();
    return get_CachedTransform()->position();
}

void GameEntity_o::Die(DorodEngine::GameObject_o* killer)
{
    if (state != kEntityActive)
        return;
    // Set before any callback runs: a hit or kill made from one of them finds the entity no longer
    // active and returns, so a death is paid once.
    state = kEntityDying;
    // Leaves the contact damage to the next LateStep, which sets it to 0 through
    // DisableCollisionOnce.
    collisionPending = true;
    hitPoints = 0;
    if (entityData != nullptr)
    {
        // The same condition under which Spawn starts the timer; the two must stay alike, or a
        // timer would run on or be stopped without a start.
        if (entityData->tracked && entityData->stageWeight >= 1)
            if (StageState_o* stage = CurrentStageState())
                stage->StopTimer();
        if (DorodEngine::Object_o::op_Implicit(entityData->deathAction))
        {
            static const vo::MethodInfo* const s_Run =
                vo::FindMethod<void(DorodEngine::GameObject_o*)>(EntityAction_o::vo_Class(), "Run");
            vo::CallVirtual<void(DorodEngine::GameObject_o*)>(
                entityData->deathAction, s_Run,
                DorodEngine::Object_o::op_Implicit(effectAnchor) ? effectAnchor : get_gameObject());
        }
        if (DorodEngine::Object_o::op_Implicit(effectScheduler) &&
            DorodEngine::Object_o::op_Implicit(entityData->deathEffect))
            effectScheduler->PlayEffect(entityData->deathEffect, entityData->effectDelay, EffectPosition());
    }
    vo::Vo2ZozObject* link = LinkOf(killer);
    if (GameUnit_o* unit = UnitBehind(link, killer))
    {
        // Kept after the death, because AwardGroupBonus reads it later to know which player to
        // pay.
        lastHitterIndex = unit->playerIndex;
        StageState_o* stage = CurrentStageState();
        // A tracked entity killed by the ship itself (its object or body).
        const bool byShip = DorodEngine::Object_o::op_Implicit(killer) &&
                            (killer == unit->get_gameObject() || killer == unit->body);
        if (entityData != nullptr && entityData->tracked && byShip && unit->get_IsActiveOnLayer() &&
            Singleton<AchievementReporter_o>::get_Exists())
            Singleton<AchievementReporter_o>::get_Instance()->ReportProgress(
                AchievementReporter_o::GetId(kShipKillAchievement), 100.0);
        // The killer gets whatever the shares left, rounding included: after 300 of 1000 was paid,
        // 700. Set to 0 next, so nothing can be paid twice.
        if (remainingScore >= 1 && stage != nullptr)
            stage->AddPlayerScore(remainingScore, lastHitterIndex);
        remainingScore = 0;
        // Comes on top of scoreValue and not out of it, and is paid with the entity's position.
        if (entityData != nullptr && entityData->killBonus >= 1 && stage != nullptr)
        {
            const DorodEngine::Vector3_v at = get_CachedTransform()->position();
            stage->AddPlayerScoreAt(entityData->killBonus, lastHitterIndex, at.x, at.y, at.z);
        }
        if (onKilledByUnit != nullptr)
            onKilledByUnit->Invoke(unit);
        CallOnKilledBy(unit);
    }
    if (signalAudioOnDeath)
        if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
            audio->SetTargetFlagB(true);
    // Raised for every death, also one without a unit behind it, and after the unit's own
    // callbacks; the link may be null.
    if (onDied != nullptr)
        onDied->Invoke(reinterpret_cast<IEntityLink_o*>(link));
    CallOnDied(link);
}

// Meant for the member whose end completes a group: the score, the effect and the hook all use
// this member's position, record and last hitter.
void GameEntity_o::AwardGroupBonus()
{
    if (entityData == nullptr)
        return;
    // Only the score depends on groupBonus and a stage. With a bonus of 0 the effect and the hook
    // below still run.
    if (entityData->groupBonus >= 1)
        if (StageState_o* stage = CurrentStageState())
        {
            const DorodEngine::Vector3_v at = get_CachedTransform()->position();
            stage->AddPlayerScoreAt(entityData->groupBonus, lastHitterIndex, at.x, at.y, at.z);
            GameLog_o::Log(vo::Concat("GameEntity: group bonus ", entityData->groupBonus, " to player ",
                                      lastHitterIndex + 1, ", stage score ", stage->get_Score()));
        }
    if (DorodEngine::Object_o::op_Implicit(effectScheduler) &&
        DorodEngine::Object_o::op_Implicit(entityData->groupClearEffect))
        effectScheduler->PlayEffect(entityData->groupClearEffect, entityData->effectDelay, EffectPosition());
    if (Singleton<GameDirector_o>::get_Exists())
    {
        UnitRegistry_o* units = Singleton<GameDirector_o>::get_Instance()->get_UnitRegistry();
        // Looked up afresh, since the unit may have gone since the kill; the hook is left out when
        // no live unit has that index.
        GameUnit_o* unit = DorodEngine::Object_o::op_Implicit(units) ? units->GetAt(lastHitterIndex) : nullptr;
        if (DorodEngine::Object_o::op_Implicit(unit))
            CallOnGroupCleared(unit);
    }
}

void GameEntity_o::Spawn()
{
    // Returns before anything is changed, so an entity without a record keeps its former state and
    // raises no spawn callback.
    if (entityData == nullptr)
    {
        DorodEngine::Debug::LogError(
            vo::Concat(vo::StringNew("GameEntity: "), get_name(),
                       vo::StringNew(" has no entity settings (entityData); it is not spawned")),
            this);
        return;
    }
    // Hit points set on the entity itself before its first life stand in
    // for the record's in every life.
    if (firstSpawn)
        ownHitPoints = maxHitPoints;
    state = kEntityActive;
    remainingScore = entityData->scoreValue;
    // ownHitPoints is taken on the first life only, because maxHitPoints is overwritten here. Read
    // again in a later life, last time's result, such as 3400, would pass for a value set on the
    // entity.
    if (ownHitPoints >= 1)
        maxHitPoints = ownHitPoints;
    else
    {
        // With two units a record of 1000 stays at 1000 and one of 2000 becomes 3400. Hit points
        // set on the entity itself are not scaled.
        maxHitPoints = entityData->hitPoints;
        // More than 1000 hit points get 70 % more with two units in play
        // (saturating: a product past the integer range is the largest).
        if (entityData->hitPoints >= 1001 && UnitCount() >= 2)
            maxHitPoints =
                vo::ConvertToInt32(GameUtil_o::MultiplyClamped(static_cast<float>(entityData->hitPoints), 1.7f));
    }
    hitPoints = maxHitPoints;
    // The object is reused from the pool, so what the last life left in these fields has to be
    // cleared.
    invulnerable = false;
    lastSource = nullptr;
    if (firstSpawn)
    {
        firstSpawn = false;
        // The handler is added in the first life only; adding it in each life would deliver one
        // collision several times. Later lives just restore the amount, which the end of a life
        // sets to 0.
        CollisionRelay_o::SetAmountAndAddHandler(
            get_gameObject(), entityData->contactDamage,
            CollisionHandler_o::New(this, vo::ClassGetMethod(GameEntity_o::vo_Class(), "TakeHit", 3)));
    }
    else
        CollisionRelay_o::SetAmount(get_gameObject(), entityData->contactDamage);
    effectScheduler = EffectScheduler_o::get_Instance();
    if (!entityData->uncounted && DorodEngine::Object_o::op_Implicit(effectScheduler))
    {
        effectScheduler->AddLiveCount(1);
        // Remembers what was added, so GiveBackLiveCount returns exactly that much, also when
        // uncounted has changed since.
        ++liveCountHeld;
    }
    // A tracked entity's life is a timed section of the stage: the stage
    // timer runs from its spawn to its death, and its weight is its par.
    if (entityData->tracked && entityData->stageWeight >= 1)
        if (StageState_o* stage = CurrentStageState())
            stage->StartTimer(entityData->stageWeight);
    // Raised once state and hit points are set, so a listener finds an entity that is already
    // active.
    if (onSpawned != nullptr)
        onSpawned->Invoke();
    // Read after onSpawned, so a table that a listener adds there is picked up. Null leaves damage
    // unchanged.
    damageTable = GetComponent<DamageTable_o>();
    PlayEntitySound(entityData->spawnSound);
    CallOnSpawn();
}

void GameEntity_o::GiveBackLiveCount()
{
    if (liveCountHeld < 1)
        return;
    if (DorodEngine::Object_o::op_Implicit(effectScheduler))
        effectScheduler->AddLiveCount(-liveCountHeld);
    // Cleared even if the scheduler is gone, so a second end, such as Release after Finish, gives
    // nothing back twice.
    liveCountHeld = 0;
}

// Ends the life as a completed one; a formation counts it as a kill. The object is not despawned
// here but in the next LateStep.
void GameEntity_o::Finish()
{
    CollisionRelay_o::SetAmount(get_gameObject(), 0);
    // Set before the delegate runs, so a listener already sees get_IsAlive as false and can count
    // this member among the ended.
    state = kEntityFinished;
    GiveBackLiveCount();
    if (onFinished != nullptr)
        onFinished->Invoke(this);
}

// Differs from Finish only in the delegate it raises, and that decides the group bonus: a
// formation with one member that left pays none.
void GameEntity_o::Leave()
{
    CollisionRelay_o::SetAmount(get_gameObject(), 0);
    state = kEntityFinished;
    GiveBackLiveCount();
    if (onLeft != nullptr)
        onLeft->Invoke(this);
}

// Raises the delegate alone. State, contact damage and live count stay as they are, so the entity
// is not recycled because of it.
void GameEntity_o::RaiseFinished()
{
    if (onFinished != nullptr)
        onFinished->Invoke(this);
}

void GameEntity_o::RaiseLeft()
{
    if (onLeft != nullptr)
        onLeft->Invoke(this);
}

void GameEntity_o::DisableCollisionOnce()
{
    // Die sets the flag and the first LateStep clears it, so the contact amount is written once
    // and not on each frame spent dying.
    if (!collisionPending)
        return;
    collisionPending = false;
    CollisionRelay_o::SetAmount(get_gameObject(), 0);
}

void GameEntity_o::LateUpdate()
{
    LateStep();
}

// Recycling waits for this step, so listeners of Finish and Leave can still use the transform and
// the chain links; AwardGroupBonus needs the transform for its position.
void GameEntity_o::LateStep()
{
    if (state == kEntityDying)
        DisableCollisionOnce();
    else if (state == kEntityFinished)
        Recycle();
}

void GameEntity_o::Recycle()
{
    // Leaves kEntityFinished first, so a later LateStep does not despawn the object a second time.
    state = kEntityInactive;
    // Has to come before Despawn: the pool may hand the object out again, and old links would tie
    // the new life to the old chain.
    Unlink();
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(get_gameObject());
}

// Ends and despawns within one call instead of waiting for LateStep. onLeft runs first, while the
// entity is still in its chain.
void GameEntity_o::Release()
{
    Leave();
    Recycle();
}

namespace
{
// The head of the chain through live links; a chain closed into a ring by
// bad links stops once it has walked as many links as there are members.
GameEntity_o* HeadOf(GameEntity_o* self)
{
    GameEntity_o* head = self;
    // The test against self ends a ring that passes through this entity; the step limit ends one
    // that never comes back to it. In a ring A, B, C the search from B walks to A and C and stops
    // there.
    for (int32_t steps = 0; Alive(head->previous) && head->previous != self && steps < 100000; ++steps)
        head = head->previous;
    return head;
}

GameEntity_o* TailOf(GameEntity_o* self)
{
    GameEntity_o* tail = self;
    for (int32_t steps = 0; Alive(tail->next) && tail->next != self && steps < 100000; ++steps)
        tail = tail->next;
    return tail;
}

// The members from `from` on along next, stopping before `stop` (a ring
// closed by bad links stops where it began). A dying member still counts:
// it leaves its chain when it is recycled.
int32_t CountMembers(GameEntity_o* from, GameEntity_o* stop)
{
    int32_t n = 0;
    GameEntity_o* e = from;
    while (Alive(e) && e != stop)
    {
        ++n;
        e = e->next;
        // Tested after the step, so a ring of three counts 3 and its first member is not counted
        // again.
        if (e == from)
            break;
    }
    return n;
}
} // namespace

// Works from any member, since it looks for the tail first. The added entity must not be in a
// chain yet: its old neighbour is not updated, and adding B to its own chain A, B, C would make C
// point back to B, a ring.
void GameEntity_o::AppendToChain(GameEntity_o* other)
{
    if (!Alive(other) || other == this)
        return;
    GameEntity_o* tail = TailOf(this);
    tail->next = other;
    other->previous = tail;
}

// Joins the two neighbours, so A, B, C without B becomes A, C. Its own links are cleared last
// because both joins read them.
void GameEntity_o::Unlink()
{
    if (Alive(previous))
        previous->next = next;
    if (Alive(next))
        next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

bool GameEntity_o::get_IsChainHead()
{
    // A destroyed neighbour counts as none, so the entity behind it becomes a head without any
    // link being changed.
    return !Alive(previous);
}

bool GameEntity_o::get_IsChainTail()
{
    return !Alive(next);
}

int32_t GameEntity_o::get_ChainLength()
{
    GameEntity_o* head = HeadOf(this);
    return CountMembers(head, nullptr);
}

int32_t GameEntity_o::get_FollowerCount()
{
    // Stops before this entity, so in a ring of three it answers 2 and does not count itself.
    return Alive(next) ? CountMembers(next, this) : 0;
}

GameEntity_o* GameEntity_o::get_ChainHead()
{
    return HeadOf(this);
}

// Counts the steps back to the head, which has index 0. Unlike chainSlot it falls when a member
// ahead is recycled: index 5 becomes 4.
int32_t GameEntity_o::get_ChainIndex()
{
    int32_t n = 0;
    for (GameEntity_o* e = this; Alive(e->previous) && e->previous != this && n < 100000; e = e->previous)
        ++n;
    return n;
}

void GameEntity_o::ForEachInChain(EntityVisitor_o* visitor)
{
    GameEntity_o* head = HeadOf(this);
    GameEntity_o* e = head;
    while (Alive(e))
    {
        // Read before the visit, so the visitor may unlink or recycle e. It must not unlink the
        // entity after e, whose cleared links would end the walk there.
        GameEntity_o* after = e->next;
        if (visitor != nullptr)
            visitor->Invoke(e);
        if (after == head)
            break;
        e = after;
    }
}

// Walks from the tail to the head, the opposite order to ForEachInChain, and likewise reads the
// next step before the visit.
void GameEntity_o::ForEachMember(EntityVisitor_o* visitor)
{
    GameEntity_o* tail = TailOf(this);
    GameEntity_o* e = tail;
    // Bad links could close a ring of previous that misses the tail: the
    // walk stops as the head and tail searches do.
    for (int32_t steps = 0; Alive(e) && steps < 100000; ++steps)
    {
        GameEntity_o* before = e->previous;
        if (visitor != nullptr)
            visitor->Invoke(e);
        if (before == tail)
            break;
        e = before;
    }
}

// Picks count members at random in one pass, taking each with the chance count / left. For 2 of 5
// the first has 40 %; the second then has 1 / 4 = 25 % if it was taken and 2 / 4 = 50 % if not. A
// count above the length takes them all.
void GameEntity_o::PickFromChain(int32_t count, EntityVisitor_o* visitor)
{
    int32_t left = get_ChainLength();
    GameEntity_o* head = HeadOf(this);
    GameEntity_o* e = head;
    while (Alive(e) && count >= 1 && left >= 1)
    {
        GameEntity_o* after = e->next;
        const float r = DorodEngine::Random_o::Range(0.0f, 100.0f);
        if (r < static_cast<float>(count) / static_cast<float>(left) * 100.0f)
        {
            if (visitor != nullptr)
                visitor->Invoke(e);
            --count;
        }
        // Falls for each member passed, picked or not; otherwise the chances of the later ones
        // would be too low.
        --left;
        if (after == head)
            break;
        e = after;
    }
}

void GameEntity_o::Tick()
{
    static const vo::MethodInfo* const s_Hook = EntityHook<void()>("OnTick");
    vo::CallVirtual<void()>(this, s_Hook);
}

void GameEntity_o::RegisterUpdate(GameEntity_o* entity)
{
    if (ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance())
        registry->RegisterUpdate(entity);
}

void GameEntity_o::UnregisterUpdate(GameEntity_o* entity)
{
    // During teardown the registry may be gone before the entity, and then there is nothing to
    // take it out of.
    if (Singleton<ShotRegistry_o>::get_Exists())
        Singleton<ShotRegistry_o>::get_Instance()->UnregisterUpdate(entity);
}

void GameEntity_o::OnSpawned()
{
    CallSpawn();
}

// Follows the owner link only. Unlike UnitBehind it does not fall back to the owner of a shot.
GameUnit_o* GameEntity_o::FindHittingUnit(DorodEngine::GameObject_o* hitter)
{
    vo::Vo2ZozObject* link = LinkOf(hitter);
    return link != nullptr ? UnitOfLink(link) : nullptr;
}

// Goes from the link to its owner, from there to the owner's object, and looks for a unit on that
// object. A break at any step gives null.
GameUnit_o* GameEntity_o::UnitOfLink(vo::Vo2ZozObject* link)
{
    if (link == nullptr)
        return nullptr;
    vo::Vo2ZozObject* owner = IEntityLink_GetOwner(link);
    // An owner whose engine object is gone counts as none.
    auto* ownerAsObject = vo::As<DorodEngine::Object_o>(owner);
    if (owner == nullptr || (ownerAsObject != nullptr && !DorodEngine::Object_o::op_Implicit(ownerAsObject)))
        return nullptr;
    DorodEngine::GameObject_o* ownerObject = IEntityLink_GetGameObject(owner);
    if (!DorodEngine::Object_o::op_Implicit(ownerObject))
        return nullptr;
    GameUnit_o* unit = DorodEngine::GameObject_GetComponentOf<GameUnit_o>(ownerObject);
    return DorodEngine::Object_o::op_Implicit(unit) ? unit : nullptr;
}

// Tries the object and its parents first, then the owner recorded on a shot and that owner's
// parents.
GameUnit_o* GameEntity_o::UnitOfShooter(DorodEngine::GameObject_o* shooter)
{
    if (!DorodEngine::Object_o::op_Implicit(shooter))
        return nullptr;
    GameUnit_o* unit = DorodEngine::GameObject_GetComponentInParentOf<GameUnit_o>(shooter);
    if (DorodEngine::Object_o::op_Implicit(unit))
        return unit;
    BossBullet_o* shot = DorodEngine::GameObject_GetComponentOf<BossBullet_o>(shooter);
    // A shot that names itself as its owner would only repeat the search just made.
    if (!DorodEngine::Object_o::op_Implicit(shot) || shot->owner == shooter)
        return nullptr;
    DorodEngine::GameObject_o* owner = shot->owner;
    if (!DorodEngine::Object_o::op_Implicit(owner))
        return nullptr;
    unit = DorodEngine::GameObject_GetComponentInParentOf<GameUnit_o>(owner);
    return DorodEngine::Object_o::op_Implicit(unit) ? unit : nullptr;
}

void GameEntity_o::SpawnPrefabs(DorodEngine::GameObject_o* prefab, int32_t count, DorodEngine::Vector3_v position)
{
    if (!DorodEngine::Object_o::op_Implicit(prefab))
        return;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (!DorodEngine::Object_o::op_Implicit(pool))
        return;
    // One batch serves all the clones: PlaceSpawned moves its position on each time, so they
    // spread out step by step. The delegate refers to the batch, which keeps it alive until the
    // callbacks have run.
    SpawnBatch_o* batch = vo::New<SpawnBatch_o>();
    batch->position = position;
    batch->count = count;
    TaskCallback_o* place =
        TaskCallback_o::New(batch, vo::ClassGetMethod(SpawnBatch_o::vo_Class(), "PlaceSpawned", 1));
    for (int32_t i = 0; i < count; ++i)
        pool->SpawnWithCallback(prefab, place);
}

void GameEntity_o::SpawnAtObject(DorodEngine::GameObject_o* source, DorodEngine::GameObject_o* prefab, int32_t count)
{
    if (!DorodEngine::Object_o::op_Implicit(prefab) || count == 0 || !DorodEngine::Object_o::op_Implicit(source))
        return;
    SpawnPrefabs(prefab, count, source->get_transform()->position());
}

void SpawnBatch_o::PlaceSpawned(DorodEngine::GameObject_o* spawned)
{
    DorodEngine::Transform_o* t = spawned->get_transform();
    // Parented before the position is set, so the world position below holds whatever the new
    // parent's transform is.
    if (Singleton<GameDirector_o>::get_Exists())
        t->SetParent(Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
    t->set_position(position);
    GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(spawned);
    // A clone without a GameEntity_o stays at the batch position and does not move it on, so the
    // next one lands at the same point.
    if (entity == nullptr)
        return;
    // The largest step along x and y grows with the batch: 5 clones give 0.3 and 10 give 0.4.
    const float d = static_cast<float>(count) / 5.0f * 0.1f + 0.2f;
    // x first, then y: the batch walks on from each landing place.
    const float dx = DorodEngine::Random_o::Range(-d, d);
    const float dy = DorodEngine::Random_o::Range(-d, d);
    position = DorodEngine::Vector3_v{position.x + dx, position.y + dy, position.z};
    // Brings the point to depth 0 and turns its x and y into angle and radius: (3, 4) gives radius
    // 5. The entity keeps tube coordinates, and applying them replaces the world position set
    // above.
    const DorodEngine::Vector3_v planar = TubeProjection_o::UnprojectAtDepth(position, 0.0f);
    entity->position = TubeCoord_v{GameUtil_o::Angle360(planar.x, planar.y),
                                   std::sqrt(planar.x * planar.x + planar.y * planar.y), 0.0f};
    entity->position.ApplyTo(t, true);
}
} // namespace SpaceShooter
