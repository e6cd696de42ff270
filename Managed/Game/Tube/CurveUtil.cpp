/*
 * Turns curve values into tube coordinates in two ways. Begin caches key counts and the end time
 * through Prepare and stamps the start; Apply and IsFinished then work from those cached values
 * and the game clock. The elapsed-time queries use neither the cache nor the clock, so they need
 * no Begin.
 */
#include "Managed/Game/Tube/CurveUtil.h"

#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
namespace
{
constexpr float kDepthSpan = 16.964602f;
constexpr float kFullCircle = 360.0f;

int32_t KeyCount(DorodEngine::AnimationCurve_o* curve)
{
    return vo::NullCheck(curve)->get_length();
}

float LastKeyTime(DorodEngine::AnimationCurve_o* curve, int32_t count)
{
    // Needs a count of at least 1; Prepare skips empty curves before asking.
    DorodEngine::Keyframe_v key = curve->get_Item(count - 1);
    return key.m_Time;
}
} // namespace

void CurveUtil_o::Prepare()
{
    if (prepared)
        return;
    prepared = true;
    depthKeyCount = KeyCount(depthCurve);
    angleKeyCount = KeyCount(angleCurve);
    radiusKeyCount = KeyCount(radiusCurve);
    // Starting from 0 makes a path without keys finish at once. Last keys at 0.5, 1.0 and 0.8 give
    // an end of 1.0.
    endTime = 0.0f;
    const struct
    {
        DorodEngine::AnimationCurve_o* curve;
        int32_t count;
    } curves[] = {{depthCurve, depthKeyCount}, {angleCurve, angleKeyCount}, {radiusCurve, radiusKeyCount}};
    for (const auto& c : curves)
    {
        if (c.count < 1)
            continue;
        const float last = LastKeyTime(c.curve, c.count);
        if (endTime < last)
            endTime = last;
    }
}

void CurveUtil_o::Begin(float angle)
{
    Prepare();
    baseAngle = angle;
    startTime = DorodEngine::Time_o::get_time();
}

void CurveUtil_o::Apply(TubeCoord_v* coord)
{
    if (duration == 0.0f)
        return;
    const float t = (DorodEngine::Time_o::get_time() - startTime) / duration;
    TubeCoord_v* c = vo::NullCheck(coord);
    // The cached count decides, so a curve without keys at Prepare leaves its coordinate as the
    // caller had it.
    if (depthKeyCount >= 1)
        c->depth = kDepthSpan - depthCurve->Evaluate(t) * kDepthSpan;
    if (angleKeyCount >= 1)
        c->angle = angleCurve->Evaluate(t) * kFullCircle + baseAngle;
    if (radiusKeyCount >= 1)
        c->radius = radiusCurve->Evaluate(t) * kRimRadius;
}

bool CurveUtil_o::IsFinished()
{
    if (duration == 0.0f)
        return true;
    // The end is in normalised time: a duration of 2 and an end of 0.8 finish after 1.6 seconds.
    return (DorodEngine::Time_o::get_time() - startTime) / duration >= endTime;
}

namespace
{
// Elapsed seconds in normalised time; 0 for a path without a duration, so
// that no division by it reaches the curves.
float NormalisedTime(float elapsed, float duration)
{
    // The test is also false for a negative or not-a-number duration, which therefore gives 0 too.
    return duration > 0.0f ? elapsed / duration : 0.0f;
}
} // namespace

float CurveUtil_o::DepthAt(float elapsed)
{
    return kDepthSpan - vo::NullCheck(depthCurve)->Evaluate(NormalisedTime(elapsed, duration)) * kDepthSpan;
}

float CurveUtil_o::RadiusAt(float elapsed)
{
    return vo::NullCheck(depthCurve)->Evaluate(NormalisedTime(elapsed, duration)) * kRimRadius;
}

float CurveUtil_o::AngleAt(float elapsed)
{
    // Unlike Apply, this leaves baseAngle out: a curve value of 0.5 gives 180 whatever angle Begin
    // received.
    return vo::NullCheck(angleCurve)->Evaluate(NormalisedTime(elapsed, duration)) * kFullCircle;
}

float CurveUtil_o::DepthFromCurve(float v)
{
    return kDepthSpan - v * kDepthSpan;
}

float CurveUtil_o::AngleFromCurve(float v)
{
    return v * kFullCircle;
}

float CurveUtil_o::RadiusFromCurve(float v)
{
    return v * kRimRadius;
}
} // namespace SpaceShooter
