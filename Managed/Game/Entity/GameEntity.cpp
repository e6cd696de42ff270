#include "Managed/Game/Entity/GameEntity.h"

#include "Managed/DorodEngine/Behaviour.h"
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
bool GameEntity_o::get_IsAlive()
{
    return !dead;
}

DorodEngine::Transform_o* GameEntity_o::get_CachedTransform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

float GameEntity_o::get_HitPointPercent()
{
    return static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints) * 100.0f;
}

void GameEntity_o::Damage(int32_t amount, DorodEngine::GameObject_o* source)
{
    if (invulnerable || dead)
        return;
    ApplyDamage(source, amount);
}

void GameEntity_o::ApplyDamage(DorodEngine::GameObject_o* hitter, int32_t damage)
{
    if (damage < 1 || hitPoints < 1)
        return;
    int32_t dealt = damage < hitPoints ? damage : hitPoints;
    bool keptByCheck = false;
    if (dealt >= hitPoints)
    {
        keptByCheck = canDie != nullptr && !canDie->Invoke();
        const bool shielded =
            DorodEngine::Object_o::op_Inequality(protection, nullptr) && !protection->get_enabled();
        if (keptByCheck || shielded)
            dealt = hitPoints - 1;
    }
    hitPoints -= dealt;
    lastSource = hitter;
    if (hitPoints <= 0)
    {
        Die(hitter);
        return;
    }
    OnHit(hitter, dealt);
    if ((dealt > 0 || keptByCheck) && onDamaged != nullptr)
        onDamaged->Invoke(hitter);
}

bool GameEntity_o::get_CanBeHit()
{
    return !invulnerable && !dead;
}

void GameEntity_o::TakeHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o* hitter, int32_t damage)
{
    if (!get_CanBeHit())
        return;
    Damage(ModifyDamage(hitter, damage), hitter);
}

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
    if (entityData == nullptr)
        return;
    if (entityData->hitSound != nullptr && vo::StringLength(entityData->hitSound) > 0)
        if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
            audio->PlaySound(entityData->hitSound);
    GameUnit_o* unit = UnitOfShooter(hitter);
    if (unit == nullptr)
        return;
    PayShare(unit, dealt);
    if (onDamagedByUnit != nullptr)
        onDamagedByUnit->Invoke(unit);
}

void GameEntity_o::PayShare(GameUnit_o* unit, int32_t dealt)
{
    if (remainingScore < 1 || spawnHitPoints < 1)
        return;
    const float exact = static_cast<float>(dealt) / static_cast<float>(spawnHitPoints) *
                            static_cast<float>(entityData->scoreValue) +
                        0.5f;
    int32_t share = vo::ConvertToInt32(exact);
    share = share < remainingScore ? share : remainingScore;
    if (share < 1)
        return;
    if (StageState_o* stage = CurrentStageState())
        stage->AddPlayerScore(share, unit->playerIndex);
    remainingScore -= share;
}

void GameEntity_o::Kill()
{
    if (hitPoints < 1)
        return;
    hitPoints = 0;
    Die(get_gameObject());
}

void GameEntity_o::Die(DorodEngine::GameObject_o* killer)
{
    dead = true;
    if (entityData != nullptr)
    {
        const DorodEngine::Vector3_v at = get_CachedTransform()->position();
        if (DorodEngine::Object_o::op_Implicit(entityData->deathEffect))
            EffectScheduler_o::get_Instance()->PlayEffect(entityData->deathEffect, entityData->effectDelay, at);
        if (GameUnit_o* payee = UnitOfShooter(killer))
        {
            StageState_o* stage = CurrentStageState();
            if (remainingScore >= 1 && stage != nullptr)
                stage->AddPlayerScore(remainingScore, payee->playerIndex);
            remainingScore = 0;
            if (entityData->killBonus >= 1 && stage != nullptr)
                stage->AddPlayerScoreAt(entityData->killBonus, payee->playerIndex, at.x, at.y, at.z);
        }
    }
    if (onDied != nullptr)
        onDied->Invoke(killer);
    GameUnit_o* unit = UnitOfShooter(killer);
    if (unit != nullptr && onKilledByUnit != nullptr)
        onKilledByUnit->Invoke(unit);
}

void GameEntity_o::Spawn()
{
    finished = false;
    hitPoints = maxHitPoints > 0 ? maxHitPoints : (entityData != nullptr ? entityData->hitPoints : 1);
    // A record of more than 1000 hit points gets 70 % more with two units in
    // play (saturating: a product past the integer range is the largest).
    if (maxHitPoints <= 0 && entityData != nullptr && entityData->hitPoints >= 1001 &&
        Singleton<GameDirector_o>::get_Exists())
    {
        UnitRegistry_o* units = Singleton<GameDirector_o>::get_Instance()->get_UnitRegistry();
        if (DorodEngine::Object_o::op_Implicit(units) && units->get_Count() >= 2)
            hitPoints = vo::ConvertToInt32(GameUtil_o::MultiplyClamped(static_cast<float>(entityData->hitPoints), 1.7f));
    }
    spawnHitPoints = hitPoints;
    damageTable = GetComponent<DamageTable_o>();
    if (entityData != nullptr)
    {
        if (firstSpawn)
        {
            firstSpawn = false;
            CollisionRelay_o::SetAmountAndAddHandler(
                get_gameObject(), entityData->contactDamage,
                CollisionHandler_o::New(this, vo::ClassGetMethod(GameEntity_o::vo_Class(), "TakeHit", 3)));
        }
        else
            CollisionRelay_o::SetAmount(get_gameObject(), entityData->contactDamage);
    }
    if (entityData != nullptr && !entityData->uncounted)
    {
        EffectScheduler_o::get_Instance()->AddLiveCount(1);
        ++liveCountHeld;
    }
    remainingScore = entityData != nullptr ? entityData->scoreValue : 0;
    dead = false;
    lastSource = nullptr;
    if (entityData != nullptr && entityData->spawnSound != nullptr && vo::StringLength(entityData->spawnSound) > 0)
        if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
            audio->PlaySound(entityData->spawnSound);
    if (onSpawned != nullptr)
        onSpawned->Invoke();
}

void GameEntity_o::Leave()
{
    GiveBackLiveCount();
    if (onLeft != nullptr)
        onLeft->Invoke(get_gameObject());
}

void GameEntity_o::RaiseFinished()
{
    if (onFinished != nullptr)
        onFinished->Invoke(get_gameObject());
}

void GameEntity_o::RaiseLeft()
{
    if (onLeft != nullptr)
        onLeft->Invoke(get_gameObject());
}

void GameEntity_o::GiveBackLiveCount()
{
    if (liveCountHeld < 1)
        return;
    EffectScheduler_o::get_Instance()->AddLiveCount(-liveCountHeld);
    liveCountHeld = 0;
}

void GameEntity_o::Finish()
{
    CollisionRelay_o::SetAmount(get_gameObject(), 0);
    finished = true;
    GiveBackLiveCount();
    if (onFinished != nullptr)
        onFinished->Invoke(get_gameObject());
}

void GameEntity_o::LateUpdate()
{
    LateStep();
}

void GameEntity_o::LateStep()
{
    if (!finished)
        return;
    finished = false;
    Unlink();
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(get_gameObject());
}

void GameEntity_o::Release()
{
    Leave();
    Unlink();
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(get_gameObject());
}

namespace
{
// The head of the chain through live links; a chain closed into a ring by
// bad links stops once it has walked as many links as there are members.
GameEntity_o* HeadOf(GameEntity_o* self)
{
    GameEntity_o* head = self;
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

// The live members from `from` on along next, stopping before `stop` (a
// ring closed by bad links stops where it began).
int32_t CountLive(GameEntity_o* from, GameEntity_o* stop)
{
    int32_t n = 0;
    GameEntity_o* e = from;
    while (Alive(e) && e != stop)
    {
        if (!e->dead)
            ++n;
        e = e->next;
        if (e == from)
            break;
    }
    return n;
}
} // namespace

void GameEntity_o::AppendToChain(GameEntity_o* other)
{
    if (!Alive(other) || other == this)
        return;
    GameEntity_o* tail = TailOf(this);
    tail->next = other;
    other->previous = tail;
}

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
    return !Alive(previous);
}

bool GameEntity_o::get_IsChainTail()
{
    return !Alive(next);
}

int32_t GameEntity_o::get_ChainLength()
{
    GameEntity_o* head = HeadOf(this);
    return CountLive(head, nullptr);
}

int32_t GameEntity_o::get_FollowerCount()
{
    return Alive(next) ? CountLive(next, this) : 0;
}

GameEntity_o* GameEntity_o::get_ChainHead()
{
    return HeadOf(this);
}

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
        GameEntity_o* after = e->next;
        if (!e->dead && visitor != nullptr)
            visitor->Invoke(e);
        if (after == head)
            break;
        e = after;
    }
}

void GameEntity_o::PickFromChain(int32_t count, EntityVisitor_o* visitor)
{
    int32_t left = get_ChainLength();
    GameEntity_o* head = HeadOf(this);
    GameEntity_o* e = head;
    while (Alive(e) && count >= 1 && left >= 1)
    {
        GameEntity_o* after = e->next;
        if (!e->dead)
        {
            const float r = DorodEngine::Random_o::Range(0.0f, 100.0f);
            if (r < static_cast<float>(count) / static_cast<float>(left) * 100.0f)
            {
                if (visitor != nullptr)
                    visitor->Invoke(e);
                --count;
            }
            --left;
        }
        if (after == head)
            break;
        e = after;
    }
}

void GameEntity_o::Tick()
{
}

void GameEntity_o::RegisterUpdate(GameEntity_o* entity)
{
    if (ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance())
        registry->RegisterUpdate(entity);
}

void GameEntity_o::UnregisterUpdate(GameEntity_o* entity)
{
    if (Singleton<ShotRegistry_o>::get_Exists())
        Singleton<ShotRegistry_o>::get_Instance()->UnregisterUpdate(entity);
}

void GameEntity_o::OnSpawned()
{
    Spawn();
}

GameUnit_o* GameEntity_o::FindHittingUnit(DorodEngine::GameObject_o* hitter)
{
    if (!DorodEngine::Object_o::op_Implicit(hitter))
        return nullptr;
    DorodEngine::Component_o* link = hitter->GetComponentInParent(vo::ClassGetSystemType(IEntityLink_o::vo_Class()));
    return DorodEngine::Object_o::op_Implicit(link) ? UnitOfLink(link) : nullptr;
}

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

GameUnit_o* GameEntity_o::UnitOfShooter(DorodEngine::GameObject_o* shooter)
{
    if (!DorodEngine::Object_o::op_Implicit(shooter))
        return nullptr;
    GameUnit_o* unit = DorodEngine::GameObject_GetComponentInParentOf<GameUnit_o>(shooter);
    if (DorodEngine::Object_o::op_Implicit(unit))
        return unit;
    BossBullet_o* shot = DorodEngine::GameObject_GetComponentOf<BossBullet_o>(shooter);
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
    if (Singleton<GameDirector_o>::get_Exists())
        t->SetParent(Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
    t->set_position(position);
    GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(spawned);
    if (entity == nullptr)
        return;
    const float d = static_cast<float>(count) / 5.0f * 0.1f + 0.2f;
    // x first, then y: the batch walks on from each landing place.
    const float dx = DorodEngine::Random_o::Range(-d, d);
    const float dy = DorodEngine::Random_o::Range(-d, d);
    position = DorodEngine::Vector3_v{position.x + dx, position.y + dy, position.z};
    const DorodEngine::Vector3_v planar = TubeProjection_o::UnprojectAtDepth(position, 0.0f);
    entity->position = TubeCoord_v{GameUtil_o::Angle360(planar.x, planar.y),
                                   std::sqrt(planar.x * planar.x + planar.y * planar.y), 0.0f};
    entity->position.ApplyTo(t, true);
}
} // namespace SpaceShooter
