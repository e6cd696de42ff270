/*
 * Spawns a prefab on request, limited by a minimum interval, and counts requests and shots.
 */
#include "Managed/Game/Weapons/ChildShooter.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
bool ChildShooter_o::Fire(DorodEngine::GameObject_o* source)
{
    ++asked;
    const float now = DorodEngine::Time_o::get_time();
    // A rate of 4 refuses calls less than 0.25 s after the last shot; refused calls still count in
    // asked.
    if (!DorodEngine::Object_o::op_Implicit(shotPrefab) || (fireRate > 0.0f && now - lastShot < 1.0f / fireRate))
        return false;
    // The interval starts even if the spawn yields nothing.
    lastShot = now;
    DorodEngine::GameObject_o* shot = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(shotPrefab);
    if (DorodEngine::Object_o::op_Implicit(shot) && DorodEngine::Object_o::op_Implicit(source))
        shot->get_transform()->set_position(source->get_transform()->position());
    ++fired;
    return true;
}
} // namespace SpaceShooter
