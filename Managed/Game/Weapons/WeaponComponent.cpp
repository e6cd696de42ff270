/*
 * Turns a fire request into one pooled shot, held to a rate. The short Fire forms end in the last
 * one, which checks the time since the last shot, then the prefab, and passes place and angle to
 * SpawnShot. That free function keeps no state of its own, so the rate limit binds only callers
 * that come through the component.
 */
#include "Managed/Game/Weapons/WeaponComponent.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
DorodEngine::GameObject_o* SpawnShot(DorodEngine::GameObject_o* shotPrefab, DorodEngine::GameObject_o* owner,
                                     DorodEngine::Vector3_v position, float angle, float speed)
{
    if (!DorodEngine::Object_o::op_Implicit(shotPrefab))
        return nullptr;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (pool == nullptr)
        return nullptr;
    DorodEngine::GameObject_o* shot = pool->Spawn(shotPrefab);
    if (!DorodEngine::Object_o::op_Implicit(shot))
        return nullptr;
    DorodEngine::Transform_o* t = shot->get_transform();
    t->set_position(position);
    t->set_rotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, angle));
    BossBullet_o* bullet = DorodEngine::GameObject_GetComponentOf<BossBullet_o>(shot);
    // A prefab without a BossBullet is still placed, turned and returned; it gets no owner or
    // velocity here.
    if (DorodEngine::Object_o::op_Implicit(bullet))
    {
        const DorodEngine::Vector3_v d = GameUtil_o::AngleToVector(angle);
        // Both fields are written at each spawn, since a pooled object can carry values from its
        // last use.
        bullet->velocity = DorodEngine::Vector3_v{d.x * speed, d.y * speed, 0.0f};
        bullet->owner = owner;
    }
    return shot;
}

float WeaponComponent_o::get_LastShotTime()
{
    return lastShotTime;
}

void WeaponComponent_o::set_LastShotTime(float value)
{
    lastShotTime = value;
}

bool WeaponComponent_o::Fire(DorodEngine::GameObject_o* owner)
{
    return Fire(owner, 0.0f, 0);
}

bool WeaponComponent_o::Fire(DorodEngine::GameObject_o* owner, float)
{
    return Fire(owner, 0.0f, 0);
}

bool WeaponComponent_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v)
{
    return Fire(owner, 0.0f, 0);
}

bool WeaponComponent_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v, float)
{
    return Fire(owner, 0.0f, 0);
}

bool WeaponComponent_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o*)
{
    return Fire(owner, 0.0f, 0);
}

bool WeaponComponent_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o*, float)
{
    return Fire(owner, 0.0f, 0);
}

bool WeaponComponent_o::Fire(DorodEngine::GameObject_o* owner, float angleOffset, int32_t /*flag*/)
{
    const float now = DorodEngine::Time_o::get_time();
    // At a rate of 4 the wait is 0.25 s, so a call 0.2 s after the last shot is refused. Testing
    // the rate first also keeps 0 out of the division.
    if (fireRate > 0.0f && now - lastShotTime < 1.0f / fireRate)
        return false;
    if (!DorodEngine::Object_o::op_Implicit(shotPrefab))
    {
        if (!reportedMissing)
            GameLog_o::LogError(vo::Concat("WeaponComponent: ", get_name(), " has no shot to fire"));
        // Never set back, so a gun called each frame logs once in its life.
        reportedMissing = true;
        return false;
    }
    DorodEngine::Transform_o* t = get_transform();
    // The offset is in whole turns: a gun at 30 degrees with an offset of 0.25 fires at 120.
    const float angle = t->eulerAngles().z + angleOffset * 360.0f;
    if (SpawnShot(shotPrefab, owner, t->position(), angle, shotSpeed) == nullptr)
        return false;
    // Reached only when a shot came out, so a failed spawn costs no waiting time and the next call
    // may try again.
    lastShotTime = now;
    return true;
}
} // namespace SpaceShooter
