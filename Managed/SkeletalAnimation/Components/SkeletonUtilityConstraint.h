// SkeletalAnimation.SkeletonUtilityConstraint: the base of the components
// that the utility runs from the skeleton's world hook, after its bones and
// after the world transform. A constraint sits beside a SkeletonUtilityBone
// and registers with the nearest SkeletonUtility while enabled; without a
// utility among its ancestors it logs an error and registers nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonUtilityConstraint, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Protected | NonSerialized, SkeletonUtilityBone_o*, utilityBone),
    FIELD(Protected | NonSerialized, SkeletonUtility_o*, skeletonUtility),
    METHOD(Protected | Virtual | NewSlot, void, OnEnable, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnDisable, ()),
    ABSTRACT(Public, void, DoUpdate, ()),
    CPP(SkeletonUtilityBone_o* UtilityBone() const { return utilityBone; }
        SkeletonUtility_o* Utility() const { return skeletonUtility; }));

inline constexpr const char* kConstraintWithoutUtility =
    "A SkeletonUtilityConstraint needs a SkeletonUtility on its object or an ancestor.";
} // namespace SkeletalAnimation
