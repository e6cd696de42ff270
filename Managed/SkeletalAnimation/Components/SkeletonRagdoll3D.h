// SkeletalAnimation.SkeletonRagdoll3D: the 3D twin of SkeletonRagdoll2D,
// over the 3D physics: bodies frozen in z, box colliders from the ragdoll
// bounding boxes' bounds (depth thickness) or along the bone (a sphere for a
// bone of length 0), hinges about the forward axis with joint collision as
// enableJointCollision says. Everything else is as the 2D ragdoll's.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll2D.h"
#include "Managed/SkeletalAnimation/Components/IAnimatedSkeleton.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SkeletalAnimation
{
using Collider3DList = vo::List<DorodEngine::Collider_o*>;

VO_MANAGED_CLASS(SkeletonRagdoll3D, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    STATIC_FIELD(Private, DorodEngine::Transform_o*, parentSpaceHelper),
    FIELD(Public, vo::Vo2ZozString*, startBoneName, vo::StringNew("")),
    FIELD(Public, vo::List<vo::Vo2ZozString*>*, stopBoneNames, vo::List<vo::Vo2ZozString*>::New()),
    FIELD(Public, bool, applyOnStart),
    FIELD(Public, bool, pinStartBone),
    FIELD(Public, bool, enableJointCollision),
    FIELD(Public, bool, disableIk, true),
    FIELD(Public, float, thickness, 0.125f),
    FIELD(Public, float, rotationLimit, 20.0f),
    FIELD(Public, float, rootMass, 20.0f),
    FIELD(Public, float, massFalloffFactor, 0.4f),
    FIELD(Public, int32_t, colliderLayer),
    FIELD(Public, float, mix, 1.0f),
    FIELD(Private | NonSerialized, DorodEngine::Rigidbody_o*, rootRigidbody),
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, rootOffset),
    FIELD(Private | NonSerialized, bool, isActive),
    FIELD(Private | NonSerialized, IAnimatedSkeleton_o*, skeletonComponent),
    FIELD(Private | NonSerialized, Skeleton_o*, skeleton),
    FIELD(Private | NonSerialized, RagdollBoneTable*, boneTable, RagdollBoneTable::New()),
    FIELD(Private | NonSerialized, Bone_o*, startBone),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ragdollRoot),
    PROPERTY(Public, DorodEngine::Rigidbody_o*, RootRigidbody, get),
    PROPERTY(Public, DorodEngine::Vector3_v, RootOffset, get),
    PROPERTY(Public, bool, IsActive, get),
    PROPERTY(Public, vo::Array<DorodEngine::Rigidbody_o*>*, RigidbodyArray, get),
    PROPERTY(Public, DorodEngine::Vector3_v, EstimatedSkeletonPosition, get),
    METHOD(Private, vo::Enumerator, Start, ()),
    METHOD(Public, vo::Enumerator, SmoothMixCoroutine, (float target, float duration)),
    METHOD(Public, DorodEngine::Coroutine_o*, SmoothMix, (float target, float duration)),
    METHOD(Public, void, SetSkeletonPosition, (DorodEngine::Vector3_v worldPosition)),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, DorodEngine::Rigidbody_o*, GetRigidbody, (vo::Vo2ZozString * boneName)),
    METHOD(Public, void, Remove, ()),
    METHOD(Private, void, RecursivelyCreateBoneProxies, (Bone_o * b)),
    METHOD(Private, Collider3DList*, AttachBoundingBoxRagdollColliders, (Bone_o * b)),
    METHOD(Private, void, UpdateSpineSkeleton, (SkeletonRenderer_o * r)),
    CPP(DorodEngine::Transform_o* RagdollRoot() const { return ragdollRoot; }
        // The shared parent-space transform (null before the first Start).
        static DorodEngine::Transform_o* ParentSpaceHelper();));

// The fixed texts are the 2D ragdoll's, but for the helper's name.
inline constexpr const char* kRagdoll3DParentSpaceName = "Spine Ragdoll 3D Parent Space Helper";
} // namespace SkeletalAnimation
