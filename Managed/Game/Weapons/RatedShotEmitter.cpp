#include "Managed/Game/Weapons/RatedShotEmitter.h"

#include "Managed/Game/Weapons/DepthShots.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
float RatedShotEmitter_o::get_Interval()
{
    return fireRate > 0.0f ? 1.0f / fireRate : -1.0f;
}

bool RatedShotEmitter_o::Fire(DorodEngine::GameObject_o*)
{
    const float now = DorodEngine::Time_o::get_time();
    if (!DorodEngine::Object_o::op_Implicit(shotPrefab) || now < lastFireTime + get_Interval())
        return false;
    lastFireTime = now;
    DorodEngine::GameObject_o* shot = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(shotPrefab);
    if (DorodEngine::Object_o::op_Implicit(shot))
    {
        DorodEngine::Transform_o* own = get_transform();
        DorodEngine::Transform_o* placed = shot->get_transform();
        placed->set_position(own->position());
        placed->set_rotation(own->rotation());
        // A tube shot flies off along the emitter's heading (its x axis).
        if (DepthProjectile_o* flying = DorodEngine::GameObject_GetComponentOf<DepthProjectile_o>(shot))
            flying->Launch(own->position(), own->right(), shotSpeed);
    }
    return true;
}
} // namespace SpaceShooter
