// SkeletalAnimation.SkeletonUtilityEyeConstraint: moves eye objects from
// their rest positions towards a target, each at most radius away (a target
// nearer than one unit to the eyes' centre gives a shorter offset), at speed
// world units a second. The rest positions are the eyes' local positions
// when the constraint is enabled in play mode; without eyes it does nothing.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityConstraint.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonUtilityEyeConstraint, SkeletonUtilityConstraint_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, vo::Array<DorodEngine::Transform_o*>*, eyes),
    FIELD(Public, float, radius, 0.5f),
    FIELD(Public, DorodEngine::Transform_o*, target),
    FIELD(Public, DorodEngine::Vector3_v, targetPosition),
    FIELD(Public, float, speed, 10.0f),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::Vector3_v>*, restPositions),
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, restCentre),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Public | Virtual, void, DoUpdate, ()));
} // namespace SkeletalAnimation
