/*
 * Routes spawns, give-backs and counts to the PrefabPool filed under the object's key, making the
 * pool and its root on first need. The key is worked out from the object's name, so a prefab and
 * its clones meet in one pool, and so do two prefabs of the same name. FindPool is the common
 * lookup: it answers null for a dead object or an unknown key, and its callers turn that into a
 * new pool, a zero, or no action.
 */
#include "Managed/Game/Services/ObjectPool.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using namespace DorodEngine;

namespace
{
// The engine's own test, which is false for a null reference and also for an object already
// destroyed.
bool PoolIsAlive(DorodEngine::Object_o* o)
{
    return DorodEngine::Object_o::op_Implicit(o);
}

void DestroyRoot(PrefabPool_o* pool)
{
    if (PoolIsAlive(pool->root))
        DorodEngine::Object_o::Destroy(pool->root->get_gameObject());
}
} // namespace

void ObjectPool_o::Constructor()
{
    pools = PoolTable::New();
    emptyKeys = PoolKeyList::New();
}

PrefabPool_o* ObjectPool_o::CreatePool(GameObject_o* prefab, int32_t size)
{
    if (!PoolIsAlive(prefab))
        return nullptr;
    auto* pool = vo::New<PrefabPool_o>(prefab, size);
    GameObject_o* rootObject = NewGameObject(pool->rootName);
    pool->root = rootObject->get_transform();
    pool->root->SetParent(get_transform(), true);
    // Set after parenting and in world space: under an unrotated, unscaled manager at (5, 1, 0)
    // the root's local position becomes (-5, -1, 0).
    pool->root->set_position(Vector3_v{0.0f, 0.0f, 0.0f});
    pools->Set(pool->key, pool);
    return pool;
}

PrefabPool_o* ObjectPool_o::FindPool(GameObject_o* instance)
{
    if (!PoolIsAlive(instance))
        return nullptr;
    PrefabPool_o* pool = nullptr;
    return pools->TryGetValue(PoolKeyOf(instance->get_name()), &pool) ? pool : nullptr;
}

bool ObjectPool_o::HasPool(GameObject_o* instance)
{
    return FindPool(instance) != nullptr;
}

PrefabPool_o* ObjectPool_o::PoolFor(GameObject_o* prefab, int32_t size)
{
    PrefabPool_o* pool = FindPool(prefab);
    // The size counts only when the pool is made here; a pool that exists keeps its own. Looking
    // first also keeps CreatePool from replacing an entry in use.
    return pool != nullptr ? pool : CreatePool(prefab, size);
}

GameObject_o* ObjectPool_o::Spawn(GameObject_o* prefab)
{
    return SpawnWithCallback(prefab, nullptr);
}

GameObject_o* ObjectPool_o::SpawnWithCallback(GameObject_o* prefab, TaskCallback_o* callback)
{
    if (!PoolIsAlive(prefab))
        return nullptr;
    return PoolFor(prefab, 1)->Spawn(callback);
}

void ObjectPool_o::Despawn(GameObject_o* instance)
{
    if (!PoolIsAlive(instance))
        return;
    PrefabPool_o* pool = FindPool(instance);
    // A clone that is already parked also counts as taken, so a second give-back does not destroy
    // it.
    if (pool != nullptr && pool->Despawn(instance))
        return;
    DorodEngine::Object_o::Destroy(instance);
}

void ObjectPool_o::Preload(GameObject_o* prefab, int32_t count)
{
    if (!PoolIsAlive(prefab))
        return;
    // The count is a level to fill up to, not a number to add: with 5 clones parked, a count of 4
    // adds none.
    PoolFor(prefab, count)->Preload(count);
}

void ObjectPool_o::RemovePool(GameObject_o* prefab)
{
    PrefabPool_o* pool = FindPool(prefab);
    if (pool == nullptr)
        return;
    pool->DestroyAll();
    DestroyRoot(pool);
    pools->Remove(pool->key);
}

void ObjectPool_o::RemoveAllPools()
{
    for (auto it = pools->Begin(); it.MoveNext();)
    {
        PrefabPool_o* pool = it.Value();
        pool->DestroyAll();
        DestroyRoot(pool);
    }
    pools->Clear();
}

void ObjectPool_o::TrimUnusedPools()
{
    emptyKeys->Clear();
    for (auto it = pools->Begin(); it.MoveNext();)
    {
        PrefabPool_o* pool = it.Value();
        // A held pool is skipped whole and keeps even its parked clones.
        if (pool->HolderCount() != 0)
            continue;
        pool->DestroyIdle();
        if (pool->allObjects->Count() == 0)
            emptyKeys->Add(it.Key());
    }
    // Removal waits until the walk has ended, since the table must not change under its iterator.
    // A pool with two clones in play and one parked loses the parked one and stays; a pool with
    // only parked clones goes here.
    for (int32_t i = 0; i < emptyKeys->Count(); ++i)
    {
        vo::Vo2ZozString* emptyKey = emptyKeys->At(i);
        PrefabPool_o* pool = pools->Get(emptyKey);
        DestroyRoot(pool);
        pools->Remove(emptyKey);
    }
}

int32_t ObjectPool_o::GetActiveCount(GameObject_o* prefab)
{
    PrefabPool_o* pool = FindPool(prefab);
    return pool != nullptr ? pool->get_ActiveCount() : 0;
}

int32_t ObjectPool_o::GetTotalCount(GameObject_o* prefab)
{
    PrefabPool_o* pool = FindPool(prefab);
    return pool != nullptr ? pool->get_TotalCount() : 0;
}

int32_t ObjectPool_o::GetIdleCount(GameObject_o* prefab)
{
    PrefabPool_o* pool = FindPool(prefab);
    return pool != nullptr ? pool->get_IdleCount() : 0;
}

int32_t ObjectPool_o::GetTotalActive()
{
    int32_t total = 0;
    for (auto it = pools->Begin(); it.MoveNext();)
        total += it.Value()->get_ActiveCount();
    return total;
}

int32_t ObjectPool_o::GetTotalObjects()
{
    int32_t total = 0;
    for (auto it = pools->Begin(); it.MoveNext();)
        total += it.Value()->get_TotalCount();
    return total;
}

int32_t ObjectPool_o::GetTotalIdle()
{
    int32_t total = 0;
    for (auto it = pools->Begin(); it.MoveNext();)
        total += it.Value()->get_IdleCount();
    return total;
}

int32_t ObjectPool_o::get_PoolCount()
{
    return pools->Count();
}

void ObjectPool_o::OnApplicationQuit()
{
    Singleton<ObjectPool_o>::OnEndOfLife(this);
}
} // namespace SpaceShooter
