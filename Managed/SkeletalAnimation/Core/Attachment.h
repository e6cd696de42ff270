// SkeletalAnimation.Attachment: the named base of everything a slot can show
// or use (regions, meshes, weighted meshes, bounding boxes). The name is
// fixed at construction; it is also the text form.
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(Attachment, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic | vo::kClassAbstract,
    FIELD(Private | InitOnly, vo::Vo2ZozString*, name),
    // A null name raises ArgumentNullException "name".
    CTOR(Public, (vo::Vo2ZozString * name)),
    PROPERTY(Public, vo::Vo2ZozString*, Name, get),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
