// SkeletalAnimation.IkConstraint: rotates one bone, or a chain of two, so
// that its end points at (or reaches for) the target bone. The skeleton calls
// Apply between the bone-cache lists (after this frame's transforms of the
// chain and its ancestors); the solve writes only the bones' ikRotation.
//
// Arithmetic: single precision, every product and sum rounded on its own;
// atan2, acos and sin in double on float arguments, narrowed before use;
// the square root in single precision; radians to degrees by one
// multiplication by kRadDeg (180 over the single-precision pi, rounded).
#pragma once

#include "Managed/SkeletalAnimation/Core/Bone.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(IkConstraint, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public | InitOnly, IkConstraintData_o*, data),
    FIELD(Public | InitOnly, BoneList*, bones),
    FIELD(Public, Bone_o*, target),
    FIELD(Public, int32_t, bendDirection),
    FIELD(Public, float, mix),
    PROPERTY(Public, IkConstraintData_o*, Data, get),
    PROPERTY(Public, BoneList*, Bones, get),
    PROPERTY(Public, Bone_o*, Target, get, set),
    PROPERTY(Public, int32_t, BendDirection, get, set),
    PROPERTY(Public, float, Mix, get, set),
    // A null data or skeleton raises ArgumentNullException naming it; the
    // bones and the target are the skeleton's bones of the same names.
    CTOR(Public, (IkConstraintData_o * data, Skeleton_o* skeleton)),
    METHOD(Public, void, Apply, ()),
    STATIC_METHOD_AS(Public, void, ApplyOne, Apply, (Bone_o * bone, float targetX, float targetY, float alpha)),
    STATIC_METHOD_AS(Public, void, ApplyTwo, Apply,
                     (Bone_o * parent, Bone_o* child, float targetX, float targetY, int32_t bendDirection, float alpha)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

constexpr float kRadDeg = 57.2957763671875f;
static_assert(kRadDeg == 180.0f / 3.1415927f, "180 over the single-precision pi");
} // namespace SkeletalAnimation
