/*
 * Animates an IK constraint from a flat array of triples: time, mix, bend direction. SetFrame
 * fills the array and Apply reads it, with the curves of the base class shaping the mix between
 * two keys. Keys must be in rising time order for the search to work.
 */
#include "Managed/SkeletalAnimation/Core/IkConstraintTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void IkConstraintTimeline_o::Constructor(int32_t frameCount)
{
    frames = NewTimelineFloats(static_cast<int32_t>(static_cast<uint32_t>(frameCount) * 3u));
}

void IkConstraintTimeline_o::SetFrame(int32_t frameIndex, float time, float mix, int32_t bendDirection)
{
    const intptr_t i = static_cast<intptr_t>(frameIndex) * 3;
    frames->At(static_cast<uintptr_t>(i)) = time;
    frames->At(static_cast<uintptr_t>(i + 1)) = mix;
    frames->At(static_cast<uintptr_t>(i + 2)) = static_cast<float>(bendDirection);
}

void IkConstraintTimeline_o::Apply(Skeleton_o* skeleton, float, float time, EventList*, float alpha)
{
    const float* f = frames->Data();
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    // Before the first key the constraint keeps its present values.
    if (frames->At(0) > time)
        return;
    IkConstraint_o* constraint =
        vo::NullCheck(skeleton)->ikConstraints->Items()->At(static_cast<uintptr_t>(ikConstraintIndex));
    if (ikConstraintIndex >= skeleton->ikConstraints->Count)
        vo::RaiseIndexOutOfRangeException();
    // From the last key on there is nothing to interpolate, and the search below can count on a
    // following key.
    if (time >= f[n - 3])
    {
        constraint->mix += (f[n - 2] - constraint->mix) * alpha;
        constraint->bendDirection = vo::ConvertToInt32(f[n - 1]);
        return;
    }
    // k is the start of the first key after time, so k - 3 to k - 1 hold the key in force. Curves
    // are counted per span: k = 6 gives curve 1, between keys 1 and 2.
    const int32_t k = SearchKeys(frames, time, 3);
    const float prevMix = f[k - 2];
    float percent = KeyPercent(time, f[k - 3], f[k]);
    percent = CurvePercent(k / 3 - 1, percent);
    const float mix = prevMix + (f[k + 1] - prevMix) * percent;
    // Moves from the current mix: 1 toward 0.5 at alpha 0.5 gives 0.75.
    constraint->mix += (mix - constraint->mix) * alpha;
    constraint->bendDirection = vo::ConvertToInt32(f[k - 1]);
}
int32_t IkConstraintTimeline_o::get_IkConstraintIndex()
{
    return ikConstraintIndex;
}
void IkConstraintTimeline_o::set_IkConstraintIndex(int32_t value)
{
    ikConstraintIndex = value;
}
vo::Array<float>* IkConstraintTimeline_o::get_Frames()
{
    return frames;
}
void IkConstraintTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
} // namespace SkeletalAnimation
