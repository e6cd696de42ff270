/*
 * Counts a game-time deadline from the enable and again from the start, and despawns the object in
 * Update once it is reached.
 */
#include "Managed/Game/Levels/TimedDespawn.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void TimedDespawn_o::Start()
{
    // Counted again here, so a lifetime set after OnEnable still takes effect.
    deadline = DorodEngine::Time_o::get_time() + lifetime;
}

void TimedDespawn_o::OnEnable()
{
    deadline = DorodEngine::Time_o::get_time() + lifetime;
}

void TimedDespawn_o::Update()
{
    if (DorodEngine::Time_o::get_time() < deadline)
        return;
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(get_gameObject());
}
} // namespace SpaceShooter
