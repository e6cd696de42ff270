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
    boneData = bone;
}

vo::Vo2ZozString* SlotData_o::ToString()
{
    return name;
}
} // namespace SkeletalAnimation
