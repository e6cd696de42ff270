/*
 * Places pooled effects in the world, at once or after a delay. Spawn either calls SpawnNow
 * directly or queues an entry with its due time, and Update passes the due entries to SpawnNow.
 */
#include "Managed/Game/Effects/EffectSpawner.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void EffectSpawner_o::Spawn(DorodEngine::GameObject_o* prefab, float delay, DorodEngine::Vector3_v position)
{
    if (!DorodEngine::Object_o::op_Implicit(prefab))
        return;
    if (delay <= 0.0f)
    {
        SpawnNow(prefab, position);
        return;
    }
    queue->Add(PendingEffectSpawn_v{DorodEngine::Time_o::get_time() + delay, prefab, position});
}

DorodEngine::GameObject_o* EffectSpawner_o::SpawnNow(DorodEngine::GameObject_o* prefab,
                                                     DorodEngine::Vector3_v position)
{
    // Checked again here because a queued prefab may have been destroyed during its delay.
    if (!DorodEngine::Object_o::op_Implicit(prefab))
        return nullptr;
    DorodEngine::GameObject_o* made = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(prefab);
    if (DorodEngine::Object_o::op_Implicit(made))
        made->get_transform()->set_position(position);
    return made;
}

void EffectSpawner_o::Update()
{
    const float now = DorodEngine::Time_o::get_time();
    for (int32_t i = 0; i < queue->Count();)
    {
        // Copied out, since RemoveAt takes the entry off the list before it is used.
        const PendingEffectSpawn_v pending = queue->At(i);
        if (now < pending.dueTime)
        {
            ++i;
            continue;
        }
        // The index stays put because the next entry moves into this slot; a Spawn made during
        // SpawnNow can only append.
        queue->RemoveAt(i);
        SpawnNow(pending.prefab, pending.position);
    }
}
} // namespace SpaceShooter
