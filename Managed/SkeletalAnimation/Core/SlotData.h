// SkeletalAnimation.SlotData: the setup of one slot (its bone, colour, setup
// attachment name and blend mode), shared by every skeleton made from the
// skeleton data. Its text form is its name.
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SlotData, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public | InitOnly, vo::Vo2ZozString*, name),
    FIELD(Public | InitOnly, BoneData_o*, boneData),
    FIELD(Public, float, r, 1.0f),
    FIELD(Public, float, g, 1.0f),
    FIELD(Public, float, b, 1.0f),
    FIELD(Public, float, a, 1.0f),
    FIELD(Public, vo::Vo2ZozString*, attachmentName),
    // 0 normal, 1 additive.
    FIELD(Public, int32_t, blendMode),
    PROPERTY(Public, vo::Vo2ZozString*, Name, get),
    PROPERTY(Public, BoneData_o*, BoneData, get),
    PROPERTY(Public, float, R, get, set),
    PROPERTY(Public, float, G, get, set),
    PROPERTY(Public, float, B, get, set),
    PROPERTY(Public, float, A, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, AttachmentName, get, set),
    PROPERTY(Public, int32_t, BlendMode, get, set),
    // A null name, then a null boneData, raises ArgumentNullException naming it.
    CTOR(Public, (vo::Vo2ZozString * name, BoneData_o* boneData)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
