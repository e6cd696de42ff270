// SkeletalAnimation.DeformTimeline: the deform vertices of one mesh attachment on a
// slot, written only while the slot shows that very attachment; the slot's
// deform buffer grows to the keyed vertex count.
#pragma once

#include "Managed/SkeletalAnimation/Core/CurveTimeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(DeformTimeline, CurveTimeline_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, int32_t, slotIndex),
    FIELD(Public, vo::Array<float>*, frames),
    FIELD(Public, vo::Array<vo::Array<float>*>*, frameVertices),
    FIELD(Public, Attachment_o*, attachment),
    CTOR(Public, (int32_t frameCount), (frameCount)),
    PROPERTY(Public, int32_t, SlotIndex, get, set),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    PROPERTY(Public, vo::Array<vo::Array<float>*>*, Vertices, get, set),
    PROPERTY(Public, Attachment_o*, Attachment, get, set),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, vo::Array<float>* vertices)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
