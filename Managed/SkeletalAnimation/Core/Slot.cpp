/*
 * Keeps one slot's live colour and attachment and resets them from the setup data. Elapsed time is
 * not counted up: the slot stores the skeleton's clock at the last change and subtracts on demand.
 * Clock and attachment lookups go through the bone to its skeleton, so both must be in place
 * before a slot is constructed.
 */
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
    // Runs last because the reset reads data and bone, and it finds this slot's index by searching
    // the skeleton data's slots.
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
    // Only the count is cleared; the vertex array stays in place, its contents no longer counted
    // as valid.
    attachmentVerticesCount = 0;
}

float Slot_o::get_AttachmentTime()
{
    return bone->skeleton->time - attachmentTime;
}

void Slot_o::set_AttachmentTime(float value)
{
    // Stores a start stamp, not the duration: at clock 5.5 a value of 1.5 stores 4.0, and at clock
    // 6.0 the getter returns 2.0.
    attachmentTime = bone->skeleton->time - value;
}

void Slot_o::SetToSetupPoseAt(int32_t slotIndex)
{
    r = data->r;
    g = data->g;
    b = data->b;
    a = data->a;
    // A null setup name means the slot starts empty, so no lookup is made.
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

// The accessors: plain reads and writes of the fields.
SlotData_o* Slot_o::get_Data()
{
    return data;
}
Bone_o* Slot_o::get_Bone()
{
    return bone;
}
float Slot_o::get_R()
{
    return r;
}
void Slot_o::set_R(float value)
{
    r = value;
}
float Slot_o::get_G()
{
    return g;
}
void Slot_o::set_G(float value)
{
    g = value;
}
float Slot_o::get_B()
{
    return b;
}
void Slot_o::set_B(float value)
{
    b = value;
}
float Slot_o::get_A()
{
    return a;
}
void Slot_o::set_A(float value)
{
    a = value;
}
vo::Array<float>* Slot_o::get_AttachmentVertices()
{
    return attachmentVertices;
}
void Slot_o::set_AttachmentVertices(vo::Array<float>* value)
{
    // Replaces the array without touching the count, so a caller must set attachmentVerticesCount
    // to match.
    attachmentVertices = value;
}
int32_t Slot_o::get_AttachmentVerticesCount()
{
    return attachmentVerticesCount;
}
void Slot_o::set_AttachmentVerticesCount(int32_t value)
{
    attachmentVerticesCount = value;
}
} // namespace SkeletalAnimation
