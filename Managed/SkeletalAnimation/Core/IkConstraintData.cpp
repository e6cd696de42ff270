/*
 * Holds the setup from which IkConstraint is built. The constructor insists on a name and starts
 * with no bones. The target has to be set before an IkConstraint is made from this object, because
 * that constructor null-checks it.
 */
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"

#include "Managed/SkeletalAnimation/Core/BoneData.h"

namespace SkeletalAnimation
{
void IkConstraintData_o::Constructor(vo::Vo2ZozString* constraintName)
{
    if (constraintName == nullptr)
        RaiseArgumentNull("name");
    name = constraintName;
    // The field is InitOnly and has no setter, so bones are added to this list itself.
    bones = ExposedList<BoneData_o*>::New();
}

vo::Vo2ZozString* IkConstraintData_o::ToString()
{
    return name;
}

// The accessors: plain reads and writes of the fields.
vo::Vo2ZozString* IkConstraintData_o::get_Name()
{
    return name;
}
ExposedList<BoneData_o*>* IkConstraintData_o::get_Bones()
{
    return bones;
}
BoneData_o* IkConstraintData_o::get_Target()
{
    return target;
}
void IkConstraintData_o::set_Target(BoneData_o* value)
{
    target = value;
}
int32_t IkConstraintData_o::get_BendDirection()
{
    return bendDirection;
}
void IkConstraintData_o::set_BendDirection(int32_t value)
{
    bendDirection = value;
}
float IkConstraintData_o::get_Mix()
{
    return mix;
}
void IkConstraintData_o::set_Mix(float value)
{
    mix = value;
}
} // namespace SkeletalAnimation
