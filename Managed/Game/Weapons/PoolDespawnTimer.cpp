/*
 * Holds one pending deadline per object, set by Schedule and polled by Update until game time
 * reaches it.
 */
#include "Managed/Game/Weapons/PoolDespawnTimer.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void PoolDespawnTimer_o::Schedule(bool effect, float delay)
{
    // A second call before the deadline replaces the earlier time and effect flag.
    scheduled = true;
    withEffect = effect;
    triggerTime = DorodEngine::Time_o::get_time() + delay;
}

void PoolDespawnTimer_o::Update()
{
    if (!scheduled || DorodEngine::Time_o::get_time() < triggerTime)
        return;
    // Cleared before the despawn, so an object reused from the pool does not act on its old
    // deadline.
    scheduled = false;
    ObjectPool_o* pool = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
    if (withEffect && DorodEngine::Object_o::op_Implicit(effectPrefab))
    {
        DorodEngine::GameObject_o* effect = pool->Spawn(effectPrefab);
        if (DorodEngine::Object_o::op_Implicit(effect))
            effect->get_transform()->set_position(get_transform()->position());
    }
    pool->Despawn(get_gameObject());
}
} // namespace SpaceShooter
