#include "Managed/SkeletalAnimation/Core/Slot.h"

#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"

namespace SkeletalAnimation
{
void Slot_o::Constructor(SlotData_o* slotData, Bone_o* slotBone)
{
    if (slotData == nullptr)
        RaiseArgumentNull("data");
    if (slotBone == nullptr)
        RaiseArgumentNull("bone");
    data = slotData;
    bone = slotBone;
    attachmentVertices = vo::Array<float>::New(0);
    SetToSetupPose();
}

Skeleton_o* Slot_o::get_Skeleton()
{
    return bone->skeleton;
}

Attachment_o* Slot_o::get_Attachment()
{
    return attachment;
}

void Slot_o::set_Attachment(Attachment_o* value)
{
    attachment = value;
    attachmentTime = bone->skeleton->time;
    attachmentVerticesCount = 0;
}

float Slot_o::get_AttachmentTime()
{
    return bone->skeleton->time - attachmentTime;
}

void Slot_o::set_AttachmentTime(float value)
{
    attachmentTime = bone->skeleton->time - value;
}

void Slot_o::SetToSetupPoseAt(int32_t slotIndex)
{
    r = data->r;
    g = data->g;
    b = data->b;
    a = data->a;
    if (data->attachmentName == nullptr)
        set_Attachment(nullptr);
    else
        set_Attachment(bone->skeleton->GetAttachment(slotIndex, data->attachmentName));
}

void Slot_o::SetToSetupPose()
{
    SetToSetupPoseAt(bone->skeleton->data->slots->IndexOf(data));
}

vo::Vo2ZozString* Slot_o::ToString()
{
    return data->name;
}
} // namespace SkeletalAnimation
