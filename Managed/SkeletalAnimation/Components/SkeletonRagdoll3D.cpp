/*
 * Does for 3D physics what the 2D ragdoll does: it builds bodies for a branch of bones, links them
 * with hinges about the z axis and copies their poses back into the skeleton. Start supplies the
 * skeleton component and the static helper transform that the later steps need. Apply fills
 * boneTable and hooks UpdateSpineSkeleton to the world update; Remove undoes both. The bodies are
 * held at their depth, so the result stays usable by a flat skeleton. The stop list test, the
 * rotation sum and most message texts are shared with the 2D code.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll3D.h"

#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/PhysicsModule/Joint.h"
#include "Managed/DorodEngine/PhysicsModule/Physics.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/SkeletalAnimation/Components/ComponentSupport.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
SkeletonUpdateHandler_o* Ragdoll3DHandler(SkeletonRagdoll3D_o* self)
{
    // The lookup goes by the method's name and its single parameter, and its result is kept for
    // later calls. A renamed or changed UpdateSpineSkeleton must be changed here too.
    static const vo::MethodInfo* s_Method =
        vo::ClassGetMethod(SkeletonRagdoll3D_o::vo_Class(), "UpdateSpineSkeleton", 1);
    return SkeletonUpdateHandler_o::New(self, s_Method);
}

} // namespace

Transform_o* SkeletonRagdoll3D_o::ParentSpaceHelper()
{
    return vo_GetStatics()->parentSpaceHelper;
}

Rigidbody_o* SkeletonRagdoll3D_o::get_RootRigidbody()
{
    return rootRigidbody;
}

Vector3_v SkeletonRagdoll3D_o::get_RootOffset()
{
    return rootOffset;
}

bool SkeletonRagdoll3D_o::get_IsActive()
{
    return isActive;
}

vo::Array<Rigidbody_o*>* SkeletonRagdoll3D_o::get_RigidbodyArray()
{
    // Without an active ragdoll the result is an empty array, not null. Otherwise its length is
    // the table's count, so the index below stays in range.
    if (!isActive)
        return vo::Array<Rigidbody_o*>::New(0);
    vo::Array<Rigidbody_o*>* bodies = vo::Array<Rigidbody_o*>::New(boneTable->Count());
    intptr_t i = 0;
    for (auto it = boneTable->Begin(); it.MoveNext();)
        bodies->Data()[i++] = it.Value()->GetComponent<Rigidbody_o>();
    return bodies;
}

Vector3_v SkeletonRagdoll3D_o::get_EstimatedSkeletonPosition()
{
    // The offset was measured when Apply ran. A body built at (3, 5, 0) over a component at (1, 1,
    // 0) gives (2, 4, 0), so a body now at (3, 0, 0) puts the skeleton at (1, -4, 0). There must
    // have been an Apply that built a root body.
    return vo::NullCheck(rootRigidbody)->position() - rootOffset;
}

vo::Enumerator SkeletonRagdoll3D_o::Start()
{
    // The cast requires the renderer to implement IAnimatedSkeleton, the interface through which
    // the skeleton is fetched and the update hook added and removed.
    skeletonComponent = static_cast<IAnimatedSkeleton_o*>(
        vo::CastClass(GetComponent<SkeletonRenderer_o>(), IAnimatedSkeleton_o::vo_Class()));
    auto* statics = vo_GetStatics();
    // This static field belongs to the 3D class, so 3D ragdolls share one helper apart from the 2D
    // one. It carries nothing over between bones, as the update sets its position, rotation and
    // scale each time.
    if (!Object_o::op_Implicit(statics->parentSpaceHelper))
    {
        GameObject_o* helper = vo::New<GameObject_o>(vo::StringNew(kRagdoll3DParentSpaceName));
        helper->set_hideFlags(1);
        statics->parentSpaceHelper = helper->get_transform();
    }
    if (applyOnStart)
    {
        // The build waits until the coroutine is resumed, by which time the component and the
        // helper are in place.
        co_yield nullptr;
        Apply();
    }
}

vo::Enumerator SkeletonRagdoll3D_o::SmoothMixCoroutine(float target, float duration)
{
    const float startTime = Time_o::get_time();
    const float startMix = mix;
    // A mix that reaches 0 ends the coroutine. Blending from 1 to 0 over 4 seconds, after 1 second
    // the time share is 0.25, which eases to 0.15625 and gives a mix of 0.84375.
    while (mix > 0.0f)
    {
        mix = Mathf_v::SmoothStep(startMix, target, (Time_o::get_time() - startTime) / duration);
        co_yield nullptr;
    }
}

Coroutine_o* SkeletonRagdoll3D_o::SmoothMix(float target, float duration)
{
    return StartCoroutine(SmoothMixCoroutine(target, duration));
}

void SkeletonRagdoll3D_o::SetSkeletonPosition(Vector3_v worldPosition)
{
    if (!isActive)
    {
        Debug_o::LogWarning(vo::StringNew(kRagdollInactiveWarning));
        return;
    }
    Transform_o* t = transform();
    Vector3_v offset = worldPosition - t->position();
    t->set_position(worldPosition);
    // Moving the component carried its child bodies along, and subtracting the same offset
    // restores their world positions. With the component going from x = 0 to 4, a body at 1 is
    // carried to 5 and set back to 1.
    for (auto it = boneTable->Begin(); it.MoveNext();)
        it.Value()->set_position(it.Value()->position() - offset);
    // The bones are relative to the component that just moved, so they are read from the bodies
    // again, and then the world transforms are rebuilt from those values.
    UpdateSpineSkeleton(nullptr);
    skeleton->UpdateWorldTransform();
}

void SkeletonRagdoll3D_o::Apply()
{
    if (isActive)
    {
        Debug_o::LogWarning(vo::StringNew(kRagdollAlreadyActive), this);
        return;
    }
    Skeleton_o* posed = vo::CallInterface<Skeleton_o*()>(vo::NullCheck(skeletonComponent),
                                                         IAnimatedSkeleton_o::vo_Class(), kAnimatedGetSkeleton);
    Bone_o* start = vo::NullCheck(posed)->FindBone(startBoneName);
    // Nothing to build from a bone the skeleton lacks, or one the stop list
    // leaves without a body.
    if (start == nullptr || RagdollStops(stopBoneNames, start->data->name))
    {
        Debug_o::LogError(vo::Concat(kRagdollNoStartBone, startBoneName), this);
        return;
    }
    isActive = true;
    mix = 1.0f;
    // This must precede the recursion: attaching colliders reads the skin and the slots from
    // skeleton.
    skeleton = posed;
    startBone = start;

    RecursivelyCreateBoneProxies(startBone);

    // The start bone passed the stop list test above, so the recursion has made an entry for it.
    // Its mass is the base from which the loop below works out the rest.
    rootRigidbody = boneTable->Get(startBone)->GetComponent<Rigidbody_o>();
    rootRigidbody->set_isKinematic(pinStartBone);
    rootRigidbody->set_mass(rootMass);

    Collider3DList* colliders = Collider3DList::New();
    for (auto it = boneTable->Begin(); it.MoveNext();)
    {
        Bone_o* b = it.Key();
        Transform_o* t = it.Value();
        colliders->Add(t->GetComponent<Collider_o>());
        Transform_o* parentTransform;
        if (b == startBone)
        {
            GameObject_o* rootObject = vo::New<GameObject_o>(vo::StringNew(kRagdollRootName));
            ragdollRoot = rootObject->get_transform();
            ragdollRoot->set_parent(transform());
            // ragdollRoot represents the space the start bone lives in, which is its parent's
            // pose. For the skeleton's root bone, which has no parent, the bone's own pose is
            // used.
            Bone_o* placed = b == skeleton->get_RootBone() ? b : b->parent;
            ragdollRoot->set_localPosition(Vector3_v{placed->worldX, placed->worldY, 0.0f});
            ragdollRoot->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, RagdollPropagatedRotation(placed)));
            parentTransform = ragdollRoot;
            rootOffset = t->position() - transform()->position();
        }
        else
        {
            // A bone other than the start bone was reached through its parent, which was entered
            // in the table first.
            parentTransform = boneTable->Get(b->parent);
        }
        auto* parentBody = parentTransform->GetComponent<Rigidbody_o>();
        // The object made for ragdollRoot has no body, so no hinge ties the start bone to it and
        // the start bone's mass stays at rootMass.
        if (!Object_o::op_Implicit(parentBody))
            continue;
        auto* joint = GameObject_AddComponentOf<HingeJoint_o>(t->gameObject());
        joint->set_connectedBody(parentBody);
        // The child's origin, taken into the parent's space, becomes the pivot on the parent's
        // side.
        joint->set_connectedAnchor(parentTransform->InverseTransformPoint(t->position()));
        // Bones turn in the xy plane, so the hinge has to turn about z.
        joint->set_axis(Vector3_v{0.0f, 0.0f, 1.0f});
        // Each level multiplies the mass of the level above, so a parent's mass has to be set
        // before its child's. A root mass of 10 with a factor of 0.5 gives 5 and then 2.5.
        t->GetComponent<Rigidbody_o>()->set_mass(joint->connectedBody()->mass() * massFalloffFactor);
        JointLimits_v limits{};
        limits.set_min(-rotationLimit);
        limits.set_max(rotationLimit);
        joint->set_limits(limits);
        joint->set_useLimits(true);
        joint->set_enableCollision(enableJointCollision);
    }

    // Colliders of joined bones overlap at the joints and would otherwise drive the bodies apart.
    // An object is never paired with itself.
    for (int32_t x = 0; x < colliders->Count(); ++x)
        for (int32_t y = 0; y < colliders->Count(); ++y)
            if (x != y)
                Physics_o::IgnoreCollision(colliders->At(x), colliders->At(y));

    vo::Array<SkeletonUtilityBone_o*>* utilityBones = Component_GetComponentsInChildrenOf<SkeletonUtilityBone_o>(this);
    vo::List<vo::Vo2ZozString*>* destroyed = vo::List<vo::Vo2ZozString*>::New();
    for (uintptr_t i = 0; i < utilityBones->maxLength; ++i)
    {
        SkeletonUtilityBone_o* ub = utilityBones->Data()[i];
        // Only utility bones in Override mode are removed; those in other modes stay. The names
        // are read before the objects go, for the single warning below.
        if (ub->mode != BoneMode::Override)
            continue;
        destroyed->Add(ub->gameObject()->get_name());
        Object_o::Destroy(ub->gameObject());
    }
    if (destroyed->Count() > 0)
    {
        vo::Vo2ZozString* names = vo::StringNew("");
        for (int32_t i = 0; i < destroyed->Count(); ++i)
            names = i == 0 ? destroyed->At(i) : vo::Concat(names, ", ", destroyed->At(i));
        Debug_o::LogWarning(vo::Concat(kRagdollDestroyedBones, names));
    }

    if (disableIk)
    {
        ExposedList<IkConstraint_o*>* iks = skeleton->ikConstraints;
        // With a mix of 0 the constraints no longer bend the bones away from the body poses. The
        // loop takes in the constraints of the whole skeleton.
        for (int32_t i = 0; i < iks->Count; ++i)
            iks->Data()[i]->mix = 0.0f;
    }

    // Hooked only now, since the update looks up parents in the finished table and reads
    // ragdollRoot for the start bone.
    vo::CallInterface<void(SkeletonUpdateHandler_o*)>(skeletonComponent, IAnimatedSkeleton_o::vo_Class(),
                                                      kAnimatedAddUpdateWorld, Ragdoll3DHandler(this));
}

Rigidbody_o* SkeletonRagdoll3D_o::GetRigidbody(vo::Vo2ZozString* boneName)
{
    // Before the first Apply there is no skeleton to look in.
    if (skeleton == nullptr)
        return nullptr;
    Bone_o* bone = skeleton->FindBone(boneName);
    Transform_o* t = nullptr;
    // Null stands for an unknown name as well as for a known bone that has no body, such as one
    // below a stop bone or any bone after Remove.
    if (bone == nullptr || !boneTable->TryGetValue(bone, &t))
        return nullptr;
    return t->GetComponent<Rigidbody_o>();
}

void SkeletonRagdoll3D_o::Remove()
{
    isActive = false;
    // The objects are reached through the table, so it is cleared only after this loop; an empty
    // table is also what the next Apply needs to add its bones.
    for (auto it = boneTable->Begin(); it.MoveNext();)
        Object_o::Destroy(it.Value()->gameObject());
    if (Object_o::op_Implicit(ragdollRoot))
        Object_o::Destroy(ragdollRoot->gameObject());
    boneTable->Clear();
    // Removal goes by an equal handler, with the same object and method, not by the very one that
    // Apply added. The component is null if Start has not run.
    if (skeletonComponent != nullptr)
        vo::CallInterface<void(SkeletonUpdateHandler_o*)>(skeletonComponent, IAnimatedSkeleton_o::vo_Class(),
                                                          kAnimatedRemoveUpdateWorld, Ragdoll3DHandler(this));
}

void SkeletonRagdoll3D_o::RecursivelyCreateBoneProxies(Bone_o* b)
{
    if (RagdollStops(stopBoneNames, b->data->name))
        return;
    GameObject_o* go = vo::New<GameObject_o>(b->data->name);
    go->set_layer(colliderLayer);
    Transform_o* t = go->get_transform();
    // Added before the colliders, which are attached to the object found through this table.
    boneTable->Add(b, t);
    // Bodies become siblings under the component, whatever the depth of their bones, so the bones'
    // world values serve directly as local ones.
    t->set_parent(transform());
    t->set_localPosition(Vector3_v{b->worldX, b->worldY, 0.0f});
    // One flip reverses the sense of rotation and two cancel out: a world rotation of 30 becomes
    // -30 with a single flip and stays 30 with none or both.
    const bool mirrored = b->worldFlipX != b->worldFlipY;
    t->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, mirrored ? -b->worldRotation : b->worldRotation));
    t->set_localScale(Vector3_v{b->worldScaleX, b->worldScaleY, 1.0f});

    Collider3DList* colliders = AttachBoundingBoxRagdollColliders(b);
    if (colliders->Count() == 0)
    {
        const float length = b->data->length;
        // With no length there is nothing to stretch a box along, so a sphere as wide as thickness
        // is used.
        if (length == 0.0f)
        {
            GameObject_AddComponentOf<SphereCollider_o>(go)->set_radius(thickness * 0.5f);
        }
        else
        {
            auto* box = GameObject_AddComponentOf<BoxCollider_o>(go);
            box->set_size(Vector3_v{length, thickness, thickness});
            // The box starts at the bone's origin and reaches to its tip: for a length of 4 the
            // centre is at x = 2, or at -2 if flipped in x.
            box->set_center(Vector3_v{(b->worldFlipX ? -length : length) * 0.5f, 0.0f, 0.0f});
        }
    }
    // Freezing z keeps the body in the skeleton's plane, as the bones can take back only x, y and
    // a rotation in that plane.
    GameObject_AddComponentOf<Rigidbody_o>(go)->set_constraints(RigidbodyConstraints::FreezePositionZ);

    BoneList* children = b->children;
    for (int32_t i = 0; i < children->Count; ++i)
        RecursivelyCreateBoneProxies(children->Data()[i]);
}

Collider3DList* SkeletonRagdoll3D_o::AttachBoundingBoxRagdollColliders(Bone_o* b)
{
    Collider3DList* colliders = Collider3DList::New();
    // A skin set on the skeleton takes precedence over the default one. If both are missing, the
    // empty result makes the caller create a sphere or box from the bone's length.
    Skin_o* skin = skeleton->skin != nullptr ? skeleton->skin : skeleton->data->defaultSkin;
    if (skin == nullptr)
        return colliders;
    const bool flipX = b->worldFlipX;
    const bool flipY = b->worldFlipY;
    ExposedList<Attachment_o*>* attachments = ExposedList<Attachment_o*>::New();
    ExposedList<Slot_o*>* slots = skeleton->slots;
    for (int32_t i = 0; i < slots->Count; ++i)
    {
        if (slots->Data()[i]->bone != b)
            continue;
        // The list is reused from slot to slot, and leftovers would attach the boxes of an earlier
        // slot again.
        attachments->Clear();
        skin->FindAttachmentsForSlot(i, attachments);
        for (int32_t a = 0; a < attachments->Count; ++a)
        {
            auto* box = static_cast<BoundingBoxAttachment_o*>(
                vo::IsInst(attachments->Data()[a], BoundingBoxAttachment_o::vo_Class()));
            // Attachments of other types come out of the type test as null, and bounding boxes
            // without the marker in their name are passed over.
            if (box == nullptr || !LowerContains(box->get_Name(), kRagdollMarker))
                continue;
            // A box of the bounding box's bounds, as deep as the bone is thick.
            auto* collider = GameObject_AddComponentOf<BoxCollider_o>(boneTable->Get(b)->gameObject());
            Bounds_v bounds = SkeletonUtility_o::GetBoundingBoxBounds(box, thickness);
            Vector3_v centre = bounds.get_center();
            // Mirroring moves the centre only; the size is the same on both sides. A centre of (2,
            // 1) becomes (-2, 1) under flipX.
            if (flipX)
                centre.x *= -1.0f;
            if (flipY)
                centre.y *= -1.0f;
            collider->set_center(centre);
            collider->set_size(bounds.get_size());
            colliders->Add(collider);
        }
    }
    return colliders;
}

void SkeletonRagdoll3D_o::UpdateSpineSkeleton(SkeletonRenderer_o*)
{
    // The helper is made in Start, so it has to exist before the first update. The renderer
    // argument is ignored, and SetSkeletonPosition passes null for it.
    Transform_o* helper = vo::NullCheck(vo_GetStatics()->parentSpaceHelper);
    for (auto it = boneTable->Begin(); it.MoveNext();)
    {
        Bone_o* b = it.Key();
        Transform_o* t = it.Value();
        bool isStart = b == startBone;
        // ragdollRoot takes the place of a parent body for the start bone, whose real parent is
        // not in the table.
        Transform_o* parentTransform = isStart ? ragdollRoot : boneTable->Get(b->parent);
        bool fx;
        bool fy;
        if (isStart)
        {
            fx = b->parent != nullptr ? b->worldFlipX : skeleton->flipX;
            fy = b->parent != nullptr ? b->worldFlipY : skeleton->flipY;
        }
        else
        {
            fx = b->parent->worldFlipX;
            fy = b->parent->worldFlipY;
        }
        helper->set_position(parentTransform->position());
        helper->set_rotation(parentTransform->rotation());
        Vector3_v parentScale = parentTransform->localScale();
        // The parent's flips enter as negative scale, so that positions read through the helper
        // come out in the bone's own, unflipped coordinates. At scale 1 with fy set, a body 3
        // units above an unrotated parent gets the local y -3.
        helper->set_localScale(Vector3_v{fx ? -parentScale.x : parentScale.x, fy ? -parentScale.y : parentScale.y, 1.0f});

        Vector3_v p = helper->InverseTransformPoint(t->position());
        // mix weighs the body against the animated value: at 0.5 a bone at 4 with its body at 8
        // ends at 6.
        b->x = Mathf_v::Lerp(b->x, p.x, mix);
        b->y = Mathf_v::Lerp(b->y, p.y, mix);

        Vector3_v r = helper->InverseTransformDirection(t->get_right());
        // The angle is that of the body's right axis within the parent's space, in degrees. It
        // changes sign when exactly one axis of the bone is mirrored, because that reverses the
        // sense of rotation.
        float a = Mathf_v::Atan2(r.y, r.x) * 57.29578f;
        if (b->worldFlipX != b->worldFlipY)
            a *= -1.0f;
        // If bone and parent differ in mirroring, the rotation inherited from the ancestors works
        // the other way round, so twice its sum is removed: 90 with a sum of 20 becomes 50.
        if (b->parent != nullptr && (fx != fy) != (b->worldFlipX != b->worldFlipY))
            a -= RagdollPropagatedRotation(b->parent) * 2.0f;
        b->rotation = Mathf_v::Lerp(b->rotation, a, mix);
        // The sum above is built from ikRotation, so this value must follow rotation for child
        // bones to be corrected by the blended pose.
        b->ikRotation = Mathf_v::Lerp(b->ikRotation, a, mix);
    }
}
} // namespace SkeletalAnimation
