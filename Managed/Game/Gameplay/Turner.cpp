/*
 * Turns a stored transform about the z axis; the overload taking a point works out an angle and
 * hands it to the other.
 */
#include "Managed/Game/Gameplay/Turner.h"

#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
void Turner_o::Constructor(DorodEngine::Transform_o* transform, float offset)
{
    target = transform;
    angleOffset = offset;
}

void Turner_o::Face(float angle)
{
    // With an offset of 90, an angle of 90 gives rotation 0.
    vo::NullCheck(target)->set_rotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, angle - angleOffset));
}

void Turner_o::Face(DorodEngine::Vector3_v point)
{
    const DorodEngine::Vector3_v p = vo::NullCheck(target)->position();
    Face(GameUtil_o::Angle360(point.x - p.x, point.y - p.y));
}
} // namespace SpaceShooter
