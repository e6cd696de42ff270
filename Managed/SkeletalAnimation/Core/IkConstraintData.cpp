#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"

#include "Managed/SkeletalAnimation/Core/BoneData.h"

namespace SkeletalAnimation
{
void IkConstraintData_o::Constructor(vo::Vo2ZozString* constraintName)
{
    if (constraintName == nullptr)
        RaiseArgumentNull("name");
    name = constraintName;
    bones = ExposedList<BoneData_o*>::New();
}

vo::Vo2ZozString* IkConstraintData_o::ToString()
{
    return name;
}
} // namespace SkeletalAnimation
