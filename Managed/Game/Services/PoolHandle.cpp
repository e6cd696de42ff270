/*
 * Ties a holder count on a prefab's pool to the life of a managed object. Both constructors look
 * the pool up through the ObjectPool singleton, create it if it is missing, and add one holder;
 * the finaliser takes that holder away. Spawn only forwards to the stored pool.
 */
#include "Managed/Game/Services/PoolHandle.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using namespace DorodEngine;

void PoolHandle_o::Constructor(GameObject_o* prefab)
{
    if (!DorodEngine::Object_o::op_Implicit(prefab))
        return;
    ObjectPool_o* manager = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
    PrefabPool_o* found = manager->FindPool(prefab);
    pool = found != nullptr ? found : manager->CreatePool(prefab, 0);
    pool->AddHolder();
}

void PoolHandle_o::Constructor(GameObject_o* prefab, int32_t count)
{
    if (!DorodEngine::Object_o::op_Implicit(prefab))
        return;
    ObjectPool_o* manager = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
    PrefabPool_o* found = manager->FindPool(prefab);
    if (found != nullptr)
        found->Preload(count);
    pool = found != nullptr ? found : manager->CreatePool(prefab, count);
    pool->AddHolder();
}

GameObject_o* PoolHandle_o::Spawn()
{
    return Spawn(nullptr);
}

GameObject_o* PoolHandle_o::Spawn(TaskCallback_o* callback)
{
    return pool != nullptr ? pool->Spawn(callback) : nullptr;
}

PrefabPool_o* PoolHandle_o::get_Pool()
{
    return pool;
}

void PoolHandle_o::Finalize()
{
    // pool stays null when the constructor returned early for a dead prefab; no holder was added
    // then, so none is taken back.
    if (pool != nullptr)
        pool->RemoveHolder();
}
} // namespace SpaceShooter
