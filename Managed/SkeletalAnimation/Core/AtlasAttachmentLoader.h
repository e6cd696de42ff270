// SkeletalAnimation.AtlasAttachmentLoader: the attachment loader that binds
// region and mesh attachments to atlas regions, searching its atlases in
// array order. A path no atlas holds raises System.Exception naming the path,
// the attachment kind and the attachment.
#pragma once

#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/Core/AttachmentLoader.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(AtlasAttachmentLoader, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    INTERFACES(AttachmentLoader_o),
    FIELD(Private, vo::Array<Atlas_o*>*, atlases),
    CTOR(Public, (vo::Array<Atlas_o*> * atlases)),
    METHOD(Public, RegionAttachment_o*, NewRegionAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, MeshAttachment_o*, NewMeshAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, WeightedMeshAttachment_o*, NewWeightedMeshAttachment,
           (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, BoundingBoxAttachment_o*, NewBoundingBoxAttachment, (Skin_o * skin, vo::Vo2ZozString* name)),
    METHOD(Public, AtlasRegion_o*, FindRegion, (vo::Vo2ZozString * name)));
} // namespace SkeletalAnimation
