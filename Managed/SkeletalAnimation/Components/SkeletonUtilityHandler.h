// SkeletalAnimation.SkeletonUtilityHandler: the utility's notice that its
// renderer was set up again (no arguments); invoking calls every handler in
// order.
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SkeletalAnimation
{
VO_MANAGED_DELEGATE(SkeletonUtilityHandler, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
                    void());
} // namespace SkeletalAnimation
