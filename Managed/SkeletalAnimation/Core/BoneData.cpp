#include "Managed/SkeletalAnimation/Core/BoneData.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

namespace SkeletalAnimation
{
void BoneData_o::Constructor(vo::Vo2ZozString* boneName, BoneData_o* parentData)
{
    if (boneName == nullptr)
        RaiseArgumentNull("name");
    name = boneName;
    parent = parentData;
}

vo::Vo2ZozString* BoneData_o::ToString()
{
    return name;
}
} // namespace SkeletalAnimation
