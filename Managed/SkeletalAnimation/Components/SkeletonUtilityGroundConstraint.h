// SkeletalAnimation.SkeletonUtilityGroundConstraint: keeps a bone's object
// above the ground that a downward cast finds below it (2D or 3D physics, a
// ray or a circle/sphere of castRadius, from castHeight above the object and
// castOffsetX beside it), and writes the object's new local position into
// the bone. In play mode the ground height moves towards the hit (or, with
// nothing below, towards the object's own height) at adjustSpeed, and the
// object is never put below the lower of the previous and current heights.
#pragma once

#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityConstraint.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonUtilityGroundConstraint, SkeletonUtilityConstraint_o, kSkeletalAnimationAssembly,
                 "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, DorodEngine::LayerMask_v, groundLayers),
    FIELD(Public, bool, use2D),
    FIELD(Public, bool, useRadius),
    FIELD(Public, float, castRadius, 0.1f),
    FIELD(Public, float, castHeight, 5.0f),
    FIELD(Public, float, castOffsetX),
    FIELD(Public, float, groundOffset),
    FIELD(Public, float, adjustSpeed, 5.0f),
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, rayOrigin),
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, rayDirection, (DorodEngine::Vector3_v{0.0f, -1.0f, 0.0f})),
    FIELD(Private | NonSerialized, float, groundY),
    FIELD(Private | NonSerialized, float, lastGroundY),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Public | Virtual, void, DoUpdate, ()),
    METHOD(Private, void, OnDrawGizmos, ()),
    CPP(float GroundY() const { return groundY; }
        float LastGroundY() const { return lastGroundY; }));

// The lowest float: the ground height before anything is found.
inline constexpr float kNoGroundY = -3.40282347e38f;
} // namespace SkeletalAnimation
