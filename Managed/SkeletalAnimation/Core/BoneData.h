// SkeletalAnimation.BoneData: the setup (rest) pose of one bone, shared by
// every skeleton made from the same skeleton data. Its text form is its name.
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(BoneData, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, BoneData_o*, parent),
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, float, length),
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    FIELD(Public, float, rotation),
    FIELD(Public, float, scaleX, 1.0f),
    FIELD(Public, float, scaleY, 1.0f),
    FIELD(Public, bool, flipX),
    FIELD(Public, bool, flipY),
    FIELD(Public, bool, inheritScale, true),
    FIELD(Public, bool, inheritRotation, true),
    PROPERTY(Public, BoneData_o*, Parent, get),
    PROPERTY(Public, vo::Vo2ZozString*, Name, get),
    PROPERTY(Public, float, Length, get, set),
    PROPERTY(Public, float, X, get, set),
    PROPERTY(Public, float, Y, get, set),
    PROPERTY(Public, float, Rotation, get, set),
    PROPERTY(Public, float, ScaleX, get, set),
    PROPERTY(Public, float, ScaleY, get, set),
    PROPERTY(Public, bool, FlipX, get, set),
    PROPERTY(Public, bool, FlipY, get, set),
    PROPERTY(Public, bool, InheritScale, get, set),
    PROPERTY(Public, bool, InheritRotation, get, set),
    // A null name raises ArgumentNullException "name".
    CTOR(Public, (vo::Vo2ZozString * name, BoneData_o* parent)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
