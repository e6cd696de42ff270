/*
 * Returns an object to the pool by comparing the game clock with a stored due time each frame.
 * DespawnAfter arms the pending flag, Update disarms it and acts, and OnEnable disarms whatever
 * the previous use left.
 */
#include "Managed/Game/Entity/PoolDespawnTimer.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void PoolDespawnTimer_o::Awake()
{
    if (despawnCallback == nullptr && DorodEngine::Object_o::op_Implicit(effectPrefab))
        despawnCallback =
            TaskCallback_o::New(this, vo::ClassGetMethod(PoolDespawnTimer_o::vo_Class(), "SpawnEffect", 1));
}

void PoolDespawnTimer_o::OnEnable()
{
    despawnTime = 0.0f;
    pending = false;
}

void PoolDespawnTimer_o::DespawnAfter(bool notify, float delay)
{
    // An absolute time: called at 12.0 with a delay of 1.5, it is due at 13.5. A delay of zero or
    // less is due at the next Update.
    despawnTime = DorodEngine::Time_o::get_time() + delay;
    notifyOnDespawn = notify;
    pending = true;
}

void PoolDespawnTimer_o::SpawnEffect(DorodEngine::GameObject_o* source)
{
    if (!DorodEngine::Object_o::op_Implicit(effectPrefab) || !DorodEngine::Object_o::op_Implicit(source))
        return;
    DorodEngine::GameObject_o* effect = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(effectPrefab);
    if (DorodEngine::Object_o::op_Implicit(effect))
        effect->get_transform()->set_position(source->get_transform()->position());
}

void PoolDespawnTimer_o::Update()
{
    if (!pending || DorodEngine::Time_o::get_time() < despawnTime)
        return;
    pending = false;
    despawnTime = 0.0f;
    // Runs before the despawn, so SpawnEffect still reads the position of an object in play.
    if (notifyOnDespawn && despawnCallback != nullptr)
        despawnCallback->Invoke(get_gameObject());
    vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(get_gameObject());
}
} // namespace SpaceShooter
