#include "Managed/Game/Entity/TubeCoord.h"

#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TubeProjection.h"

namespace SpaceShooter
{
DorodEngine::Vector3_v TubeCoord_v::GetPosition()
{
    const DorodEngine::Vector3_v v = GameUtil_o::AngleToVector(angle) * radius;
    return GameUtil_o::Vector3Of(v.x, v.y, depth);
}

DorodEngine::Vector3_v TubeCoord_v::GetRotation()
{
    return GameUtil_o::Vector3Of(0.0f, 0.0f, angle + 90.0f);
}

bool TubeCoord_v::ApplyTo(DorodEngine::Transform_o* transform, bool withRotation)
{
    const DorodEngine::Vector3_v p = GetPosition();
    const bool visible = TubeProjection_o::PlaceLocal(transform, p.x, p.y, p.z);
    if (withRotation)
        transform->set_eulerAngles(GetRotation());
    return visible;
}

bool TubeCoord_v::ApplyToWorld(DorodEngine::Transform_o* transform, bool withRotation)
{
    const DorodEngine::Vector3_v p = GetPosition();
    const bool visible = TubeProjection_o::PlaceWorld(transform, p.x, p.y, p.z);
    if (withRotation)
        transform->set_eulerAngles(GetRotation());
    return visible;
}

DorodEngine::Vector3_v TubeCoord_v::GetProjectedPosition()
{
    return TubeProjection_o::Project(angle, radius, depth);
}

float TubeCoord_v::GetProjectedScale()
{
    return TubeProjection_o::ScaleAt(depth);
}

float TubeCoord_v::DepthFromPercent(float percent)
{
    return percent * 0.16964601f;
}
} // namespace SpaceShooter
