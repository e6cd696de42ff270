// SkeletalAnimation.SkeletonSubmesh: the triangle list of one submesh of a
// skeleton's mesh, reused across frames: the indices, how many are in use
// and the first vertex they were written for (-1 before the first write).
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonSubmesh, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, vo::Array<int32_t>*, triangles),
    FIELD(Public, int32_t, triangleCount),
    FIELD(Public, int32_t, firstVertex, -1),
    CTOR(Public, ()));
} // namespace SkeletalAnimation
