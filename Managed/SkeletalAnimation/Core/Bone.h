// SkeletalAnimation.Bone: one posed bone of a skeleton. Animations write its
// local values, an IK constraint writes ikRotation (the rotation the world
// transform uses), and UpdateWorldTransform turns them into the 2x2 world
// matrix m00..m11 and the world position relative to the skeleton's origin.
//
// Every product and sum is single precision, rounded on its own in the
// written order (the assembly builds without contraction), and cos and sin
// are taken in double on the float angle and narrowed, so that poses are
// reproducible to the bit. The static yDown says the host's Y axis points
// down; it is shared by every bone. Main thread.
#pragma once

#include "Managed/SkeletalAnimation/Core/ExposedList.h"
#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
using BoneList = ExposedList<Bone_o*>;

VO_MANAGED_CLASS(Bone, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    STATIC_FIELD(Public, bool, yDown, false),
    FIELD(Public | InitOnly, BoneData_o*, data),
    FIELD(Public | InitOnly, Skeleton_o*, skeleton),
    FIELD(Public | InitOnly, Bone_o*, parent),
    FIELD(Public, BoneList*, children),
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    FIELD(Public, float, rotation),
    FIELD(Public, float, ikRotation),
    FIELD(Public, float, scaleX),
    FIELD(Public, float, scaleY),
    FIELD(Public, bool, flipX),
    FIELD(Public, bool, flipY),
    FIELD(Public, float, m00),
    FIELD(Public, float, m01),
    FIELD(Public, float, m10),
    FIELD(Public, float, m11),
    FIELD(Public, float, worldX),
    FIELD(Public, float, worldY),
    FIELD(Public, float, worldRotation),
    FIELD(Public, float, worldScaleX),
    FIELD(Public, float, worldScaleY),
    FIELD(Public, bool, worldFlipX),
    FIELD(Public, bool, worldFlipY),
    PROPERTY(Public, BoneData_o*, Data, get),
    PROPERTY(Public, Skeleton_o*, Skeleton, get),
    PROPERTY(Public, Bone_o*, Parent, get),
    PROPERTY(Public, BoneList*, Children, get),
    PROPERTY(Public, float, X, get, set),
    PROPERTY(Public, float, Y, get, set),
    PROPERTY(Public, float, Rotation, get, set),
    PROPERTY(Public, float, IkRotation, get, set),
    PROPERTY(Public, float, ScaleX, get, set),
    PROPERTY(Public, float, ScaleY, get, set),
    PROPERTY(Public, bool, FlipX, get, set),
    PROPERTY(Public, bool, FlipY, get, set),
    PROPERTY(Public, float, M00, get),
    PROPERTY(Public, float, M01, get),
    PROPERTY(Public, float, M10, get),
    PROPERTY(Public, float, M11, get),
    PROPERTY(Public, float, WorldX, get),
    PROPERTY(Public, float, WorldY, get),
    PROPERTY(Public, float, WorldRotation, get),
    PROPERTY(Public, float, WorldScaleX, get),
    PROPERTY(Public, float, WorldScaleY, get),
    PROPERTY(Public, bool, WorldFlipX, get, set),
    PROPERTY(Public, bool, WorldFlipY, get, set),
    // A null data or skeleton raises ArgumentNullException naming it.
    CTOR(Public, (BoneData_o * data, Skeleton_o* skeleton, Bone_o* parent)),
    METHOD(Public, void, UpdateWorldTransform, ()),
    METHOD(Public, void, SetToSetupPose, ()),
    METHOD(Public, void, WorldToLocal, (float worldX, float worldY, float* localX, float* localY)),
    METHOD(Public, void, LocalToWorld, (float localX, float localY, float* worldX, float* worldY)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()),
    CPP(static bool YDown(); static void SetYDown(bool value);));

inline bool Bone_o::YDown()
{
    return vo_GetStatics()->yDown;
}
inline void Bone_o::SetYDown(bool value)
{
    vo_GetStatics()->yDown = value;
}
} // namespace SkeletalAnimation
