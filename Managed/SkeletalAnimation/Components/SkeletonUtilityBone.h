// SkeletalAnimation.SkeletonUtilityBone: a game object standing for one bone
// of the nearest SkeletonUtility's skeleton. In Follow mode the object's
// local transform copies the bone's local values (the parts chosen by the
// follow flags); in Override mode the bone takes the object's local
// transform (or its placement in referenceParent's space), blended by
// overrideWeight, at most once a frame. The bone is found by boneName on the
// first update after every Reset; a name the skeleton lacks is logged each
// update and does nothing. Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonUtilityBone, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, isValid),
    FIELD(Public | NonSerialized, SkeletonUtility_o*, skeletonUtility),
    FIELD(Public | NonSerialized, Bone_o*, bone),
    FIELD(Public, BoneMode, mode),
    FIELD(Public, bool, followPosition),
    FIELD(Public, bool, followRotation),
    FIELD(Public, bool, followScale),
    FIELD(Public, bool, followFlip),
    FIELD(Public, bool, boneFlipX),
    FIELD(Public, float, overrideWeight, 1.0f),
    FIELD(Public, vo::Vo2ZozString*, boneName),
    FIELD(Public, DorodEngine::Transform_o*, referenceParent),
    FIELD(Public | NonSerialized, bool, overrideDone),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, skeletonTransform),
    FIELD(Private | NonSerialized, bool, nonUniformScale),
    PROPERTY(Public, bool, NonUniformScale, get),
    METHOD(Public, void, HandleOnReset, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, DoUpdate, ()),
    METHOD(Public, void, FlipX, (bool state)),
    METHOD(Public, DorodEngine::PolygonCollider2D_o*, AddBoundingBox,
           (vo::Vo2ZozString * skinName, vo::Vo2ZozString* slotName, vo::Vo2ZozString* attachmentName)),
    METHOD(Private, void, OnDrawGizmos, ()));

// The error of a bone name the skeleton lacks (followed by the name), and
// the gizmo's icon.
inline constexpr const char* kUtilityBoneNotFound = "Bone not found: ";
inline constexpr const char* kNonUniformScaleIcon = "SkeletonUtility-NonUniformScale";
} // namespace SkeletalAnimation
