// SkeletalAnimation.SkeletonRagdoll2D: turns the animated skeleton on its
// object into a 2D ragdoll. Apply builds, under the component, one body
// object per bone from the start bone down (stop bones and their subtrees
// get none): colliders from the bone's bounding boxes whose names hold
// "ragdoll" (else a box along the bone, or a circle for a bone of length 0),
// a 2D body whose mass falls off from rootMass by massFalloffFactor per
// level, and a limited 2D hinge to the parent's body. From then on the
// skeleton's world hook writes the bodies' poses into the bones, blended
// with the animation by mix. A start bone the skeleton lacks is logged and
// the ragdoll stays inactive; Apply while active warns and does nothing.
// Remove destroys the bodies and unhooks the update; it leaves the mix, the
// IK mixes Apply set to 0 and RootRigidbody as they are. Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/SkeletalAnimation/Components/IAnimatedSkeleton.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SkeletalAnimation
{
using RagdollBoneTable = vo::Dictionary<Bone_o*, DorodEngine::Transform_o*>;
using Collider2DList = vo::List<DorodEngine::Collider2D_o*>;

VO_MANAGED_CLASS(SkeletonRagdoll2D, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    STATIC_FIELD(Private, DorodEngine::Transform_o*, parentSpaceHelper),
    FIELD(Public, vo::Vo2ZozString*, startBoneName, vo::StringNew("")),
    FIELD(Public, vo::List<vo::Vo2ZozString*>*, stopBoneNames, vo::List<vo::Vo2ZozString*>::New()),
    FIELD(Public, bool, applyOnStart),
    FIELD(Public, bool, pinStartBone),
    FIELD(Public, float, gravityScale, 1.0f),
    FIELD(Public, bool, disableIk, true),
    FIELD(Public, float, thickness, 0.125f),
    FIELD(Public, float, rotationLimit, 20.0f),
    FIELD(Public, float, rootMass, 20.0f),
    FIELD(Public, float, massFalloffFactor, 0.4f),
    FIELD(Public, int32_t, colliderLayer),
    FIELD(Public, float, mix, 1.0f),
    FIELD(Private | NonSerialized, DorodEngine::Rigidbody2D_o*, rootRigidbody),
    FIELD(Private | NonSerialized, DorodEngine::Vector2_v, rootOffset),
    FIELD(Private | NonSerialized, bool, isActive),
    FIELD(Private | NonSerialized, IAnimatedSkeleton_o*, skeletonComponent),
    FIELD(Private | NonSerialized, Skeleton_o*, skeleton),
    FIELD(Private | NonSerialized, RagdollBoneTable*, boneTable, RagdollBoneTable::New()),
    FIELD(Private | NonSerialized, Bone_o*, startBone),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ragdollRoot),
    PROPERTY(Public, DorodEngine::Rigidbody2D_o*, RootRigidbody, get),
    PROPERTY(Public, DorodEngine::Vector2_v, RootOffset, get),
    PROPERTY(Public, bool, IsActive, get),
    PROPERTY(Public, vo::Array<DorodEngine::Rigidbody2D_o*>*, RigidbodyArray, get),
    PROPERTY(Public, DorodEngine::Vector3_v, EstimatedSkeletonPosition, get),
    METHOD(Private, vo::Enumerator, Start, ()),
    METHOD(Public, vo::Enumerator, SmoothMixCoroutine, (float target, float duration)),
    METHOD(Public, DorodEngine::Coroutine_o*, SmoothMix, (float target, float duration)),
    METHOD(Public, void, SetSkeletonPosition, (DorodEngine::Vector3_v worldPosition)),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, DorodEngine::Rigidbody2D_o*, GetRigidbody, (vo::Vo2ZozString * boneName)),
    METHOD(Public, void, Remove, ()),
    METHOD(Private, void, RecursivelyCreateBoneProxies, (Bone_o * b)),
    METHOD(Private, Collider2DList*, AttachBoundingBoxRagdollColliders, (Bone_o * b)),
    METHOD(Private, void, UpdateSpineSkeleton, (SkeletonRenderer_o * r)),
    METHOD(Private, void, OnDrawGizmos, ()),
    CPP(DorodEngine::Transform_o* RagdollRoot() const { return ragdollRoot; }
        // The shared parent-space transform (null before the first Start).
        static DorodEngine::Transform_o* ParentSpaceHelper();));

// The sum of the IK rotations of bone and all its ancestors.
float RagdollPropagatedRotation(Bone_o* bone);
// Whether names (null: none) holds name.
bool RagdollStops(vo::List<vo::Vo2ZozString*>* names, vo::Vo2ZozString* name);

// The fixed texts: the marker of ragdoll bounding boxes (lower case), the
// object names, the warnings and the error.
inline constexpr const char* kRagdollMarker = "ragdoll";
inline constexpr const char* kRagdollRootName = "RagdollRoot";
inline constexpr const char* kRagdollParentSpaceName = "Spine Ragdoll Parent Space Helper";
inline constexpr const char* kRagdollInactiveWarning = "Can't call SetSkeletonPosition while Ragdoll is not active!";
inline constexpr const char* kRagdollDestroyedBones = "Destroyed Utility Bones: ";
inline constexpr const char* kRagdollAlreadyActive = "Ragdoll is already active: Apply does nothing.";
inline constexpr const char* kRagdollNoStartBone = "Ragdoll start bone not found, nothing to build: ";
} // namespace SkeletalAnimation
