/*
 * Keeps a flip track as a flat array of pairs, time then flag, and switches the bone when playback
 * reaches a key. The constructor allocates the array, SetFrame fills it and Apply searches it, so
 * the keys must stand in rising time order. Apply finds the key in force and leaves the write to
 * SetFlip.
 */
#include "Managed/SkeletalAnimation/Core/FlipXTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include <cstdint>

namespace SkeletalAnimation
{
void FlipXTimeline_o::Constructor(int32_t frameCount)
{
    // The unsigned product wraps on overflow instead of being undefined; three frames give six
    // floats.
    frames = NewTimelineFloats(static_cast<int32_t>(static_cast<uint32_t>(frameCount) * 2u));
}

int32_t FlipXTimeline_o::get_FrameCount()
{
    return static_cast<int32_t>(frames->maxLength) / 2;
}

void FlipXTimeline_o::SetFrame(int32_t frameIndex, float time, bool flip)
{
    const intptr_t i = static_cast<intptr_t>(frameIndex) * 2;
    frames->At(static_cast<uintptr_t>(i)) = time;
    frames->At(static_cast<uintptr_t>(i + 1)) = flip ? 1.0f : 0.0f;
}

void FlipXTimeline_o::SetFlip(Bone_o* bone, bool flip)
{
    bone->flipX = flip;
}

void FlipXTimeline_o::Apply(Skeleton_o* skeleton, float lastTime, float time, EventList* firedEvents, float alpha)
{
    const float* f = frames->Data();
    if (time < frames->At(0))
    {
        // Wrapped around: the keys after lastTime, once (never again from there).
        if (lastTime > time && time != static_cast<float>(INT32_MAX))
            Apply(skeleton, lastTime, static_cast<float>(INT32_MAX), nullptr, 0.0f);
        return;
    }
    // Playback has looped: -1 lies before any key at time 0 or later, so the key found below is
    // not skipped.
    if (lastTime > time)
        lastTime = -1.0f;
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    // Steps back from the first key after time to the one in force: with keys at 0, 1 and 2, time
    // 1.5 gives 4 - 2 = 2.
    const int32_t frame = (time >= f[n - 2] ? n : Animation_o::BinarySearch(frames, time, 2)) - 2;
    if (f[frame] < lastTime)
        return;
    Bone_o* bone = vo::NullCheck(skeleton)->bones->Items()->At(static_cast<uintptr_t>(boneIndex));
    // The array may be longer than Count, so its own bound does not rule out an unused slot.
    if (boneIndex >= skeleton->bones->Count)
        vo::RaiseIndexOutOfRangeException();
    // Through the receiver's class, so the Y kind writes flipY.
    static const vo::MethodInfo* s_SetFlip = vo::FindMethod<void(Bone_o*, bool)>(FlipXTimeline_o::vo_Class(), "SetFlip");
    vo::CallVirtual<void(Bone_o*, bool)>(this, s_SetFlip, bone, f[frame + 1] != 0.0f);
}
int32_t FlipXTimeline_o::get_BoneIndex()
{
    return boneIndex;
}
void FlipXTimeline_o::set_BoneIndex(int32_t value)
{
    boneIndex = value;
}
vo::Array<float>* FlipXTimeline_o::get_Frames()
{
    return frames;
}
void FlipXTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
} // namespace SkeletalAnimation
