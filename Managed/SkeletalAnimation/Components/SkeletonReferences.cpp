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
    if (path.name->length == 0)
        return nullptr;
    // A skin the data lacks holds no attachment.
    Skin_o* skin = vo::NullCheck(skeletonData)->FindSkin(path.skin);
    if (skin == nullptr)
        return nullptr;
    return skin->GetAttachment(skeletonData->FindSlotIndex(path.slot), path.name);
}
} // namespace SkeletalAnimation
