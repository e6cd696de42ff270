/*
 * Gives the object back to the pool at most once per spawn: Release sets the released flag and
 * OnSpawned clears it for the next use.
 */
#include "Managed/Game/Gameplay/PooledObject.h"

#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void PooledObject_o::Release()
{
    if (released)
        return;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(pool, nullptr))
        return;
    // Set before Despawn, so a Release made during despawning returns early. With no pool the flag
    // stays clear and a later call can try again.
    released = true;
    pool->Despawn(get_gameObject());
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

int32_t PooledObject_o::GetState()
{
    return 1;
}

DorodEngine::GameObject_o* PooledObject_o::GetGameObject()
{
    return get_gameObject();
}

void PooledObject_o::OnSpawned()
{
    released = false;
}
} // namespace SpaceShooter
