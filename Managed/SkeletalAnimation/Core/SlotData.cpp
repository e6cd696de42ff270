/*
 * Holds the setup values that Slot_o copies when it resets. A colour or attachment name written
 * here therefore reaches an existing slot only at its next reset, and it does so for every slot
 * sharing this object.
 */
#include "Managed/SkeletalAnimation/Core/SlotData.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

namespace SkeletalAnimation
{
void SlotData_o::Constructor(vo::Vo2ZozString* slotName, BoneData_o* bone)
{
    if (slotName == nullptr)
        RaiseArgumentNull("name");
    if (bone == nullptr)
        RaiseArgumentNull("boneData");
    name = slotName;
    // The other fields keep their defaults, so a slot reset from untouched data has all four
    // colour components at 1 and no attachment.
    boneData = bone;
}

vo::Vo2ZozString* SlotData_o::ToString()
{
    return name;
}

// The accessors: plain reads and writes of the fields.
vo::Vo2ZozString* SlotData_o::get_Name()
{
    return name;
}
BoneData_o* SlotData_o::get_BoneData()
{
    return boneData;
}
float SlotData_o::get_R()
{
    return r;
}
void SlotData_o::set_R(float value)
{
    r = value;
}
float SlotData_o::get_G()
{
    return g;
}
void SlotData_o::set_G(float value)
{
    g = value;
}
float SlotData_o::get_B()
{
    return b;
}
void SlotData_o::set_B(float value)
{
    b = value;
}
float SlotData_o::get_A()
{
    return a;
}
void SlotData_o::set_A(float value)
{
    a = value;
}
vo::Vo2ZozString* SlotData_o::get_AttachmentName()
{
    return attachmentName;
}
void SlotData_o::set_AttachmentName(vo::Vo2ZozString* value)
{
    // Null is a valid value and leaves the slot empty in the setup pose.
    attachmentName = value;
}
int32_t SlotData_o::get_BlendMode()
{
    return blendMode;
}
void SlotData_o::set_BlendMode(int32_t value)
{
    blendMode = value;
}
} // namespace SkeletalAnimation
