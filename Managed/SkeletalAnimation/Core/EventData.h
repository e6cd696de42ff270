// SkeletalAnimation.EventData: the setup of one named animation event (its
// default integer, float and text values), held by the skeleton data and
// found there by name. The name is fixed at construction; it is also the
// text form.
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(EventData, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private | InitOnly, vo::Vo2ZozString*, name),
    FIELD(Public, int32_t, intValue),
    FIELD(Public, float, floatValue),
    FIELD(Public, vo::Vo2ZozString*, stringValue),
    // A null name raises ArgumentNullException "name".
    CTOR(Public, (vo::Vo2ZozString * name)),
    PROPERTY(Public, vo::Vo2ZozString*, Name, get),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
