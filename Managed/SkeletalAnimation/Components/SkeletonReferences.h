// SkeletalAnimation.SkeletonReferences: the run-time lookups beside the
// reference attributes, which turn a setting's name or attachment path into
// the runtime object. Absent names answer null.
#pragma once

#include "Managed/SkeletalAnimation/Components/AttachmentPath.h"
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/Attachment.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonReferences, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, AttachmentPath_v, GetAttachmentPath, (vo::Vo2ZozString * attachmentPath)),
    // Null for an empty name or a skin the data lacks; otherwise the skin's
    // entry for the slot's index and the name.
    STATIC_METHOD(Public, Attachment_o*, GetAttachment, (vo::Vo2ZozString * attachmentPath, SkeletonData_o* skeletonData)),
    // The same over the asset's skeleton data, loaded quietly.
    STATIC_METHOD(Public, Attachment_o*, GetAttachment,
                  (vo::Vo2ZozString * attachmentPath, SkeletonDataAsset_o* skeletonDataAsset)),
    // Null while the renderer has no skeleton.
    STATIC_METHOD(Public, Bone_o*, GetBone, (vo::Vo2ZozString * boneName, SkeletonRenderer_o* renderer)),
    // From the asset's skeleton data, loaded quietly.
    STATIC_METHOD(Public, BoneData_o*, GetBoneData,
                  (vo::Vo2ZozString * boneName, SkeletonDataAsset_o* skeletonDataAsset)));
} // namespace SkeletalAnimation
