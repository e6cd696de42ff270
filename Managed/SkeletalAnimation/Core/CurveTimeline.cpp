/*
 * Shapes the passage between neighbouring keys for the timelines derived from it. Each gap owns
 * one block in curves: the setters write its type, SetCurve also tabulates a Bezier curve, and
 * GetCurvePercent reads the block to turn a linear fraction into an eased one. The free functions
 * give timelines a checked array allocation and a null-checked call through their interface.
 */
#include "Managed/SkeletalAnimation/Core/CurveTimeline.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace SkeletalAnimation
{
namespace
{
// One type float and nine x, y pairs: 1 + 9 * 2.
constexpr int32_t kBlock = 19;
constexpr float kLinear = 0.0f, kStepped = 1.0f, kBezier = 2.0f;
} // namespace

void CheckTimelineLength(int32_t count)
{
    if (count < 0)
        RaiseMessage(vo::corlib::OverflowException(), {"Arithmetic operation resulted in an overflow."});
}

vo::Array<float>* NewTimelineFloats(int32_t count)
{
    CheckTimelineLength(count);
    return vo::Array<float>::New(count);
}

void ApplyTimeline(Timeline_o* timeline, Skeleton_o* skeleton, float lastTime, float time, EventList* firedEvents,
                   float alpha)
{
    vo::CallInterface<void(Skeleton_o*, float, float, EventList*, float)>(vo::NullCheck(timeline),
                                                                         Timeline_o::vo_Class(), 0, skeleton, lastTime,
                                                                         time, firedEvents, alpha);
}

void CurveTimeline_o::Constructor(int32_t frameCount)
{
    // Zero frames give -19, which raises; one frame gives an empty array, as there is no gap to
    // shape.
    curves = NewTimelineFloats(static_cast<int32_t>(static_cast<uint32_t>(frameCount - 1) * kBlock));
}

int32_t CurveTimeline_o::get_FrameCount()
{
    // Reverses the constructor's sizing: 38 floats are 2 blocks and so 3 frames.
    return static_cast<int32_t>(curves->maxLength) / kBlock + 1;
}

void CurveTimeline_o::SetLinear(int32_t frameIndex)
{
    curves->At(static_cast<uintptr_t>(static_cast<intptr_t>(frameIndex) * kBlock)) = kLinear;
}

void CurveTimeline_o::SetStepped(int32_t frameIndex)
{
    curves->At(static_cast<uintptr_t>(static_cast<intptr_t>(frameIndex) * kBlock)) = kStepped;
}

// Both coordinates are cubics, so after the first point each further one takes only additions.
// Control points (1/3, 1/3) and (2/3, 2/3) make tmp1 and tmp2 vanish, and the points run evenly
// from 0.1 to 0.9, up to rounding.
void CurveTimeline_o::SetCurve(int32_t frameIndex, float cx1, float cy1, float cx2, float cy2)
{
    // Forward differences over ten steps of 0.1: 3s, 3s^2, s^3, 6s^2, 6s^3
    // rounded to single precision.
    const float c1 = 0.3f, c2 = 0.030000001f, c3 = 0.001f, c4 = 0.060000002f, c5 = 0.006f;
    const float tmp1x = cx2 - 2.0f * cx1, tmp1y = cy2 - 2.0f * cy1;
    const float tmp2x = (cx1 - cx2) * 3.0f + 1.0f, tmp2y = (cy1 - cy2) * 3.0f + 1.0f;
    float dfx = (cx1 * c1 + tmp1x * c2) + tmp2x * c3;
    float dfy = (cy1 * c1 + tmp1y * c2) + tmp2y * c3;
    float ddfx = tmp1x * c4 + tmp2x * c5;
    float ddfy = tmp1y * c4 + tmp2y * c5;
    const float dddfx = tmp2x * c5, dddfy = tmp2y * c5;
    const intptr_t start = static_cast<intptr_t>(frameIndex) * kBlock;
    // Checked once for the whole block, since the writes below use a raw pointer.
    if (start < 0 || start + kBlock > static_cast<intptr_t>(curves->maxLength))
        vo::RaiseIndexOutOfRangeException();
    float* block = curves->Data() + start;
    block[0] = kBezier;
    float x = dfx, y = dfy;
    for (int32_t i = 1; i < kBlock; i += 2)
    {
        block[i] = x;
        block[i + 1] = y;
        // The order matters: the first difference takes the second's old value before that
        // advances, and x then takes the updated first difference.
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        x += dfx;
        y += dfy;
    }
}

float CurveTimeline_o::GetCurvePercent(int32_t frameIndex, float percent)
{
    const intptr_t start = static_cast<intptr_t>(frameIndex) * kBlock;
    const float type = curves->At(static_cast<uintptr_t>(start));
    if (type == kLinear)
        return percent;
    // Holds the earlier key's value for the whole gap.
    if (type == kStepped)
        return 0.0f;
    const float* block = curves->Data() + start;
    float prevX = 0.0f, prevY = 0.0f;
    for (int32_t i = 1; i < kBlock; i += 2)
    {
        const float x = block[i];
        if (x >= percent)
        {
            const float y = block[i + 1];
            // A straight line between the stored points around percent: with a first point of
            // (0.1, 0.3), percent 0.05 gives 0.3 * 0.05 / 0.1 = 0.15.
            return prevY + (y - prevY) * (percent - prevX) / (x - prevX);
        }
        prevX = x;
        prevY = block[i + 1];
    }
    // Beyond the ninth point the last segment runs to (1, 1), which is not stored.
    return prevY + (1.0f - prevY) * (percent - prevX) / (1.0f - prevX);
}

float CurveTimeline_o::GetCurveType(int32_t frameIndex)
{
    return curves->At(static_cast<uintptr_t>(static_cast<intptr_t>(frameIndex) * kBlock));
}
} // namespace SkeletalAnimation
