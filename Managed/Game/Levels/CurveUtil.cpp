/*
 * Turns elapsed time into a position along three optional curves. Begin must run before the other
 * methods, since it counts the keys that Evaluate tests and sets the start time and end time that
 * Progress and IsFinished use. Curves are in normalised time, which duration scales to seconds.
 */
#include "Managed/Game/Levels/CurveUtil.h"

#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/Time.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
int32_t KeyCount(DorodEngine::AnimationCurve_o* curve)
{
    return curve == nullptr ? 0 : curve->get_length();
}

float LastKeyTime(DorodEngine::AnimationCurve_o* curve, int32_t keys)
{
    // The count is 0 for a null curve, so the test also keeps the curve from being dereferenced.
    return keys > 0 ? curve->get_Item(keys - 1).get_time() : 0.0f;
}
} // namespace

void CurveUtil_o::Constructor()
{
}

void CurveUtil_o::Begin(float angle)
{
    // Done once per object: a later Begin restarts the motion but does not notice keys added or
    // removed since.
    if (!counted)
    {
        counted = true;
        depthKeys = KeyCount(depthCurve);
        angleKeys = KeyCount(angleCurve);
        radiusKeys = KeyCount(radiusCurve);
        endTime = std::max({LastKeyTime(depthCurve, depthKeys), LastKeyTime(angleCurve, angleKeys),
                            LastKeyTime(radiusCurve, radiusKeys)});
    }
    startAngle = angle;
    startTime = DorodEngine::Time_o::get_time();
}

float CurveUtil_o::Progress()
{
    return (DorodEngine::Time_o::get_time() - startTime) / duration;
}

TubeCoord_v CurveUtil_o::Evaluate(TubeCoord_v position)
{
    if (duration == 0.0f)
        return position;
    const float t = Progress();
    // A curve rising evenly from 0 to 1 gives a depth of 8.482301 at t = 0.5.
    if (depthKeys > 0)
        position.depth = 16.964602f * (1.0f - depthCurve->Evaluate(t));
    // The angle is not wrapped: a curve value of 1 with a start angle of 30 gives 390.
    if (angleKeys > 0)
        position.angle = angleCurve->Evaluate(t) * 360.0f + startAngle;
    if (radiusKeys > 0)
        position.radius = radiusCurve->Evaluate(t) * 2.7f;
    return position;
}

bool CurveUtil_o::IsFinished()
{
    // The duration is tested first so that Progress never divides by 0 here. Without any keys
    // endTime is 0, and the path is finished as soon as it begins.
    return duration == 0.0f || Progress() >= endTime;
}
} // namespace SpaceShooter
