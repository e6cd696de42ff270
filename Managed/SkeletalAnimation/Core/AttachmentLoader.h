// SkeletalAnimation.AttachmentLoader: how the skeleton readers and the sprite
// tools create attachments, one operation per kind in this order (interface
// calls name them by index). A loader answering null makes the reader skip
// the attachment.
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_INTERFACE(AttachmentLoader, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    METHOD(Public, RegionAttachment_o*, NewRegionAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, MeshAttachment_o*, NewMeshAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, WeightedMeshAttachment_o*, NewWeightedMeshAttachment,
           (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, BoundingBoxAttachment_o*, NewBoundingBoxAttachment, (Skin_o * skin, vo::Vo2ZozString* name)));

// The interface's operations by index, for vo::CallInterface.
enum AttachmentLoaderMethod : int
{
    kNewRegionAttachment = 0,
    kNewMeshAttachment = 1,
    kNewWeightedMeshAttachment = 2,
    kNewBoundingBoxAttachment = 3,
};
} // namespace SkeletalAnimation
