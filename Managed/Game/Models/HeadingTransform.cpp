/*
 * Converts between a heading and a transform's z angle by adding the offset on reading and
 * subtracting it on writing, so both directions must use the same offset.
 */
#include "Managed/Game/Models/HeadingTransform.h"

#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Vector3_v;

void HeadingTransform_o::Constructor(DorodEngine::Transform_o* moved, float offset)
{
    transform = moved;
    angleOffset = offset;
}

DorodEngine::Transform_o* HeadingTransform_o::get_Transform()
{
    return transform;
}

void HeadingTransform_o::set_Transform(DorodEngine::Transform_o* value)
{
    transform = value;
}

void HeadingTransform_o::SetPosition(float x, float y, float z)
{
    vo::NullCheck(transform)->set_position(Vector3_v{x, y, z});
}

// Takes the raw z angle, without the offset, and sets the x and y turns to 0.
void HeadingTransform_o::SetAngle(float z)
{
    vo::NullCheck(transform)->set_eulerAngles(Vector3_v{0.0f, 0.0f, z});
}

float HeadingTransform_o::GetAngle()
{
    // The sum is not wrapped: z 300 with offset 90 gives 390.
    return vo::NullCheck(transform)->eulerAngles().z + angleOffset;
}

Vector3_v HeadingTransform_o::GetDirection()
{
    return GameUtil_o::AngleToVector(GetAngle());
}

void HeadingTransform_o::SetHeading(float h)
{
    SetAngle(h - angleOffset);
}

void HeadingTransform_o::FaceTowards(float x, float y, float z)
{
    // Only x and y of the difference decide the heading; z has no effect.
    const Vector3_v d = Vector3_v{x, y, z} - vo::NullCheck(transform)->position();
    SetHeading(GameUtil_o::Angle360(d.x, d.y));
}
} // namespace SpaceShooter
