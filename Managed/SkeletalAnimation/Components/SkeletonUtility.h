// SkeletalAnimation.SkeletonUtility: connects a skeleton's bones with game
// objects. It sits beside the SkeletonRenderer (and the animated component,
// when there is one) and runs its registered SkeletonUtilityBones from the
// animated component's hooks: the local hook always (Override bones write
// the bones before the world transform), the world hook only while some bone
// overrides or some constraint is registered (bones, then constraints, after
// the world transform), the complete hook only with constraints. Bones
// register themselves when enabled; a registration makes the next local hook
// collect the bones again and resubscribe the hooks. The spawners make a
// bone object per bone under the bone root; the bounding-box helpers make 2D
// polygon colliders of bounding-box attachments. Main thread.
#pragma once

#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/SkeletalAnimation/Components/IAnimatedSkeleton.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityHandler.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace SkeletalAnimation
{
struct SkeletonUtilityBone_o;
struct SkeletonUtilityConstraint_o;
} // namespace SkeletalAnimation

// The bones and constraints name the utility in their own definitions: its
// lists hold managed references whose classes are asked at run time.
template <> inline constexpr bool vo::kIsManagedRef<SkeletalAnimation::SkeletonUtilityBone_o*> = true;
template <> struct vo::ClassOfTraits<SkeletalAnimation::SkeletonUtilityBone_o>
{
    static vo::ClassInfo* Get();
};
template <> inline constexpr bool vo::kIsManagedRef<SkeletalAnimation::SkeletonUtilityConstraint_o*> = true;
template <> struct vo::ClassOfTraits<SkeletalAnimation::SkeletonUtilityConstraint_o>
{
    static vo::ClassInfo* Get();
};

namespace SkeletalAnimation
{

// What a utility bone exchanges with its bone: Follow copies the bone onto
// the object, Override writes the object into the bone.
VO_MANAGED_ENUM(BoneMode, int32_t, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    VALUE(Follow, 0),
    VALUE(Override, 1));

VO_MANAGED_CLASS(SkeletonUtility, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public | NonSerialized, SkeletonUtilityHandler_o*, BonesReset),
    FIELD(Public, DorodEngine::Transform_o*, boneRoot),
    FIELD(Public | NonSerialized, SkeletonRenderer_o*, skeletonRenderer),
    FIELD(Public | NonSerialized, IAnimatedSkeleton_o*, animatedSkeleton),
    FIELD(Public | NonSerialized, vo::List<SkeletonUtilityBone_o*>*, utilityBones,
          vo::List<SkeletonUtilityBone_o*>::New()),
    FIELD(Public | NonSerialized, vo::List<SkeletonUtilityConstraint_o*>*, utilityConstraints,
          vo::List<SkeletonUtilityConstraint_o*>::New()),
    FIELD(Private | NonSerialized, bool, hasOverrideBones),
    FIELD(Private | NonSerialized, bool, hasConstraints),
    FIELD(Private | NonSerialized, bool, needsBoneCollect),
    METHOD(Public, void, add_BonesReset, (SkeletonUtilityHandler_o * value)),
    METHOD(Public, void, remove_BonesReset, (SkeletonUtilityHandler_o * value)),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, HandleRendererReset, (SkeletonRenderer_o * r)),
    METHOD(Public, void, RegisterBone, (SkeletonUtilityBone_o * bone)),
    METHOD(Public, void, UnregisterBone, (SkeletonUtilityBone_o * bone)),
    METHOD(Public, void, RegisterConstraint, (SkeletonUtilityConstraint_o * constraint)),
    METHOD(Public, void, UnregisterConstraint, (SkeletonUtilityConstraint_o * constraint)),
    METHOD(Public, void, CollectBones, ()),
    METHOD(Private, void, UpdateLocal, (SkeletonRenderer_o * r)),
    METHOD(Private, void, UpdateWorld, (SkeletonRenderer_o * r)),
    METHOD(Private, void, UpdateComplete, (SkeletonRenderer_o * r)),
    METHOD(Private, void, UpdateAllBones, ()),
    METHOD(Public, DorodEngine::Transform_o*, GetBoneRoot, ()),
    METHOD(Public, DorodEngine::GameObject_o*, SpawnRoot,
           (BoneMode mode, bool pos, bool rot, bool sca)),
    METHOD(Public, DorodEngine::GameObject_o*, SpawnHierarchy,
           (BoneMode mode, bool pos, bool rot, bool sca)),
    METHOD(Public, DorodEngine::GameObject_o*, SpawnBoneRecursively,
           (Bone_o * bone, DorodEngine::Transform_o* parent, BoneMode mode, bool pos, bool rot, bool sca)),
    METHOD(Public, DorodEngine::GameObject_o*, SpawnBone,
           (Bone_o * bone, DorodEngine::Transform_o* parent, BoneMode mode, bool pos, bool rot, bool sca)),
    METHOD(Public, void, SpawnSubmeshRenderers, (bool disablePrimaryRenderer)),
    STATIC_METHOD(Public, DorodEngine::PolygonCollider2D_o*, AddBoundingBox,
                  (Skeleton_o * skeleton, vo::Vo2ZozString* skinName, vo::Vo2ZozString* slotName,
                   vo::Vo2ZozString* attachmentName, DorodEngine::Transform_o* parent, bool isTrigger)),
    STATIC_METHOD(Public, DorodEngine::PolygonCollider2D_o*, AddBoundingBoxAsComponent,
                  (BoundingBoxAttachment_o * box, DorodEngine::GameObject_o* gameObject, bool isTrigger)),
    STATIC_METHOD(Public, DorodEngine::Bounds_v, GetBoundingBoxBounds, (BoundingBoxAttachment_o * box, float depth)),
    CPP(bool HasOverrideBones() const { return hasOverrideBones; }
        bool HasConstraints() const { return hasConstraints; }
        bool NeedsBoneCollect() const { return needsBoneCollect; }));

// The nearest component of T on transform's object, then on its ancestors,
// nearest first; null when none. A null transform raises
// NullReferenceException.
template <class T> T* GetInParent(DorodEngine::Transform_o* origin)
{
    return DorodEngine::Component_GetComponentInParentOf<T>(vo::NullCheck(origin));
}

// The fixed texts: the bone root's name, the submesh objects' name format,
// the bounding-box objects' prefix, the missing-skin error's two halves.
inline constexpr const char* kSkeletonUtilityRootName = "SkeletonUtility-Root";
inline constexpr const char* kSubmeshRendererNameFormat = "Submesh Renderer {0}";
inline constexpr const char* kBoundingBoxPrefix = "[BoundingBox]";
inline constexpr const char* kSkinNotFoundOpening = "Skin ";
inline constexpr const char* kSkinNotFoundClosing = " not found!";
} // namespace SkeletalAnimation
