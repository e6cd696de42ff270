// SkeletalAnimation.CurveTimeline: the base of the interpolating timeline
// kinds: per frame but the last a block of 19 floats, the curve type
// (0 linear, 1 stepped, 2 Bezier) and nine precomputed points of the Bezier
// curve from (0, 0) to (1, 1). New blocks are linear. A frame count of 0 or
// less raises OverflowException.
#pragma once

#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/Timeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(CurveTimeline, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic | vo::kClassAbstract,
    INTERFACES(Timeline_o),
    FIELD(Private, vo::Array<float>*, curves),
    CTOR(Public, (int32_t frameCount)),
    PROPERTY(Public, int32_t, FrameCount, get),
    ABSTRACT(Public, void, Apply, (Skeleton_o*, float, float, EventList*, float)),
    METHOD(Public, void, SetLinear, (int32_t frameIndex)),
    METHOD(Public, void, SetStepped, (int32_t frameIndex)),
    METHOD(Public, void, SetCurve, (int32_t frameIndex, float cx1, float cy1, float cx2, float cy2)),
    METHOD(Public, float, GetCurvePercent, (int32_t frameIndex, float percent)),
    METHOD(Public, float, GetCurveType, (int32_t frameIndex)),
    CPP(vo::Array<float>* Curves() const { return curves; }
        // GetCurvePercent with the linear block's answer inline.
        float CurvePercent(int32_t frameIndex, float percent)
        {
            return curves->At(static_cast<uintptr_t>(static_cast<intptr_t>(frameIndex) * 19)) == 0.0f
                       ? percent
                       : GetCurvePercent(frameIndex, percent);
        }));
} // namespace SkeletalAnimation
