#include "Managed/Game/Levels/TubeProjection.h"

#include <cmath>

namespace SpaceShooter
{
float TubeProjection_o::SetUp(float h)
{
    vo_Statics* s = vo_GetStatics();
    s->halfHeight = h;
    const float radians = s->fieldOfView * 0.5f * 0.017453292f;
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
    return f / (f - depth);
}
} // namespace SpaceShooter
