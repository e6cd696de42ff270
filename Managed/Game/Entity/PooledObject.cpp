/*
 * Takes a pooled object through one life per spawn: OnSpawned opens it, OnContact wears down its
 * hits, Release closes it and CheckDespawn hands it back. The state field keeps these steps in
 * order, as Release acts only on an active object and CheckDespawn only on a finished one. Awake
 * connects the relay that leads to OnContact. PoolReturner shares none of this state.
 */
#include "Managed/Game/Entity/PooledObject.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

void PooledObject_o::Awake()
{
    CollisionRelay_o::SetAmountAndAddHandler(
        get_gameObject(), contactAmount,
        CollisionHandler_o::New(this, vo::ClassGetMethod(PooledObject_o::vo_Class(), "OnContact", 3)));
    effectScheduler = EffectScheduler_o::get_Instance();
}

void PooledObject_o::Start()
{
    if (!Object_o::op_Implicit(get_transform()->get_parent()))
        BroadcastMessage(vo::StringNew("OnSpawned"), 1);
}

void PooledObject_o::OnSpawned()
{
    state = kPooledActive;
    remainingHits = hitPoints;
    if (owner != nullptr && IEntityLink_GetState(owner) == 3)
    {
        if (!Object_o::op_Implicit(effectScheduler))
            effectScheduler = EffectScheduler_o::get_Instance();
        effectScheduler->AddLiveCount(1);
        // Remembers what this object added, so Release takes back exactly that much even if the
        // owner has changed since.
        ++countedLive;
    }
}

void PooledObject_o::OnContact(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t amount)
{
    // Contacts after the hits are used up are ignored, effect included. With 3 hits and an amount
    // of 2 the count goes 3, 1, -1, and a third contact stops here.
    if (remainingHits < 1)
        return;
    remainingHits -= amount;
    if (Object_o::op_Implicit(hitEffectPrefab))
    {
        ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
        DorodEngine::GameObject_o* effect = Object_o::op_Implicit(pool) ? pool->Spawn(hitEffectPrefab) : nullptr;
        if (Object_o::op_Implicit(effect))
        {
            DorodEngine::Transform_o* t = effect->get_transform();
            if (Singleton<GameDirector_o>::get_Exists())
                t->SetParent(Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
            // Set after the parenting, so the effect ends at the object's world position wherever
            // the spawn root stands.
            t->set_position(get_transform()->position());
        }
    }
    if (remainingHits <= 0)
        Release();
}

void PooledObject_o::Release()
{
    if (state != kPooledActive)
        return;
    // Changed before the callback runs, so a Release called from inside it returns at the check
    // above.
    state = kPooledFinished;
    if (onRelease != nullptr)
    {
        onRelease->Invoke();
        onRelease = nullptr;
    }
    if (countedLive >= 1)
    {
        if (Object_o::op_Implicit(effectScheduler))
            effectScheduler->AddLiveCount(-countedLive);
        countedLive = 0;
    }
}

// Runs the callback without clearing it or touching the state, so a later Release runs it again.
void PooledObject_o::RaiseRelease()
{
    if (onRelease != nullptr)
        onRelease->Invoke();
}

void PooledObject_o::LateUpdate()
{
    CheckDespawn();
}

void PooledObject_o::CheckDespawn()
{
    if (state != kPooledFinished)
        return;
    // Marked inactive first, so a repeated check does not despawn the object twice.
    state = kPooledInactive;
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(get_gameObject());
}

void PooledObject_o::OnEnable()
{
    if (ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance())
        registry->RegisterPooled(this);
}

void PooledObject_o::OnDisable()
{
    if (Singleton<ShotRegistry_o>::get_Exists())
        Singleton<ShotRegistry_o>::get_Instance()->UnregisterPooled(this);
}

DorodEngine::MonoBehaviour_o* PooledObject_o::get_Spawner()
{
    return spawner;
}

void PooledObject_o::SetOwner(vo::Vo2ZozObject* link)
{
    owner = link;
}

vo::Vo2ZozObject* PooledObject_o::GetOwner()
{
    return owner != nullptr ? owner : this;
}

// A fixed link kind, unrelated to the state field. OnSpawned looks for 3, so objects owned by
// another pooled object are not counted live.
int32_t PooledObject_o::GetState()
{
    return 1;
}

DorodEngine::GameObject_o* PooledObject_o::GetGameObject()
{
    return get_gameObject();
}

// Despawns directly, without going through PooledObject's Release.
void PoolReturner_o::ReturnToPool()
{
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (Object_o::op_Implicit(pool))
        pool->Despawn(get_gameObject());
}
} // namespace SpaceShooter
