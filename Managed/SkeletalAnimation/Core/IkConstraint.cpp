/*
 * Turns a target's world position into local bone angles in degrees. The constructor looks up the
 * bones and the target by name once; Apply then picks a solver by the number of bones. The solvers
 * are static and get the target, mix and bend as arguments. Both blend from the bone's own
 * rotation, so an alpha of 0 keeps the pose and 1 gives the full solution.
 */
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"

#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cmath>

namespace SkeletalAnimation
{
namespace
{
float Atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// One turn of correction toward (-180, 180].
float Wrap(float rotation)
{
    // One turn is enough for inputs within 540 degrees of zero: 200 becomes -160 and -190 becomes
    // 170.
    if (rotation > 180.0f)
        rotation += -360.0f;
    else if (rotation < -180.0f)
        rotation += 360.0f;
    return rotation;
}
} // namespace

void IkConstraint_o::Constructor(IkConstraintData_o* constraintData, Skeleton_o* skeleton)
{
    if (constraintData == nullptr)
        RaiseArgumentNull("data");
    if (skeleton == nullptr)
        RaiseArgumentNull("skeleton");
    data = constraintData;
    // Mix and bend direction are copied, so a timeline can change them here without touching the
    // setup data.
    mix = constraintData->mix;
    bendDirection = constraintData->bendDirection;
    ExposedList<BoneData_o*>* boneDatas = constraintData->bones;
    bones = BoneList::New(boneDatas->Count);
    // Keeps the order of the data, which ApplyTwo needs: the parent first, then the child.
    for (int32_t i = 0; i < boneDatas->Count; ++i)
        bones->Add(skeleton->FindBone(vo::NullCheck(boneDatas->Data()[i])->name));
    target = skeleton->FindBone(vo::NullCheck(constraintData->target)->name);
}

void IkConstraint_o::Apply()
{
    vo::NullCheck(target);
    switch (bones->Count)
    {
    case 1:
        ApplyOne(bones->Data()[0], target->worldX, target->worldY, mix);
        break;
    case 2:
        ApplyTwo(bones->Data()[0], bones->Data()[1], target->worldX, target->worldY, bendDirection, mix);
        break;
    default:
        break;
    }
}

void IkConstraint_o::ApplyOne(Bone_o* bone, float targetX, float targetY, float alpha)
{
    vo::NullCheck(bone);
    // ikRotation is a local angle, so the parent's world rotation is taken off, but only where the
    // bone inherits it.
    const float parentRotation =
        (bone->data->inheritRotation && bone->parent != nullptr) ? bone->parent->worldRotation : 0.0f;
    const float rotation = bone->rotation;
    float r = Atan2(targetY - bone->worldY, targetX - bone->worldX) * kRadDeg;
    // Negates the angle when exactly one axis is mirrored. With YDown false, flipX or flipY alone
    // negates it and both together cancel out.
    if (bone->worldFlipX != (bone->worldFlipY != Bone_o::YDown()))
        r = -r;
    r -= parentRotation;
    bone->ikRotation = rotation + (r - rotation) * alpha;
}

void IkConstraint_o::ApplyTwo(Bone_o* parent, Bone_o* child, float targetX, float targetY, int32_t bendDirection,
                              float alpha)
{
    vo::NullCheck(parent);
    vo::NullCheck(child);
    const float childRotation = child->rotation;
    const float parentRotation = parent->rotation;
    // Both angles are written even without any weight, so no result of an earlier solve lingers.
    if (alpha == 0.0f)
    {
        child->ikRotation = childRotation;
        parent->ikRotation = parentRotation;
        return;
    }
    float tx, ty;
    if (Bone_o* pp = parent->parent)
    {
        float px, py;
        pp->WorldToLocal(targetX, targetY, &px, &py);
        tx = (px - parent->x) * pp->worldScaleX;
        ty = (py - parent->y) * pp->worldScaleY;
    }
    else
    {
        tx = targetX - parent->x;
        ty = targetY - parent->y;
    }
    float cx, cy;
    // A direct child already has its position in the parent's space; a deeper one is taken there
    // by way of world space.
    if (child->parent == parent)
    {
        cx = child->x;
        cy = child->y;
    }
    else
    {
        float wx, wy;
        vo::NullCheck(child->parent)->LocalToWorld(child->x, child->y, &wx, &wy);
        parent->WorldToLocal(wx, wy, &cx, &cy);
    }
    cx *= parent->worldScaleX;
    cy *= parent->worldScaleY;
    // The solver treats the parent as a straight line to the child's origin. This is the angle of
    // that line from the parent's x axis, taken off the parent and given back to the child below.
    const float offset = Atan2(cy, cx);
    const float len1 = std::sqrt(cx * cx + cy * cy);
    const float len2 = child->data->length * child->worldScaleX;
    const float cosDenom = (len1 + len1) * len2;
    // A chain with a near-zero length would divide by about 0, so only the child is turned toward
    // the target.
    if (cosDenom < 0.0001f)
    {
        child->ikRotation = childRotation + ((Atan2(ty, tx) * kRadDeg - parentRotation) - childRotation) * alpha;
        return;
    }
    // Law of cosines: lengths 3 and 4 with the target at distance 5 give (25 - 9 - 16) / 24 = 0, a
    // right angle. A target out of reach lands outside -1 to 1 and is clamped, as acos would
    // return NaN.
    float cos = (tx * tx + ty * ty - len1 * len1 - len2 * len2) / cosDenom;
    if (cos < -1.0f)
        cos = -1.0f;
    else if (cos > 1.0f)
        cos = 1.0f;
    const float childAngle = static_cast<float>(std::acos(static_cast<double>(cos))) * static_cast<float>(bendDirection);
    const float adjacent = len1 + len2 * cos;
    const float opposite = len2 * static_cast<float>(std::sin(static_cast<double>(childAngle)));
    // The target's angle minus the angle of the point (adjacent, opposite), in a single atan2.
    const float parentAngle = Atan2(ty * adjacent - tx * opposite, tx * adjacent + ty * opposite);
    float rotation = Wrap((parentAngle - offset) * kRadDeg - parentRotation);
    parent->ikRotation = parentRotation + rotation * alpha;
    rotation = Wrap((childAngle + offset) * kRadDeg - childRotation);
    // For a direct child the two world rotations cancel; otherwise they account for the bones in
    // between.
    child->ikRotation = childRotation + ((rotation + parent->worldRotation) - child->parent->worldRotation) * alpha;
}

vo::Vo2ZozString* IkConstraint_o::ToString()
{
    return data->name;
}

// The accessors: plain reads and writes of the fields.
IkConstraintData_o* IkConstraint_o::get_Data()
{
    return data;
}
BoneList* IkConstraint_o::get_Bones()
{
    return bones;
}
Bone_o* IkConstraint_o::get_Target()
{
    return target;
}
void IkConstraint_o::set_Target(Bone_o* value)
{
    target = value;
}
int32_t IkConstraint_o::get_BendDirection()
{
    return bendDirection;
}
void IkConstraint_o::set_BendDirection(int32_t value)
{
    bendDirection = value;
}
float IkConstraint_o::get_Mix()
{
    return mix;
}
void IkConstraint_o::set_Mix(float value)
{
    mix = value;
}
} // namespace SkeletalAnimation
