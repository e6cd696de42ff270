// SkeletalAnimation.AttachmentPath: an attachment named by its path text,
// "skin/slot/name": the text is split at '/' with empty pieces dropped; the
// first piece is the skin, the second the slot, and the rest joined without
// separators is the name. A text without pieces gives three empty texts; a
// single piece raises System.Exception quoting the path.
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_STRUCT(AttachmentPath, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, vo::Vo2ZozString*, skin),
    FIELD(Public, vo::Vo2ZozString*, slot),
    FIELD(Public, vo::Vo2ZozString*, name),
    CTOR(Public, (vo::Vo2ZozString * fullPath)));
} // namespace SkeletalAnimation
