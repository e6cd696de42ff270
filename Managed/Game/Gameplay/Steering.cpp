/*
 * Moves a transform frame by frame along a heading kept in degrees, bending it towards a point the
 * caller passes anew on each step. The constructor fixes the units, and Step carries angle and
 * speed over to the next call, so one object serves one moving transform.
 */
#include "Managed/Game/Gameplay/Steering.h"

#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
void Steering_o::Constructor(float speedPercent, float accelerationPercent, float startAngle, float rate,
                             float offset)
{
    speed = speedPercent / 100.0f * 2.7f;
    acceleration = accelerationPercent / 100.0f * 2.7f;
    angle = startAngle;
    turnRate = rate;
    rotationOffset = offset;
}

void Steering_o::Step(DorodEngine::Transform_o* transform, DorodEngine::Vector3_v point)
{
    DorodEngine::Transform_o* t = vo::NullCheck(transform);
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const DorodEngine::Vector3_v position = t->position();
    DorodEngine::Vector3_v direction = GameUtil_o::AngleToVector(angle);
    if (turnRate > 0.0f)
    {
        const DorodEngine::Vector3_v toPoint = DorodEngine::Vector3_v::Normalize(
            DorodEngine::Vector3_v{point.x - position.x, point.y - position.y, point.z - position.z});
        // The blend depends on the frame time: a turn rate of 2 over 0.02 s moves the direction 4%
        // of the way to the point.
        direction = DorodEngine::Vector3_v::Lerp(direction, toPoint, turnRate * dt);
        angle = static_cast<float>(std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x))) *
                57.29578f;
    }
    t->set_localRotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, angle + rotationOffset));
    t->set_position(DorodEngine::Vector3_v{position.x + direction.x * speed * dt, position.y + direction.y * speed * dt,
                                           position.z + direction.z * speed * dt});
    // Raised after the move, so this step still travels at the old speed.
    speed += acceleration * dt;
}
} // namespace SpaceShooter
