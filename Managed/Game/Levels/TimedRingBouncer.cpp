/*
 * Steps the object along its facing by a signed speed, flips the sign at the ring and flags itself
 * done by age.
 */
#include "Managed/Game/Levels/TimedRingBouncer.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Time_o;
using DorodEngine::Vector3_v;

void TimedRingBouncer_o::Start()
{
    startTime = Time_o::get_time();
    velocity = 1.8f;
}

void TimedRingBouncer_o::Update()
{
    DorodEngine::Transform_o* t = get_transform();
    const Vector3_v d = GameUtil_o::AngleToVector(t->eulerAngles().z - 90.0f);
    t->set_position(Vector3_v::op_Addition(t->position(), Vector3_v::op_Multiply(d, velocity * Time_o::get_deltaTime())));
    if (t->position().magnitude() >= 2.7f)
    {
        const float sign = velocity >= 0.0f ? 1.0f : -1.0f;
        // Left at 2.75, a step of 0.03 back would still be outside and flip again. A negative
        // velocity lands opposite d.
        t->set_position(Vector3_v::op_Multiply(d, sign * 2.688f));
        velocity = -velocity;
    }
    if (Time_o::get_time() - startTime >= lifetime)
        set_IsDone(true);
}
} // namespace SpaceShooter
