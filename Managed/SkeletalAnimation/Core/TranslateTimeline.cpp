/*
 * Moves one bone along keyed offsets. The constructor sizes a flat array, SetFrame fills it, and
 * Apply finds the two keys around a time and blends the bone towards the result.
 */
#include "Managed/SkeletalAnimation/Core/TranslateTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void TranslateTimeline_o::Constructor(int32_t frameCount)
{
    // Multiplied as unsigned because signed overflow is undefined. A frameCount of -1 becomes -3,
    // which NewTimelineFloats refuses.
    frames = NewTimelineFloats(static_cast<int32_t>(static_cast<uint32_t>(frameCount) * 3u));
}

void TranslateTimeline_o::SetFrame(int32_t frameIndex, float time, float x, float y)
{
    const intptr_t i = static_cast<intptr_t>(frameIndex) * 3;
    frames->At(static_cast<uintptr_t>(i)) = time;
    frames->At(static_cast<uintptr_t>(i + 1)) = x;
    frames->At(static_cast<uintptr_t>(i + 2)) = y;
}

void TranslateTimeline_o::Apply(Skeleton_o* skeleton, float, float time, EventList*, float alpha)
{
    const float* f = frames->Data();
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    // Before the first key the bone keeps its pose.
    if (frames->At(0) > time)
        return;
    Bone_o* bone = vo::NullCheck(skeleton)->bones->Items()->At(static_cast<uintptr_t>(boneIndex));
    if (boneIndex >= skeleton->bones->Count)
        vo::RaiseIndexOutOfRangeException();
    // At or past the last key its offsets are held. Later code thus has a key on each side of
    // time.
    if (time >= f[n - 3])
    {
        bone->x += (bone->data->x + f[n - 2] - bone->x) * alpha;
        bone->y += (bone->data->y + f[n - 1] - bone->y) * alpha;
        return;
    }
    // With keys at 0, 1 and 2, time 1.5 gives k = 6, percent 0.5 and curve index 1.
    const int32_t k = SearchKeys(frames, time, 3);
    const float prevX = f[k - 2], prevY = f[k - 1];
    float percent = KeyPercent(time, f[k - 3], f[k]);
    percent = CurvePercent(k / 3 - 1, percent);
    // Setup 10, offsets 2 and 6 at percent 0.5 aim at 14; from 4 with alpha 0.5 the bone reaches
    // 9.
    bone->x += (bone->data->x + prevX + (f[k + 1] - prevX) * percent - bone->x) * alpha;
    bone->y += (bone->data->y + prevY + (f[k + 2] - prevY) * percent - bone->y) * alpha;
}
int32_t TranslateTimeline_o::get_BoneIndex()
{
    return boneIndex;
}
void TranslateTimeline_o::set_BoneIndex(int32_t value)
{
    boneIndex = value;
}
vo::Array<float>* TranslateTimeline_o::get_Frames()
{
    return frames;
}
void TranslateTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
} // namespace SkeletalAnimation
