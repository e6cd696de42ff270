/*
 * Moves objects by a fixed velocity or along an angle, one step per tick or frame; the velocity
 * job steps in world space, the angle mover in its parent's.
 */
#include "Managed/Game/Play/ObjectTasks.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
VelocityTask_o* VelocityTask_o::Create(float vx, float vy, float vz)
{
    VelocityTask_o* task = vo::New<VelocityTask_o>();
    task->velocity = DorodEngine::Vector3_v{vx, vy, vz};
    return task;
}

void VelocityTask_o::Tick()
{
    // A job whose target has no transform skips the tick and stays in its list.
    if (DorodEngine::Transform_o* transform = TransformOf(target))
        transform->set_position(transform->position() + velocity * DorodEngine::Time_o::get_deltaTime());
}

bool VelocityTask_o::IsDone()
{
    return false;
}

void AngleMover_o::Start()
{
    cachedTransform = get_transform();
}

void AngleMover_o::Update()
{
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    const float step = speed * DorodEngine::Time_o::get_deltaTime();
    direction = GameUtil_o::AngleToVector(angle);
    cachedTransform->set_localPosition(cachedTransform->localPosition() + direction * step);
    if (remainingDistance <= 0.0f)
        return;
    // The step has been flown in full by now, so the last one may overshoot. Distance 1 at speed 2
    // and 0.25 s frames leaves 0.5, then 0, and despawns in the second frame.
    remainingDistance -= step;
    if (remainingDistance > 0.0f)
        return;
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(get_gameObject());
}
} // namespace SpaceShooter
