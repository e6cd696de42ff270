/*
 * Blends a bone's local rotation towards the keyed angle for a given time. The keys lie flat in
 * frames as time, angle pairs, which SetFrame fills and which must be in ascending time for the
 * search in Apply. Apply changes just the local rotation, so world transforms have to be updated
 * afterwards.
 */
#include "Managed/SkeletalAnimation/Core/RotateTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void RotateTimeline_o::Constructor(int32_t frameCount)
{
    frames = NewTimelineFloats(static_cast<int32_t>(static_cast<uint32_t>(frameCount) * 2u));
}

void RotateTimeline_o::SetFrame(int32_t frameIndex, float time, float angle)
{
    const intptr_t i = static_cast<intptr_t>(frameIndex) * 2;
    frames->At(static_cast<uintptr_t>(i)) = time;
    frames->At(static_cast<uintptr_t>(i + 1)) = angle;
}

void RotateTimeline_o::Apply(Skeleton_o* skeleton, float, float time, EventList*, float alpha)
{
    const float* f = frames->Data();
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    if (frames->At(0) > time)
        return;
    Bone_o* bone = vo::NullCheck(skeleton)->bones->Items()->At(static_cast<uintptr_t>(boneIndex));
    // Items may have spare room beyond Count, so an index that passes the array's own check can
    // still name no bone.
    if (boneIndex >= skeleton->bones->Count)
        vo::RaiseIndexOutOfRangeException();
    if (time >= f[n - 2])
    {
        // From the last key on, its angle is held. With setup 10, key 350 and current rotation 20,
        // the difference of 340 wraps to -20, so an alpha of 0.5 gives 10.
        float amount = bone->data->rotation + f[n - 1] - bone->rotation;
        amount = WrapDegrees(amount);
        bone->rotation = bone->rotation + amount * alpha;
        return;
    }
    // k is the index of the next key's time, so the previous pair lies at k - 2 and k - 1. For k =
    // 4 that is frame 1, whose curve index is 4 / 2 - 1 = 1.
    const int32_t k = SearchKeys(frames, time, 2);
    const float prevAngle = f[k - 1];
    const float keyTime = f[k];
    float percent = KeyPercent(time, f[k - 2], keyTime);
    percent = CurvePercent(k / 2 - 1, percent);
    const float delta = WrapDegrees(f[k + 1] - prevAngle);
    float amount = prevAngle + delta * percent + bone->data->rotation - bone->rotation;
    amount = WrapDegrees(amount);
    bone->rotation = bone->rotation + amount * alpha;
}
int32_t RotateTimeline_o::get_BoneIndex()
{
    return boneIndex;
}
void RotateTimeline_o::set_BoneIndex(int32_t value)
{
    boneIndex = value;
}
vo::Array<float>* RotateTimeline_o::get_Frames()
{
    return frames;
}
void RotateTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
} // namespace SkeletalAnimation
