/*
 * Keeps a bone's local pose and derives its world matrix and position from it. Construction copies
 * the setup pose, and UpdateWorldTransform combines the local values with the parent's world
 * values, or with the skeleton's flips for a root. A parent therefore has to be updated before its
 * children. LocalToWorld and WorldToLocal use the result of the last update and do not refresh it.
 */
#include "Managed/SkeletalAnimation/Core/Bone.h"

#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cmath>

namespace SkeletalAnimation
{
void Bone_o::Constructor(BoneData_o* boneData, Skeleton_o* owner, Bone_o* parentBone)
{
    if (boneData == nullptr)
        RaiseArgumentNull("data");
    if (owner == nullptr)
        RaiseArgumentNull("skeleton");
    data = boneData;
    skeleton = owner;
    parent = parentBone;
    children = BoneList::New();
    SetToSetupPose();
}

void Bone_o::SetToSetupPose()
{
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    // The world transform reads this copy, so without it a bone that no constraint touches would
    // keep an old angle.
    ikRotation = rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    flipX = data->flipX;
    flipY = data->flipY;
}

void Bone_o::UpdateWorldTransform()
{
    const bool down = YDown();
    if (parent != nullptr)
    {
        Bone_o* p = parent;
        worldX = (x * p->m00 + y * p->m01) + p->worldX;
        worldY = (x * p->m10 + y * p->m11) + p->worldY;
        // Affects the bone's own scale alone; its position above has already gone through the
        // parent's scaled matrix.
        if (data->inheritScale)
        {
            worldScaleX = p->worldScaleX * scaleX;
            worldScaleY = p->worldScaleY * scaleY;
        }
        else
        {
            worldScaleX = scaleX;
            worldScaleY = scaleY;
        }
        worldRotation = data->inheritRotation ? p->worldRotation + ikRotation : ikRotation;
        // Inequality of two flags acts as exclusive or, so a flipped bone under a flipped parent
        // is unflipped again.
        worldFlipX = p->worldFlipX != flipX;
        worldFlipY = p->worldFlipY != flipY;
    }
    else
    {
        const bool skeletonFlipX = skeleton->flipX;
        const bool skeletonFlipY = skeleton->flipY;
        worldX = skeletonFlipX ? -x : x;
        // A downward Y axis counts as one more vertical flip, so together with the skeleton's flip
        // it cancels out.
        worldY = (skeletonFlipY != down) ? -y : y;
        worldScaleX = scaleX;
        worldScaleY = scaleY;
        worldRotation = ikRotation;
        worldFlipX = skeletonFlipX != flipX;
        worldFlipY = skeletonFlipY != flipY;
    }
    const float radians = DegreesToRadians(worldRotation);
    const float cos = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float sin = static_cast<float>(std::sin(static_cast<double>(radians)));
    if (worldFlipX)
    {
        m00 = -cos * worldScaleX;
        m01 = sin * worldScaleY;
    }
    else
    {
        m00 = cos * worldScaleX;
        m01 = -sin * worldScaleY;
    }
    // The Y direction is not part of worldFlipY, so it is brought in here for each bone and not
    // passed on to children twice.
    if (worldFlipY != down)
    {
        m10 = -sin * worldScaleX;
        m11 = -cos * worldScaleY;
    }
    else
    {
        m10 = sin * worldScaleX;
        m11 = cos * worldScaleY;
    }
}

// dx is multiplied by a and dy by d: the exact inverse for equal world
// scales, which the two-bone IK relies on in this form.
void Bone_o::WorldToLocal(float inWorldX, float inWorldY, float* localX, float* localY)
{
    const float dx = inWorldX - worldX;
    const float dy = inWorldY - worldY;
    float a = m00, b = m01, c = m10, d = m11;
    // With one axis mirrored, m00 and m11 have opposite signs, so using one in place of the other
    // needs both negated; their product is unchanged. For a bone flipped in X with no rotation and
    // scale 1, the determinant is -1 and a dx of 2 gives a local x of -2.
    if (worldFlipX != (worldFlipY != YDown()))
    {
        a = -a;
        d = -d;
    }
    const float invDet = 1.0f / (a * d - b * c);
    *vo::NullCheck(localX) = (dx * a) * invDet - (dy * b) * invDet;
    *vo::NullCheck(localY) = (dy * d) * invDet - (dx * c) * invDet;
}

void Bone_o::LocalToWorld(float localX, float localY, float* outWorldX, float* outWorldY)
{
    *vo::NullCheck(outWorldX) = (localX * m00 + localY * m01) + worldX;
    *vo::NullCheck(outWorldY) = (localX * m10 + localY * m11) + worldY;
}

vo::Vo2ZozString* Bone_o::ToString()
{
    return data->name;
}
// The accessors: plain reads and writes of the fields.
BoneData_o* Bone_o::get_Data()
{
    return data;
}
Skeleton_o* Bone_o::get_Skeleton()
{
    return skeleton;
}
Bone_o* Bone_o::get_Parent()
{
    return parent;
}
BoneList* Bone_o::get_Children()
{
    return children;
}
float Bone_o::get_X()
{
    return x;
}
void Bone_o::set_X(float value)
{
    x = value;
}
float Bone_o::get_Y()
{
    return y;
}
void Bone_o::set_Y(float value)
{
    y = value;
}
float Bone_o::get_Rotation()
{
    return rotation;
}
// Leaves ikRotation as it was, so this alone does not change the next world transform.
void Bone_o::set_Rotation(float value)
{
    rotation = value;
}
float Bone_o::get_IkRotation()
{
    return ikRotation;
}
void Bone_o::set_IkRotation(float value)
{
    ikRotation = value;
}
float Bone_o::get_ScaleX()
{
    return scaleX;
}
void Bone_o::set_ScaleX(float value)
{
    scaleX = value;
}
float Bone_o::get_ScaleY()
{
    return scaleY;
}
void Bone_o::set_ScaleY(float value)
{
    scaleY = value;
}
bool Bone_o::get_FlipX()
{
    return flipX;
}
void Bone_o::set_FlipX(bool value)
{
    flipX = value;
}
bool Bone_o::get_FlipY()
{
    return flipY;
}
void Bone_o::set_FlipY(bool value)
{
    flipY = value;
}
float Bone_o::get_M00()
{
    return m00;
}
float Bone_o::get_M01()
{
    return m01;
}
float Bone_o::get_M10()
{
    return m10;
}
float Bone_o::get_M11()
{
    return m11;
}
float Bone_o::get_WorldX()
{
    return worldX;
}
float Bone_o::get_WorldY()
{
    return worldY;
}
float Bone_o::get_WorldRotation()
{
    return worldRotation;
}
float Bone_o::get_WorldScaleX()
{
    return worldScaleX;
}
float Bone_o::get_WorldScaleY()
{
    return worldScaleY;
}
bool Bone_o::get_WorldFlipX()
{
    return worldFlipX;
}
// Lasts until the next UpdateWorldTransform, which computes the flag anew, and does not alter the
// matrix already built.
void Bone_o::set_WorldFlipX(bool value)
{
    worldFlipX = value;
}
bool Bone_o::get_WorldFlipY()
{
    return worldFlipY;
}
void Bone_o::set_WorldFlipY(bool value)
{
    worldFlipY = value;
}

} // namespace SkeletalAnimation
