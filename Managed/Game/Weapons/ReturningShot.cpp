#include "Managed/Game/Weapons/ReturningShot.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Weapons/SpawnSource.h"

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
    ownTransform = get_transform();
    pooled = GetComponent<PooledObject_o>();
}

void ReturningShot_o::Launch(float x, float y, float z, float angle, float shotSpeed, float shotRange)
{
    ownTransform->set_position(Vector3_v{x, y, z});
    direction = GameUtil_o::AngleToVector(angle);
    speed = shotSpeed;
    range = shotRange;
    travelled = 0.0f;
    owner = nullptr;
    auto* source = DorodEngine::Object_o::op_Implicit(pooled) ? vo::As<SpawnSource_o>(pooled->get_Spawner()) : nullptr;
    if (DorodEngine::Object_o::op_Implicit(source))
        owner = DorodEngine::GameObject_GetComponentOf<GameUnit_o>(source->GetOwnerObject());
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
    if (homing && vo::NullCheck(owner)->get_IsDead())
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
        const float w = std::clamp(Sub(p, s).get_magnitude() / 3.0f - 0.2f, 0.0f, 1.0f);
        const Vector3_v q = owner->DirectionAt(1.3f);
        Vector3_v pulled = Vector3_v::op_Addition(direction, Scale(Sub(q, s), dt * w));
        direction = pulled.get_normalized();
    }
    else
    {
        const float t = std::clamp((travelled - range) / range, 0.0f, 1.0f);
        const Vector3_v home = Scale(Scale(Sub(p, s), dt * 3.0f).get_normalized(), 1.5f);
        direction = Vector3_v::Lerp(direction, home, t);
    }
}

void ReturningShot_o::Move()
{
    Vector3_v step = Scale(direction, speed * DorodEngine::Time_o::get_deltaTime());
    travelled += step.get_magnitude();
    ownTransform->set_position(Vector3_v::op_Addition(ownTransform->position(), step));
    ownTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, GameUtil_o::Angle360(step.x, step.y)});
}

void ReturningShot_o::CheckDone()
{
    if (travelled < range)
        return;
    const Vector3_v p = vo::NullCheck(owner)->get_transform()->position();
    if (Sub(p, ownTransform->position()).get_magnitude() >= 0.2f)
        return;
    vo::NullCheck(pooled)->Release();
}
} // namespace SpaceShooter
