// SkeletalAnimation.AttachmentKey: a skin's key, a slot index and an
// attachment name whose hash is computed once, here. A null name raises
// NullReferenceException (the hash reads it).
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(AttachmentKey, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public | InitOnly, int32_t, slotIndex),
    FIELD(Public | InitOnly, vo::Vo2ZozString*, name),
    FIELD(Public | InitOnly, int32_t, nameHash),
    CTOR(Public, (int32_t slotIndex, vo::Vo2ZozString* name)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
