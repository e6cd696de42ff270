/*
 * Switches a slot's attachment at key times. SetFrame fills two parallel arrays, one of times and
 * one of names, and Apply finds the key in force at the given time, skips it if an earlier call
 * has passed it, and has the skeleton look the name up for the slot.
 */
#include "Managed/SkeletalAnimation/Core/AttachmentTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/CurveTimeline.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void AttachmentTimeline_o::Constructor(int32_t frameCount)
{
    frames = NewTimelineFloats(frameCount);
    attachmentNames = vo::Array<vo::Vo2ZozString*>::New(frameCount);
}

int32_t AttachmentTimeline_o::get_FrameCount()
{
    return static_cast<int32_t>(frames->maxLength);
}

// Stores the key without checking its order; times have to ascend with the index, because Apply
// searches them by halving.
void AttachmentTimeline_o::SetFrame(int32_t frameIndex, float time, vo::Vo2ZozString* attachmentName)
{
    frames->At(static_cast<uintptr_t>(frameIndex)) = time;
    attachmentNames->At(static_cast<uintptr_t>(frameIndex)) = attachmentName;
}

void AttachmentTimeline_o::Apply(Skeleton_o* skeleton, float lastTime, float time, EventList* firedEvents, float alpha)
{
    const float* f = frames->Data();
    if (time < frames->At(0))
    {
        // Wrapped around: the keys after lastTime, once (never again from there).
        if (lastTime > time && time != static_cast<float>(INT32_MAX))
            Apply(skeleton, lastTime, static_cast<float>(INT32_MAX), nullptr, 0.0f);
        return;
    }
    // The animation looped. Moving lastTime below zero lets the key now in force pass the test
    // that follows.
    if (lastTime > time)
        lastTime = -1.0f;
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    // The last key at or before time: with keys at 0, 1 and 2, time 1.5 gives frame 1.
    const int32_t frame = time >= f[n - 1] ? n - 1 : Animation_o::BinarySearch(frames, time) - 1;
    // Already applied by an earlier call, as with that key at 1 and lastTime 1.2.
    if (f[frame] < lastTime)
        return;
    vo::Vo2ZozString* attachmentName = attachmentNames->At(static_cast<uintptr_t>(frame));
    Slot_o* slot = vo::NullCheck(skeleton)->slots->Items()->At(static_cast<uintptr_t>(slotIndex));
    // The backing array can be longer than the list, so the index is also held against Count.
    if (slotIndex >= skeleton->slots->Count)
        vo::RaiseIndexOutOfRangeException();
    slot->set_Attachment(attachmentName == nullptr ? nullptr : skeleton->GetAttachment(slotIndex, attachmentName));
}
int32_t AttachmentTimeline_o::get_SlotIndex()
{
    return slotIndex;
}
void AttachmentTimeline_o::set_SlotIndex(int32_t value)
{
    slotIndex = value;
}
vo::Array<float>* AttachmentTimeline_o::get_Frames()
{
    return frames;
}
void AttachmentTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
vo::Array<vo::Vo2ZozString*>* AttachmentTimeline_o::get_AttachmentNames()
{
    return attachmentNames;
}
void AttachmentTimeline_o::set_AttachmentNames(vo::Array<vo::Vo2ZozString*>* value)
{
    attachmentNames = value;
}
} // namespace SkeletalAnimation
