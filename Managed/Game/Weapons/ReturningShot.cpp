/*
 * Throws shots that fly out, are drawn round their owner's ship and end when they reach it again.
 * The thrower's Throw checks the rate, spawns a pooled shot, links it to its SpawnSource and calls
 * Launch, which follows that link to find the ship. From then on each Update drops homing if the
 * ship is gone, steers, moves and tests for the end, in that order. The fields direction and
 * travelled carry the flight from one frame to the next.
 */
#include "Managed/Game/Weapons/ReturningShot.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/DepthShots.h"
#include "Managed/Game/Weapons/SpawnSource.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Vector3_v;

Vector3_v Sub(Vector3_v a, Vector3_v b)
{
    return Vector3_v{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3_v Scale(Vector3_v a, float k)
{
    return Vector3_v{a.x * k, a.y * k, a.z * k};
}
} // namespace

void ReturningShot_o::Awake()
{
    // Launch and Update use these cached references without fetching them again, so Awake has to
    // run first.
    ownTransform = get_transform();
    pooled = GetComponent<PooledObject_o>();
}

void ReturningShot_o::Launch(float x, float y, float z, float angle, float shotSpeed, float shotRange)
{
    ownTransform->set_position(Vector3_v{x, y, z});
    direction = GameUtil_o::AngleToVector(angle);
    speed = shotSpeed;
    range = shotRange;
    // A pooled shot is used again, so the distance and owner of its last flight must be cleared.
    travelled = 0.0f;
    owner = nullptr;
    auto* source = DorodEngine::Object_o::op_Implicit(pooled) ? vo::As<SpawnSource_o>(pooled->get_Spawner()) : nullptr;
    if (DorodEngine::Object_o::op_Implicit(source))
        owner = DorodEngine::GameObject_GetComponentOf<GameUnit_o>(source->GetOwnerObject());
    // Set even when no owner was found; CheckOwner turns it off in the next Update, and it then
    // stays off until another Launch.
    homing = true;
}

void ReturningShot_o::Update()
{
    if (!get_gameObject()->get_activeInHierarchy() || !get_gameObject()->get_activeSelf())
        return;
    CheckOwner();
    Steer();
    Move();
    CheckDone();
}

void ReturningShot_o::CheckOwner()
{
    // A shot with no ship behind it (or whose ship is gone) flies straight.
    if (homing && (!DorodEngine::Object_o::op_Implicit(owner) || owner->get_IsDead()))
        homing = false;
}

void ReturningShot_o::Steer()
{
    if (!homing)
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const Vector3_v p = vo::NullCheck(owner)->get_transform()->position();
    const Vector3_v s = ownTransform->position();
    if (travelled < range)
    {
        // The pull grows with the distance to the ship: none up to 0.6 units, 0.8 at 3 units and
        // full from 3.6.
        const float w = std::clamp(Sub(p, s).get_magnitude() / 3.0f - 0.2f, 0.0f, 1.0f);
        const Vector3_v q = owner->DirectionAt(1.3f);
        Vector3_v pulled = Vector3_v::op_Addition(direction, Scale(Sub(q, s), dt * w));
        // Normalised, so the pull bends the path on the way out without changing the speed.
        direction = pulled.get_normalized();
    }
    else
    {
        // A range of 0 from prefab data turns home at once (0 / 0 would
        // carry NaN into the direction).
        const float t = range > 0.0f ? std::clamp((travelled - range) / range, 0.0f, 1.0f) : 1.0f;
        // The blend t runs from 0 at the range to 1 at twice the range: with range 4 and 6
        // travelled it is 0.5. As home has length 1.5 and the result is not normalised, the
        // returning shot can reach one and a half times its speed.
        const Vector3_v home = Scale(Scale(Sub(p, s), dt * 3.0f).get_normalized(), 1.5f);
        direction = Vector3_v::Lerp(direction, home, t);
    }
}

void ReturningShot_o::Move()
{
    Vector3_v step = Scale(direction, speed * DorodEngine::Time_o::get_deltaTime());
    // This is the length of the path, not the distance from the start, so it keeps growing on the
    // way back and drives the blend in Steer.
    travelled += step.get_magnitude();
    ownTransform->set_position(Vector3_v::op_Addition(ownTransform->position(), step));
    ownTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, GameUtil_o::Angle360(step.x, step.y)});
}

void ReturningShot_o::CheckDone()
{
    // Nearness to the ship counts only after the full range; a shot launched close to it would
    // otherwise be released at once.
    if (travelled < range)
        return;
    // Without a ship to come back to, the shot goes once its range is flown.
    if (!DorodEngine::Object_o::op_Implicit(owner))
    {
        vo::NullCheck(pooled)->Release();
        return;
    }
    const Vector3_v p = owner->get_transform()->position();
    if (Sub(p, ownTransform->position()).get_magnitude() >= 0.2f)
        return;
    vo::NullCheck(pooled)->Release();
}

// ---- ReturningShotThrower

void ReturningShotThrower_o::Awake()
{
    source = GetComponent<SpawnSource_o>();
}

float ReturningShotThrower_o::get_LastShotTime()
{
    return lastFireTime;
}

void ReturningShotThrower_o::set_LastShotTime(float value)
{
    lastFireTime = value;
}

// Every Fire overload ends in Throw, which uses no target, position or value, since the heading
// comes from the thrower's own place.
bool ReturningShotThrower_o::Fire(DorodEngine::GameObject_o* owner)
{
    return Throw(owner);
}

bool ReturningShotThrower_o::Fire(DorodEngine::GameObject_o* owner, float)
{
    return Throw(owner);
}

bool ReturningShotThrower_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o*)
{
    return Throw(owner);
}

bool ReturningShotThrower_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o*, float)
{
    return Throw(owner);
}

bool ReturningShotThrower_o::Fire(DorodEngine::GameObject_o* owner, Vector3_v)
{
    return Throw(owner);
}

bool ReturningShotThrower_o::Fire(DorodEngine::GameObject_o* owner, Vector3_v, float)
{
    return Throw(owner);
}

bool ReturningShotThrower_o::Throw(DorodEngine::GameObject_o* owner)
{
    using DorodEngine::Object_o;
    if (!Object_o::op_Implicit(shotPrefab) || !Object_o::op_Implicit(source))
    {
        // The flag limits the message to one per thrower, as Fire may be called every frame.
        if (!errorLogged)
        {
            errorLogged = true;
            DorodEngine::Debug::LogError(
                vo::Format("ReturningShotThrower: {0} needs a shot prefab and a SpawnSource; it throws nothing",
                           get_name()),
                this);
        }
        return false;
    }
    const float now = DorodEngine::Time_o::get_time();
    // A rate of 4 gives 0.25 s between shots; -1 lifts the limit.
    const float interval = fireRate > 0.0f ? 1.0f / fireRate : -1.0f;
    if (now < lastFireTime + interval)
        return false;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (pool == nullptr)
        return false;
    // An owner already set on the source is kept, so the first live shooter stays the one its
    // shots return to.
    if (!Object_o::op_Implicit(source->ownerObject) && Object_o::op_Implicit(owner))
        source->ownerObject = owner;
    DorodEngine::GameObject_o* shot = pool->Spawn(shotPrefab);
    if (!Object_o::op_Implicit(shot))
        return false;
    // Noted only after a successful spawn, so a failed one does not use up the interval.
    lastFireTime = now;
    ParentToSpawnRoot(shot);
    // The spawner must be set before Launch, which reads it to find the ship.
    if (PooledObject_o* pooledShot = DorodEngine::GameObject_GetComponentOf<PooledObject_o>(shot);
        Object_o::op_Implicit(pooledShot))
        pooledShot->spawner = source;
    CopyShotOwner(owner, shot);
    // The heading points from the thrower to the world origin: at (3, 0) the angle is taken from
    // (-3, 0).
    const Vector3_v at = get_transform()->position();
    if (ReturningShot_o* returning = DorodEngine::GameObject_GetComponentOf<ReturningShot_o>(shot);
        Object_o::op_Implicit(returning))
        returning->Launch(at.x, at.y, at.z, GameUtil_o::Angle360(-at.x, -at.y), speed, range);
    return true;
}
} // namespace SpaceShooter
