// SkeletalAnimation.IAnimatedSkeleton: what the utility bones and ragdolls
// reach of either animated skeleton component: the three pose hooks (added
// and removed), the mesh build and the skeleton.
#pragma once

#include "Managed/SkeletalAnimation/Components/SkeletonUpdateHandler.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"

namespace SkeletalAnimation
{
VO_MANAGED_INTERFACE(IAnimatedSkeleton, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    METHOD(Public, void, add_UpdateLocal, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateLocal, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, add_UpdateWorld, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateWorld, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, add_UpdateComplete, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, remove_UpdateComplete, (SkeletonUpdateHandler_o * value)),
    METHOD(Public, void, LateUpdate, ()),
    METHOD(Public | SpecialName, Skeleton_o*, get_Skeleton, ()));

// The interface's operations by index, for vo::CallInterface.
enum IAnimatedSkeletonMethod : int
{
    kAnimatedAddUpdateLocal = 0,
    kAnimatedRemoveUpdateLocal = 1,
    kAnimatedAddUpdateWorld = 2,
    kAnimatedRemoveUpdateWorld = 3,
    kAnimatedAddUpdateComplete = 4,
    kAnimatedRemoveUpdateComplete = 5,
    kAnimatedLateUpdate = 6,
    kAnimatedGetSkeleton = 7,
};
} // namespace SkeletalAnimation
