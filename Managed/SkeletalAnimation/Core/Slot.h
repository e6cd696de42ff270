// SkeletalAnimation.Slot: the posed slot of a skeleton: its colour, the
// attachment it shows, since when (against the skeleton's clock), and the
// deform vertices that deform timelines write (attachmentVerticesCount valid
// entries; 0 means the attachment's own vertices). Every change of the
// attachment goes through set_Attachment, which restarts its time and drops
// the deform, also for the attachment already shown. Main thread.
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(Slot, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public | InitOnly, SlotData_o*, data),
    FIELD(Public | InitOnly, Bone_o*, bone),
    FIELD(Public, float, r),
    FIELD(Public, float, g),
    FIELD(Public, float, b),
    FIELD(Public, float, a),
    FIELD(Public, Attachment_o*, attachment),
    FIELD(Public, float, attachmentTime),
    FIELD(Public, vo::Array<float>*, attachmentVertices),
    FIELD(Public, int32_t, attachmentVerticesCount),
    PROPERTY(Public, SlotData_o*, Data, get),
    PROPERTY(Public, Bone_o*, Bone, get),
    PROPERTY(Public, float, R, get, set),
    PROPERTY(Public, float, G, get, set),
    PROPERTY(Public, float, B, get, set),
    PROPERTY(Public, float, A, get, set),
    PROPERTY(Public, vo::Array<float>*, AttachmentVertices, get, set),
    PROPERTY(Public, int32_t, AttachmentVerticesCount, get, set),
    // A null data, then a null bone, raises ArgumentNullException naming it.
    CTOR(Public, (SlotData_o * data, Bone_o* bone)),
    PROPERTY(Public, Skeleton_o*, Skeleton, get),
    PROPERTY(Public, Attachment_o*, Attachment, get, set),
    // Seconds the attachment has been shown.
    PROPERTY(Public, float, AttachmentTime, get, set),
    METHOD_AS(Public, void, SetToSetupPoseAt, SetToSetupPose, (int32_t slotIndex)),
    METHOD(Public, void, SetToSetupPose, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
