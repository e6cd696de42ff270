/*
 * Stores one bone's unposed values and hands them back unchanged: nothing is computed, converted
 * or range-checked here, so whatever a setter receives is what later readers see. Construction
 * fixes the name and the parent link, neither of which has a setter; the remaining values start
 * from their field defaults and are filled in afterwards.
 */
#include "Managed/SkeletalAnimation/Core/BoneData.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

namespace SkeletalAnimation
{
// Only the name is required; a null parent is accepted and makes the bone a root. Both scales stay
// at 1 and both inherit flags at true until set.
void BoneData_o::Constructor(vo::Vo2ZozString* boneName, BoneData_o* parentData)
{
    if (boneName == nullptr)
        RaiseArgumentNull("name");
    name = boneName;
    parent = parentData;
}

vo::Vo2ZozString* BoneData_o::ToString()
{
    // The same string object that get_Name answers.
    return name;
}
// The accessors: plain reads and writes of the fields.
BoneData_o* BoneData_o::get_Parent()
{
    return parent;
}
vo::Vo2ZozString* BoneData_o::get_Name()
{
    return name;
}
float BoneData_o::get_Length()
{
    return length;
}
void BoneData_o::set_Length(float value)
{
    length = value;
}
float BoneData_o::get_X()
{
    return x;
}
void BoneData_o::set_X(float value)
{
    x = value;
}
float BoneData_o::get_Y()
{
    return y;
}
void BoneData_o::set_Y(float value)
{
    y = value;
}
float BoneData_o::get_Rotation()
{
    return rotation;
}
void BoneData_o::set_Rotation(float value)
{
    rotation = value;
}
float BoneData_o::get_ScaleX()
{
    return scaleX;
}
void BoneData_o::set_ScaleX(float value)
{
    scaleX = value;
}
float BoneData_o::get_ScaleY()
{
    return scaleY;
}
void BoneData_o::set_ScaleY(float value)
{
    scaleY = value;
}
bool BoneData_o::get_FlipX()
{
    return flipX;
}
void BoneData_o::set_FlipX(bool value)
{
    flipX = value;
}
bool BoneData_o::get_FlipY()
{
    return flipY;
}
void BoneData_o::set_FlipY(bool value)
{
    flipY = value;
}
bool BoneData_o::get_InheritScale()
{
    return inheritScale;
}
void BoneData_o::set_InheritScale(bool value)
{
    inheritScale = value;
}
bool BoneData_o::get_InheritRotation()
{
    return inheritRotation;
}
void BoneData_o::set_InheritRotation(bool value)
{
    inheritRotation = value;
}

} // namespace SkeletalAnimation
