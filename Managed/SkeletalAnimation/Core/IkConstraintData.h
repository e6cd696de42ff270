// SkeletalAnimation.IkConstraintData: the setup of one IK constraint: its
// bones (parent first; one or two are used), the target bone, the bend
// direction (+1 or -1) and the mix. Its text form is its name.
#pragma once

#include "Managed/SkeletalAnimation/Core/ExposedList.h"
#include "Managed/SkeletalAnimation/Core/Types.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(IkConstraintData, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public | InitOnly, vo::Vo2ZozString*, name),
    FIELD(Public | InitOnly, ExposedList<BoneData_o*>*, bones),
    FIELD(Public, BoneData_o*, target),
    FIELD(Public, int32_t, bendDirection, 1),
    FIELD(Public, float, mix, 1.0f),
    PROPERTY(Public, vo::Vo2ZozString*, Name, get),
    PROPERTY(Public, ExposedList<BoneData_o*>*, Bones, get),
    PROPERTY(Public, BoneData_o*, Target, get, set),
    PROPERTY(Public, int32_t, BendDirection, get, set),
    PROPERTY(Public, float, Mix, get, set),
    // A null name raises ArgumentNullException "name".
    CTOR(Public, (vo::Vo2ZozString * name)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
