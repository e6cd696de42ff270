/*
 * Blends a bone's local scale towards keyed factors multiplied by its setup scale. Storage and
 * bone index come from the translate kind, with three floats a frame; times before the first key
 * leave the bone alone and times from the last key on hold its value.
 */
#include "Managed/SkeletalAnimation/Core/ScaleTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void ScaleTimeline_o::Constructor(int32_t)
{
}

void ScaleTimeline_o::Apply(Skeleton_o* skeleton, float, float time, EventList*, float alpha)
{
    const float* f = frames->Data();
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    if (frames->At(0) > time)
        return;
    Bone_o* bone = vo::NullCheck(skeleton)->bones->Items()->At(static_cast<uintptr_t>(boneIndex));
    if (boneIndex >= skeleton->bones->Count)
        vo::RaiseIndexOutOfRangeException();
    if (time >= f[n - 3])
    {
        // With setup scale 2, a key of 1.5 and a current scale of 1, the target is 3, so an alpha
        // of 0.5 gives 2.
        bone->scaleX = bone->scaleX + (bone->data->scaleX * f[n - 2] - bone->scaleX) * alpha;
        bone->scaleY = bone->scaleY + (bone->data->scaleY * f[n - 1] - bone->scaleY) * alpha;
        return;
    }
    const int32_t k = SearchKeys(frames, time, 3);
    // k points at the next frame's time. For k = 6 the previous frame fills 3 to 5 and its curve
    // index is 6 / 3 - 1 = 1.
    const float prevX = f[k - 2], prevY = f[k - 1];
    float percent = KeyPercent(time, f[k - 3], f[k]);
    percent = CurvePercent(k / 3 - 1, percent);
    bone->scaleX = bone->scaleX + (bone->data->scaleX * (prevX + (f[k + 1] - prevX) * percent) - bone->scaleX) * alpha;
    bone->scaleY = bone->scaleY + (bone->data->scaleY * (prevY + (f[k + 2] - prevY) * percent) - bone->scaleY) * alpha;
}
} // namespace SkeletalAnimation
