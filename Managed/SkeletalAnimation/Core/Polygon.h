// SkeletalAnimation.Polygon: a reusable buffer of world x, y pairs; count is
// the number of valid floats. The array only grows.
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(Polygon, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, vo::Array<float>*, vertices),
    FIELD(Public, int32_t, count),
    PROPERTY(Public, vo::Array<float>*, Vertices, get, set),
    PROPERTY(Public, int32_t, Count, get, set),
    CTOR(Public, ()));
} // namespace SkeletalAnimation
