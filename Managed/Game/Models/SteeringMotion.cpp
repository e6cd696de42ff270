/*
 * Steers a mover by a heading angle, one frame per call. Step and PeekStep both call Turn first,
 * which rebuilds direction from heading, bends it towards the aim and stores the new heading for
 * the next frame. Step writes the position itself, while PeekStep returns the offset; both change
 * heading and speed, so each call counts as a frame of motion.
 */
#include "Managed/Game/Models/SteeringMotion.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Gameplay/CameraFitting.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Vector3_v;

namespace
{
constexpr float kSteeringFieldRadius = 2.7f;
constexpr float kSteeringRadiansToDegrees = 57.29578f;
} // namespace

void SteeringMotion_o::Constructor(float speedPercent, float accelerationPercent, float headingDegrees, float rate,
                                   float offset)
{
    speed = speedPercent / 100.0f * kSteeringFieldRadius;
    acceleration = accelerationPercent / 100.0f * kSteeringFieldRadius;
    heading = headingDegrees / kSteeringRadiansToDegrees;
    turnRate = rate;
    angleOffset = offset;
    rotateSprite = true;
}

void SteeringMotion_o::SetSpeed(float value)
{
    // The value is in pixels per second here, not percent as in the constructor.
    speed = CameraSizer_o::get_UnitsPerPixel() * value;
}

void SteeringMotion_o::Turn(DorodEngine::Transform_o* transform, Vector3_v aim, bool turnSprite)
{
    direction = Vector3_v{std::cos(heading), std::sin(heading), 0.0f};
    // Without a positive rate the mover flies straight on and its rotation is left untouched.
    if (!(turnRate > 0.0f))
        return;
    toAim = Vector3_v::Normalize(aim - transform->position());
    direction = Vector3_v::Lerp(direction, toAim, turnRate * DorodEngine::Time_o::get_deltaTime());
    // Heading 0, aim straight up, factor 0.5: direction is (0.5, 0.5), about 0.71 long, so this
    // frame's move is shorter. The heading becomes 45 degrees, and the next call starts from a
    // unit vector again.
    heading = std::atan2(direction.y, direction.x);
    if (turnSprite && rotateSprite)
        transform->set_localEulerAngles(Vector3_v{0.0f, 0.0f, heading * kSteeringRadiansToDegrees + angleOffset});
}

float SteeringMotion_o::Step(DorodEngine::GameObject_o* mover, float aimX, float aimY, float aimZ)
{
    DorodEngine::Transform_o* transform = vo::NullCheck(mover)->get_transform();
    Turn(transform, Vector3_v{aimX, aimY, aimZ}, true);
    const float dt = DorodEngine::Time_o::get_deltaTime();
    transform->set_position(transform->position() + direction * (speed * dt));
    speed += acceleration * dt;
    return speed;
}

Vector3_v SteeringMotion_o::PeekStep(DorodEngine::GameObject_o* mover, float aimX, float aimY, float aimZ)
{
    DorodEngine::Transform_o* transform = vo::NullCheck(mover)->get_transform();
    Turn(transform, Vector3_v{aimX, aimY, aimZ}, false);
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const Vector3_v step = direction * (speed * dt);
    speed += acceleration * dt;
    return step;
}
} // namespace SpaceShooter
