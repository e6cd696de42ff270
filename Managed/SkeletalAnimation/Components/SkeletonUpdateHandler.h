// SkeletalAnimation.SkeletonUpdateHandler: a pose hook's handler, given the
// skeleton component (a SkeletonRenderer); invoking calls every handler in
// order.
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SkeletalAnimation
{
struct SkeletonRenderer_o;
VO_MANAGED_DELEGATE(SkeletonUpdateHandler, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
                    void(SkeletonRenderer_o*));
} // namespace SkeletalAnimation
