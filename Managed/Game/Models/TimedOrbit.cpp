/*
 * Moves the target around a centre, starting from where it stands. set_Target measures the angle
 * and radius once. Apply rebuilds the position from them through DirectionAt and RadiusAt, so a
 * move made by other code in between is overwritten.
 */
#include "Managed/Game/Models/TimedOrbit.h"

#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Vector3_v;

void TimedOrbit_o::Constructor(int32_t orbitMode, float, float x, float y, float z, float turnCount)
{
    mode = orbitMode;
    centre = Vector3_v{x, y, z};
    turns = turnCount;
}

TimedOrbit_o* TimedOrbit_o::Create(float seconds, float x, float y, float z, float turnCount)
{
    return vo::New<TimedOrbit_o>(0, seconds, x, y, z, turnCount);
}

TimedOrbit_o* TimedOrbit_o::Create(int32_t orbitMode, float seconds, float x, float y, float z, float turnCount)
{
    return vo::New<TimedOrbit_o>(orbitMode, seconds, x, y, z, turnCount);
}

void TimedOrbit_o::set_Target(vo::Vo2ZozObject* owner)
{
    // The base call sets target, which TransformOf needs below.
    TimedModel_o::set_Target(owner);
    DorodEngine::Transform_o* transform = TransformOf(target);
    if (transform == nullptr)
        return;
    const Vector3_v d = transform->position() - centre;
    startAngle = GameUtil_o::Angle360(d.x, d.y);
    radius = Vector3_v::Magnitude(d);
}

Vector3_v TimedOrbit_o::DirectionAt(float p)
{
    // With 2 turns, p 0.25 is 180 degrees past startAngle; negative turns run the other way.
    return GameUtil_o::AngleToVector(startAngle + p * 360.0f * turns);
}

float TimedOrbit_o::RadiusAt(float p)
{
    // Mode 1, radius 4: p 0.5 gives 3, and p 1 ends on the centre.
    return mode == 1 ? radius * (1.0f - p * p) : radius;
}

void TimedOrbit_o::Apply(float p)
{
    if (DorodEngine::Transform_o* transform = TransformOf(target))
        transform->set_position(centre + DirectionAt(p) * RadiusAt(p));
}
} // namespace SpaceShooter
