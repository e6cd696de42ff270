// SkeletalAnimation.AttachmentTimeline: a slot's attachment by name (null for none),
// set when a key is crossed; alpha is ignored.
#pragma once

#include "Managed/SkeletalAnimation/Core/Timeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(AttachmentTimeline, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    INTERFACES(Timeline_o),
    FIELD(Public, int32_t, slotIndex),
    FIELD(Public, vo::Array<float>*, frames),
    FIELD(Public, vo::Array<vo::Vo2ZozString*>*, attachmentNames),
    CTOR(Public, (int32_t frameCount)),
    PROPERTY(Public, int32_t, SlotIndex, get, set),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    PROPERTY(Public, vo::Array<vo::Vo2ZozString*>*, AttachmentNames, get, set),
    PROPERTY(Public, int32_t, FrameCount, get),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, vo::Vo2ZozString* attachmentName)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
