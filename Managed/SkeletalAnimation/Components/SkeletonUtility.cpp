/*
 * Ties a tree of Transforms under boneRoot to the bones of a skeleton. Enabling subscribes to the
 * renderer's rebuild event and to the animated component's local hook; CollectBones then decides
 * from the registered bones and constraints whether the world and complete hooks are needed as
 * well. For each pose the hooks run in the order local, world, complete, and each updates all
 * registered bones. The spawn methods create the objects of that tree and collect again
 * afterwards, while the bounding box functions work from the attachment alone and share none of
 * this state.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityConstraint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilitySubmeshRenderer.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"
#include "Managed/SkeletalAnimation/Core/IkConstraintData.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoText.h"

// Defined here, where the includes above supply the complete type that the call to vo_Class needs.
vo::ClassInfo* vo::ClassOfTraits<SkeletalAnimation::SkeletonUtilityBone_o>::Get()
{
    return SkeletalAnimation::SkeletonUtilityBone_o::vo_Class();
}

vo::ClassInfo* vo::ClassOfTraits<SkeletalAnimation::SkeletonUtilityConstraint_o>::Get()
{
    return SkeletalAnimation::SkeletonUtilityConstraint_o::vo_Class();
}

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
// A hook handler bound to one of the utility's own methods.
SkeletonUpdateHandler_o* UtilityHookHandler(SkeletonUtility_o* self, const char* method)
{
    // The method is found by its name and its one parameter, so renaming a hook method means
    // changing the text at each caller. Every call makes a new handler object; removal thus
    // depends on handlers matching by target and method, not by identity.
    return SkeletonUpdateHandler_o::New(self, vo::ClassGetMethod(SkeletonUtility_o::vo_Class(), method, 1));
}

void UtilityHook(IAnimatedSkeleton_o* animated, IAnimatedSkeletonMethod operation, SkeletonUpdateHandler_o* handler)
{
    // The call goes through the interface, so the same code serves the SkeletonAnimation and any
    // other renderer that implements it.
    vo::CallInterface<void(SkeletonUpdateHandler_o*)>(animated, IAnimatedSkeleton_o::vo_Class(), operation, handler);
}

bool UtilityAnimatedLive(IAnimatedSkeleton_o* animated)
{
    // The interface pointer is viewed as an engine object so that the engine's own truth test
    // decides, as it does for the other component references, and not a bare null comparison.
    return Object_o::op_Implicit(reinterpret_cast<Object_o*>(animated));
}

void UtilityPlaceAtOrigin(Transform_o* t, Transform_o* parent)
{
    // The parent comes first: the local values written next then count relative to it and replace
    // whatever offset the change of parent left.
    t->set_parent(parent);
    t->set_localPosition(Vector3_v{0.0f, 0.0f, 0.0f});
    t->set_localRotation(Quaternion_v::get_identity());
    t->set_localScale(Vector3_v{1.0f, 1.0f, 1.0f});
}
} // namespace

void SkeletonUtility_o::add_BonesReset(SkeletonUtilityHandler_o* value)
{
    ListenerAdd(&BonesReset, value);
}

void SkeletonUtility_o::remove_BonesReset(SkeletonUtilityHandler_o* value)
{
    ListenerRemove(&BonesReset, value);
}

// References that are still live are kept, so a renderer assigned beforehand is not replaced. If
// the object has no renderer at all, the null check raises before anything is subscribed.
void SkeletonUtility_o::OnEnable()
{
    if (!Object_o::op_Implicit(skeletonRenderer))
        skeletonRenderer = GetComponent<SkeletonRenderer_o>();
    if (!UtilityAnimatedLive(animatedSkeleton))
    {
        // The SkeletonAnimation, else another animated renderer on the
        // object (the SkeletonAnimator).
        auto* animation = GetComponent<SkeletonAnimation_o>();
        if (Object_o::op_Implicit(animation))
            animatedSkeleton = reinterpret_cast<IAnimatedSkeleton_o*>(animation);
        else
            animatedSkeleton = static_cast<IAnimatedSkeleton_o*>(
                vo::IsInst(GetComponent<SkeletonRenderer_o>(), IAnimatedSkeleton_o::vo_Class()));
    }
    SkeletonRenderer_o* renderer = vo::NullCheck(skeletonRenderer);
    SkeletonRendererHandler_o* reset = SkeletonRendererHandler_o::New(
        this, vo::ClassGetMethod(SkeletonUtility_o::vo_Class(), "HandleRendererReset", 1));
    // Removing before adding leaves exactly one subscription however often the component is
    // enabled; the local hook below is treated the same way.
    ListenerRemove(&renderer->OnRebuild, reset);
    ListenerAdd(&renderer->OnRebuild, reset);
    if (UtilityAnimatedLive(animatedSkeleton))
    {
        SkeletonUpdateHandler_o* local = UtilityHookHandler(this, "UpdateLocal");
        UtilityHook(animatedSkeleton, kAnimatedRemoveUpdateLocal, local);
        UtilityHook(animatedSkeleton, kAnimatedAddUpdateLocal, local);
    }
    // If the renderer has no skeleton yet this returns early, and the collection happens when
    // OnRebuild fires.
    CollectBones();
}

// Undoes the subscriptions of both OnEnable and CollectBones. The world and complete hooks are
// removed without asking whether they were added; enabling again restores them through
// CollectBones.
void SkeletonUtility_o::OnDisable()
{
    if (Object_o::op_Implicit(skeletonRenderer))
        ListenerRemove(&skeletonRenderer->OnRebuild,
                       SkeletonRendererHandler_o::New(
                           this, vo::ClassGetMethod(SkeletonUtility_o::vo_Class(), "HandleRendererReset", 1)));
    if (UtilityAnimatedLive(animatedSkeleton))
    {
        UtilityHook(animatedSkeleton, kAnimatedRemoveUpdateLocal, UtilityHookHandler(this, "UpdateLocal"));
        UtilityHook(animatedSkeleton, kAnimatedRemoveUpdateWorld, UtilityHookHandler(this, "UpdateWorld"));
        UtilityHook(animatedSkeleton, kAnimatedRemoveUpdateComplete, UtilityHookHandler(this, "UpdateComplete"));
    }
}

void SkeletonUtility_o::Update()
{
    if (!Object_o::op_Implicit(boneRoot) || !Object_o::op_Implicit(skeletonRenderer))
        return;
    Skeleton_o* skeleton = skeletonRenderer->skeleton;
    if (skeleton == nullptr)
        return;
    // The skeleton's flips are shown by mirroring the root of the tree: flipX alone gives the
    // scale (-1, 1, 1). It is written on every update, so a flip changed at run time is picked up.
    boneRoot->set_localScale(Vector3_v{skeleton->flipX ? -1.0f : 1.0f, skeleton->flipY ? -1.0f : 1.0f, 1.0f});
}

// Listeners hear of the reset before the collection, so they can turn to the new skeleton's bones
// before CollectBones reads the bone of each registered entry.
void SkeletonUtility_o::HandleRendererReset(SkeletonRenderer_o*)
{
    if (BonesReset != nullptr)
        BonesReset->Invoke();
    CollectBones();
}

// A bone already in the list is ignored. Registering only sets the flag; the collection waits for
// the next UpdateLocal, so many bones registered in one go cost one pass.
void SkeletonUtility_o::RegisterBone(SkeletonUtilityBone_o* bone)
{
    if (utilityBones->Contains(bone))
        return;
    utilityBones->Add(bone);
    needsBoneCollect = true;
}

void SkeletonUtility_o::UnregisterBone(SkeletonUtilityBone_o* bone)
{
    utilityBones->Remove(bone);
}

void SkeletonUtility_o::RegisterConstraint(SkeletonUtilityConstraint_o* constraint)
{
    if (utilityConstraints->Contains(constraint))
        return;
    utilityConstraints->Add(constraint);
    needsBoneCollect = true;
}

void SkeletonUtility_o::UnregisterConstraint(SkeletonUtilityConstraint_o* constraint)
{
    utilityConstraints->Remove(constraint);
}

// Looks through the registered bones and constraints to find out which later passes are needed,
// and subscribes to just those hooks. It can be repeated at any time, since it takes its old
// subscriptions away first.
void SkeletonUtility_o::CollectBones()
{
    Skeleton_o* skeleton = vo::NullCheck(skeletonRenderer)->skeleton;
    if (skeleton == nullptr)
        return;
    // Without a root the tree is gone, so its entries are dropped, which also leaves
    // UpdateAllBones with nothing to do.
    if (!Object_o::op_Implicit(boneRoot))
    {
        utilityBones->Clear();
        utilityConstraints->Clear();
        return;
    }
    // The names of the bones that IK constraints aim at; a registered bone with one of these names
    // counts as constrained below.
    vo::List<vo::Vo2ZozString*>* ikTargets = vo::List<vo::Vo2ZozString*>::New();
    ExposedList<IkConstraint_o*>* constraints = skeleton->ikConstraints;
    for (int32_t i = 0; i < constraints->Count; ++i)
    {
        Bone_o* target = constraints->Data()[i]->target;
        if (target != nullptr)
            ikTargets->Add(target->data->name);
    }
    for (int32_t i = 0; i < utilityBones->Count(); ++i)
    {
        SkeletonUtilityBone_o* b = utilityBones->At(i);
        // Leaving here keeps the existing hooks and does not clear needsBoneCollect, so a
        // collection asked for by a registration is tried again at the next UpdateLocal.
        if (b->bone == nullptr)
            return; // the rest waits for the next collect
        if (b->mode == BoneMode::Override)
            hasOverrideBones = true;
        for (int32_t t = 0; t < ikTargets->Count(); ++t)
            if (vo::StringTextEquals(b->bone->data->name, ikTargets->At(t)))
            {
                hasConstraints = true;
                break;
            }
    }
    if (utilityConstraints->Count() > 0)
        hasConstraints = true;
    if (UtilityAnimatedLive(animatedSkeleton))
    {
        SkeletonUpdateHandler_o* world = UtilityHookHandler(this, "UpdateWorld");
        SkeletonUpdateHandler_o* complete = UtilityHookHandler(this, "UpdateComplete");
        UtilityHook(animatedSkeleton, kAnimatedRemoveUpdateWorld, world);
        UtilityHook(animatedSkeleton, kAnimatedRemoveUpdateComplete, complete);
        // Override bones alone need the world pass but not the last one. Constraints, or a bone
        // that is an IK target, need both: the world pass to run them and the complete pass to
        // update the bones after them.
        if (hasOverrideBones || hasConstraints)
            UtilityHook(animatedSkeleton, kAnimatedAddUpdateWorld, world);
        if (hasConstraints)
            UtilityHook(animatedSkeleton, kAnimatedAddUpdateComplete, complete);
    }
    needsBoneCollect = false;
}

// First pass of a pose. A pending collection is done before the loops, so that bones registered
// since the last pose have their hooks in place for the later passes.
void SkeletonUtility_o::UpdateLocal(SkeletonRenderer_o*)
{
    if (needsBoneCollect)
        CollectBones();
    // This class clears the marks only here, ahead of the first pass, so a mark set during a pose
    // lasts through its world and complete passes.
    for (int32_t i = 0; i < utilityBones->Count(); ++i)
        vo::NullCheck(utilityBones->At(i))->overrideDone = false;
    UpdateAllBones();
}

void SkeletonUtility_o::UpdateWorld(SkeletonRenderer_o*)
{
    // Bones go before constraints, so that the constraints work on Transforms already updated in
    // this pass.
    UpdateAllBones();
    for (int32_t i = 0; i < utilityConstraints->Count(); ++i)
        vo::NullCheck(utilityConstraints->At(i))->DoUpdate();
}

void SkeletonUtility_o::UpdateComplete(SkeletonRenderer_o*)
{
    UpdateAllBones();
}

void SkeletonUtility_o::UpdateAllBones()
{
    // If the root is gone while the skeleton exists, the collection empties both lists and the
    // loop below does not run.
    if (!Object_o::op_Implicit(boneRoot))
        CollectBones();
    for (int32_t i = 0; i < utilityBones->Count(); ++i)
        vo::NullCheck(utilityBones->At(i))->DoUpdate();
}

// Makes the root on first use and again if it has been destroyed. It sits at the origin of the
// component's own Transform, so spawned bones are placed relative to the skeleton.
Transform_o* SkeletonUtility_o::GetBoneRoot()
{
    if (Object_o::op_Implicit(boneRoot))
        return boneRoot;
    GameObject_o* root = vo::New<GameObject_o>(vo::StringNew(kSkeletonUtilityRootName));
    UtilityPlaceAtOrigin(root->get_transform(), transform());
    boneRoot = root->get_transform();
    return boneRoot;
}

GameObject_o* SkeletonUtility_o::SpawnRoot(BoneMode mode, bool pos, bool rot, bool sca)
{
    // The root has to exist before the collection below, which would otherwise clear the bone
    // lists; it is also the parent of the new object.
    GetBoneRoot();
    GameObject_o* go = SpawnBone(vo::NullCheck(skeletonRenderer->skeleton)->get_RootBone(), boneRoot, mode, pos, rot, sca);
    CollectBones();
    return go;
}

GameObject_o* SkeletonUtility_o::SpawnHierarchy(BoneMode mode, bool pos, bool rot, bool sca)
{
    GetBoneRoot();
    GameObject_o* go = SpawnBoneRecursively(vo::NullCheck(skeletonRenderer->skeleton)->get_RootBone(), boneRoot,
                                            mode, pos, rot, sca);
    CollectBones();
    return go;
}

// Goes depth first: a bone's object is made before those of its children because it becomes their
// parent. The object returned is the one for the bone passed in.
GameObject_o* SkeletonUtility_o::SpawnBoneRecursively(Bone_o* bone, Transform_o* parent, BoneMode mode, bool pos,
                                                       bool rot, bool sca)
{
    GameObject_o* go = SpawnBone(bone, parent, mode, pos, rot, sca);
    BoneList* children = bone->children;
    for (int32_t i = 0; i < children->Count; ++i)
        SpawnBoneRecursively(children->Data()[i], go->get_transform(), mode, pos, rot, sca);
    return go;
}

GameObject_o* SkeletonUtility_o::SpawnBone(Bone_o* bone, Transform_o* parent, BoneMode mode, bool pos, bool rot,
                                            bool sca)
{
    GameObject_o* go = vo::New<GameObject_o>(vo::NullCheck(bone)->data->name);
    Transform_o* t = go->get_transform();
    t->set_parent(parent);
    auto* b = GameObject_AddComponentOf<SkeletonUtilityBone_o>(go);
    b->skeletonUtility = this;
    b->followPosition = pos;
    b->followRotation = rot;
    b->followScale = sca;
    b->mode = mode;
    b->Reset();
    // The bone, its name and the valid flag are set after Reset, so the values given here stand
    // whatever Reset did to them.
    b->bone = bone;
    b->boneName = bone->data->name;
    b->isValid = true;
    // An override object starts from the bone's current local pose; in the other modes no pose is
    // written here. The rotation is the bone's ikRotation, turned about the z axis.
    if (mode == BoneMode::Override)
    {
        if (rot)
            t->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, bone->ikRotation));
        if (pos)
            t->set_localPosition(Vector3_v{bone->x, bone->y, 0.0f});
        t->set_localScale(Vector3_v{bone->scaleX, bone->scaleY, 0.0f});
    }
    return go;
}

// Makes one child object for each submesh the shared mesh has at this moment, so the renderer must
// have built a mesh before. Submeshes that appear later get no object from this call.
void SkeletonUtility_o::SpawnSubmeshRenderers(bool disablePrimaryRenderer)
{
    Mesh_o* mesh = vo::NullCheck(GetComponent<MeshFilter_o>())->get_sharedMesh();
    const int32_t count = vo::NullCheck(mesh)->get_subMeshCount();
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject_o* go = vo::New<GameObject_o>(vo::Format(kSubmeshRendererNameFormat, i));
        GameObject_AddComponentOf<MeshFilter_o>(go);
        auto* renderer = GameObject_AddComponentOf<MeshRenderer_o>(go);
        UtilityPlaceAtOrigin(go->get_transform(), transform());
        auto* submesh = GameObject_AddComponentOf<SkeletonUtilitySubmeshRenderer_o>(go);
        // Later submeshes draw on top. Steps of 10 leave room between them: submeshes 1 and 2 get
        // 10 and 20, and other renderers can use 11 to 19.
        vo::NullCheck(renderer)->set_sortingOrder(i * 10);
        submesh->submeshIndex = i;
    }
    // Called after the loop, when all the new children exist for the renderer to find.
    vo::NullCheck(skeletonRenderer)->CollectSubmeshRenderers();
    if (disablePrimaryRenderer)
        vo::NullCheck(GetComponent<Renderer_o>())->set_enabled(false);
}

// Both failures return null before an object is created, so nothing is left behind in the scene:
// an unknown skin is logged, while a missing attachment or one of another type is not.
PolygonCollider2D_o* SkeletonUtility_o::AddBoundingBox(Skeleton_o* skeleton, vo::Vo2ZozString* skinName,
                                                      vo::Vo2ZozString* slotName, vo::Vo2ZozString* attachmentName,
                                                      Transform_o* parent, bool isTrigger)
{
    SkeletonData_o* data = vo::NullCheck(skeleton)->data;
    // An empty skin name stands for the data's default skin; data without one raises at the null
    // check.
    if (IsNullOrEmpty(skinName))
        skinName = vo::NullCheck(data->defaultSkin)->name;
    Skin_o* skin = data->FindSkin(skinName);
    if (skin == nullptr)
    {
        Debug_o::LogError(vo::Concat(kSkinNotFoundOpening, skinName, kSkinNotFoundClosing));
        return nullptr;
    }
    auto* box = static_cast<BoundingBoxAttachment_o*>(
        vo::IsInst(skin->GetAttachment(skeleton->FindSlotIndex(slotName), attachmentName),
                   BoundingBoxAttachment_o::vo_Class()));
    if (box == nullptr)
        return nullptr;
    GameObject_o* go = vo::New<GameObject_o>(vo::Concat(kBoundingBoxPrefix, attachmentName));
    UtilityPlaceAtOrigin(go->get_transform(), parent);
    return AddBoundingBoxAsComponent(box, go, isTrigger);
}

PolygonCollider2D_o* SkeletonUtility_o::AddBoundingBoxAsComponent(BoundingBoxAttachment_o* box,
                                                                 GameObject_o* gameObject, bool isTrigger)
{
    if (box == nullptr)
        return nullptr;
    auto* collider = GameObject_AddComponentOf<PolygonCollider2D_o>(vo::NullCheck(gameObject));
    vo::NullCheck(collider)->set_isTrigger(isTrigger);
    vo::Array<float>* vertices = vo::NullCheck(box->vertices);
    // Vertices are stored as x, y pairs: 0, 0, 4, 0, 4, 2 gives three points. They are copied
    // untransformed, so the shape lies in the local space of the object that gets the collider.
    const intptr_t pairs = static_cast<intptr_t>(vertices->maxLength / 2);
    vo::Array<Vector2_v>* points = vo::Array<Vector2_v>::New(pairs);
    for (intptr_t i = 0; i < pairs; ++i)
        points->Data()[i] = Vector2_v{vertices->Data()[2 * i], vertices->Data()[2 * i + 1]};
    collider->SetPath(0, points);
    return collider;
}

Bounds_v SkeletonUtility_o::GetBoundingBoxBounds(BoundingBoxAttachment_o* box, float depth)
{
    vo::Array<float>* vertices = vo::NullCheck(vo::NullCheck(box)->vertices);
    const uintptr_t pairs = vertices->maxLength / 2;
    const float* v = vertices->Data();
    // A box without vertices has nothing to start from: a zero box at the
    // origin.
    Bounds_v bounds{};
    // Starting from the first vertex keeps the origin out of the box unless the shape reaches it.
    // For (2, 1) and (4, 5) the result is centre (3, 3) and size (2, 4); starting at the origin
    // would give size (4, 5).
    bounds.Constructor(pairs > 0 ? Vector3_v{v[0], v[1], 0.0f} : Vector3_v{0.0f, 0.0f, 0.0f},
                       Vector3_v{0.0f, 0.0f, 0.0f});
    for (uintptr_t i = 1; i < pairs; ++i)
        bounds.Encapsulate(Vector3_v{v[2 * i], v[2 * i + 1], 0.0f});
    Vector3_v size = bounds.get_size();
    // Changing the size keeps the centre, so the depth extends half to each side of z = 0.
    bounds.set_size(Vector3_v{size.x, size.y, depth});
    return bounds;
}
} // namespace SkeletalAnimation
