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
    // A null name raises ArgumentNullException "name".
    CTOR(Public, (vo::Vo2ZozString * name, BoneData_o* parent)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
