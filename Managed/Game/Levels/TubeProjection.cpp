/*
 * Turns tube coordinates into scene positions and back through one depth-dependent scale. IsHidden
 * decides whether a depth can be seen, ScaleAt builds on it, and projecting, unprojecting and
 * placing use its result. They all read the class-wide values, so SetUp must run before any
 * placement meant for the new view.
 */
#include "Managed/Game/Levels/TubeProjection.h"

#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
DorodEngine::Vector3_v UnprojectPlanar(float x, float y, float depth)
{
    const float angle = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))) * 57.29578f;
    const float length = std::sqrt(x * x + y * y);
    const float e = TubeProjection_o::ScaleAt(depth);
    // At F = -10 and depth 10, e is 0.5, so a planar length of 0.5 comes back as 1. The test for 0
    // avoids a division by zero at hidden depths.
    return GameUtil_o::Vector3Of(angle, e == 0.0f ? length : length / e, depth);
}

bool Place(DorodEngine::Transform_o* t, float x, float y, float depth, bool world)
{
    DorodEngine::Transform_o* transform = vo::NullCheck(t);
    if (TubeProjection_o::IsHidden(depth))
    {
        // A world position even for PlaceLocal, so a parent's offset cannot bring the object back
        // into view.
        transform->set_position(GameUtil_o::Vector3Of(x * 10000.0f, y * 10000.0f, -100.0f));
        transform->set_localScale(GameUtil_o::Vector3Of(1.0f, 1.0f, 1.0f));
        return false;
    }
    const float e = TubeProjection_o::ScaleAt(depth);
    const DorodEngine::Vector3_v at = GameUtil_o::Vector3Of(x * e, y * e, depth);
    if (world)
        transform->set_position(at);
    else
        transform->set_localPosition(at);
    transform->set_localScale(GameUtil_o::Vector3Of(e, e, 1.0f));
    return true;
}
} // namespace

float TubeProjection_o::SetUp(float h)
{
    vo_Statics* s = vo_GetStatics();
    s->halfHeight = h;
    const float radians = s->fieldOfView * 0.5f * 0.017453292f;
    // For h = 4.8, tan 70 degrees is about 2.747, so F is about -1.747. The visible range moves
    // with it.
    s->focal = -h / static_cast<float>(std::tan(static_cast<double>(radians)));
    return s->focal;
}

bool TubeProjection_o::IsHidden(float depth)
{
    const vo_Statics* s = vo_GetStatics();
    // Written so that a depth that is not a number is hidden.
    return !(s->focal + s->nearOffset <= depth && depth <= s->focal + s->farOffset);
}

float TubeProjection_o::ScaleAt(float depth)
{
    if (IsHidden(depth))
        return 0.0f;
    const float f = vo_GetStatics()->focal;
    // A visible depth lies at least nearOffset past F, so at 0.3 the divisor is not 0.
    return f / (f - depth);
}

float TubeProjection_o::ScaleAtNearOnly(float depth)
{
    const vo_Statics* s = vo_GetStatics();
    if (!(depth >= s->focal + s->nearOffset))
        return 0.0f;
    return s->focal / (s->focal - depth);
}

float TubeProjection_o::DepthForScale(float scale)
{
    if (scale == 0.0f)
        return 0.0f;
    const float f = vo_GetStatics()->focal;
    // ScaleAt solved for the depth: F = -10 and scale 0.5 give -5 / -0.5 = 10. The result may be
    // hidden: scale 0.1 gives 90.
    return (f - f * scale) / -scale;
}

DorodEngine::Vector3_v TubeProjection_o::Project(float angle, float radius, float depth)
{
    const DorodEngine::Vector3_v v = GameUtil_o::AngleToVector(angle) * radius;
    const float e = ScaleAt(depth);
    return GameUtil_o::Vector3Of(v.x * e, v.y * e, depth);
}

DorodEngine::Vector3_v TubeProjection_o::Unproject(DorodEngine::Vector3_v p)
{
    return UnprojectPlanar(p.x, p.y, p.z);
}

DorodEngine::Vector3_v TubeProjection_o::UnprojectAtDepth(DorodEngine::Vector3_v p, float depth)
{
    return UnprojectPlanar(p.x, p.y, depth);
}

bool TubeProjection_o::PlaceLocal(DorodEngine::Transform_o* t, float x, float y, float depth)
{
    return Place(t, x, y, depth, false);
}

bool TubeProjection_o::PlaceWorld(DorodEngine::Transform_o* t, float x, float y, float depth)
{
    return Place(t, x, y, depth, true);
}

void TubeProjection_o::ResetForTests()
{
    vo_Statics* s = vo_GetStatics();
    s->fieldOfView = 140.0f;
    s->focal = -10.0f;
    s->halfHeight = 4.8f;
    s->farOffset = 84.823006f;
    s->nearOffset = 0.3f;
}
} // namespace SpaceShooter
