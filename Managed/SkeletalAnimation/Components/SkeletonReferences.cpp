/*
 * Splits an attachment path into skin, slot and name, and follows those, or a bone name, to the
 * runtime object. The asset overload of GetAttachment only loads the skeleton data and passes it
 * to the data overload, so both keep the same rules.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonReferences.h"

#include "Managed/SkeletalAnimation/Core/Skin.h"

namespace SkeletalAnimation
{
AttachmentPath_v SkeletonReferences_o::GetAttachmentPath(vo::Vo2ZozString* attachmentPath)
{
    AttachmentPath_v path{};
    path.Constructor(attachmentPath);
    return path;
}

Attachment_o* SkeletonReferences_o::GetAttachment(vo::Vo2ZozString* attachmentPath, SkeletonData_o* skeletonData)
{
    const AttachmentPath_v path = GetAttachmentPath(attachmentPath);
    // A two-part path such as A/B has no name and ends here, before skeletonData is null-checked.
    if (path.name->length == 0)
        return nullptr;
    // A skin the data lacks holds no attachment.
    Skin_o* skin = vo::NullCheck(skeletonData)->FindSkin(path.skin);
    if (skin == nullptr)
        return nullptr;
    // A skin keys its entries by slot index and name, so the slot's name is turned into its index
    // first.
    return skin->GetAttachment(skeletonData->FindSlotIndex(path.slot), path.name);
}

Attachment_o* SkeletonReferences_o::GetAttachment(vo::Vo2ZozString* attachmentPath,
                                                  SkeletonDataAsset_o* skeletonDataAsset)
{
    return GetAttachment(attachmentPath, vo::NullCheck(skeletonDataAsset)->GetSkeletonData(true));
}

Bone_o* SkeletonReferences_o::GetBone(vo::Vo2ZozString* boneName, SkeletonRenderer_o* renderer)
{
    Skeleton_o* skeleton = vo::NullCheck(renderer)->skeleton;
    return skeleton != nullptr ? skeleton->FindBone(boneName) : nullptr;
}

BoneData_o* SkeletonReferences_o::GetBoneData(vo::Vo2ZozString* boneName, SkeletonDataAsset_o* skeletonDataAsset)
{
    return vo::NullCheck(vo::NullCheck(skeletonDataAsset)->GetSkeletonData(true))->FindBone(boneName);
}
} // namespace SkeletalAnimation
