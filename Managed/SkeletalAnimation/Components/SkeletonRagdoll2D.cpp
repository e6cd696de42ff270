/*
 * Turns a branch of skeleton bones into jointed 2D bodies and feeds the simulated poses back into
 * the bones. Start has to run first: it finds the skeleton component and makes the static helper
 * transform. Apply then fills boneTable, which maps a bone to the transform of its body, joins the
 * bodies and hooks UpdateSpineSkeleton to the skeleton's world update. That handler converts body
 * poses to parent-relative bone values, weighted by mix. Remove empties the table and takes the
 * hook off again, so that Apply can build anew.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll2D.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Gizmos.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/CircleCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/HingeJoint2D.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2D.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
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

float RagdollPropagatedRotation(Bone_o* bone)
{
    float angle = bone->ikRotation;
    // The walk ends above the root bone. With 10 on the bone, 20 on its parent and 30 on the root
    // the result is 60. The sum is not wrapped to a 360 degree range, and bone itself must not be
    // null.
    for (Bone_o* parent = bone->parent; parent != nullptr; parent = parent->parent)
        angle += parent->ikRotation;
    return angle;
}

bool RagdollStops(vo::List<vo::Vo2ZozString*>* names, vo::Vo2ZozString* name)
{
    if (names == nullptr)
        return false;
    // Names are compared by text, so an entry of the stop list need not be the same string object
    // as the bone's name.
    for (int32_t i = 0; i < names->Count(); ++i)
        if (vo::StringTextEquals(names->At(i), name))
            return true;
    return false;
}

namespace
{
SkeletonUpdateHandler_o* Ragdoll2DHandler(SkeletonRagdoll2D_o* self)
{
    // The handler method is looked up by name and parameter count, once, and kept for later calls.
    // Renaming UpdateSpineSkeleton or changing its parameters has to be matched here.
    static const vo::MethodInfo* s_Method =
        vo::ClassGetMethod(SkeletonRagdoll2D_o::vo_Class(), "UpdateSpineSkeleton", 1);
    return SkeletonUpdateHandler_o::New(self, s_Method);
}

} // namespace

Transform_o* SkeletonRagdoll2D_o::ParentSpaceHelper()
{
    return vo_GetStatics()->parentSpaceHelper;
}

Rigidbody2D_o* SkeletonRagdoll2D_o::get_RootRigidbody()
{
    return rootRigidbody;
}

Vector2_v SkeletonRagdoll2D_o::get_RootOffset()
{
    return rootOffset;
}

bool SkeletonRagdoll2D_o::get_IsActive()
{
    return isActive;
}

vo::Array<Rigidbody2D_o*>* SkeletonRagdoll2D_o::get_RigidbodyArray()
{
    // An inactive ragdoll gives an empty array rather than null, so callers can loop over the
    // result without a check.
    if (!isActive)
        return vo::Array<Rigidbody2D_o*>::New(0);
    vo::Array<Rigidbody2D_o*>* bodies = vo::Array<Rigidbody2D_o*>::New(boneTable->Count());
    intptr_t i = 0;
    for (auto it = boneTable->Begin(); it.MoveNext();)
        bodies->Data()[i++] = it.Value()->GetComponent<Rigidbody2D_o>();
    return bodies;
}

Vector3_v SkeletonRagdoll2D_o::get_EstimatedSkeletonPosition()
{
    // rootOffset is the start body's offset from the component when Apply ran. If the body stood
    // at (3, 5) with the component at (1, 1), the offset is (2, 4); once the body has fallen to
    // (3, 0) the estimate is (1, -4). A root body must exist, so this needs an earlier Apply that
    // built one.
    Vector2_v p = vo::NullCheck(rootRigidbody)->get_position() - rootOffset;
    return Vector3_v{p.x, p.y, 0.0f};
}

vo::Enumerator SkeletonRagdoll2D_o::Start()
{
    // The renderer found must also implement IAnimatedSkeleton: Apply and Remove reach the
    // skeleton and its update event only through that interface.
    skeletonComponent = static_cast<IAnimatedSkeleton_o*>(
        vo::CastClass(GetComponent<SkeletonRenderer_o>(), IAnimatedSkeleton_o::vo_Class()));
    auto* statics = vo_GetStatics();
    // The helper is static and so shared by the 2D ragdolls. That works because
    // UpdateSpineSkeleton sets its whole pose again for each bone before reading from it.
    if (!Object_o::op_Implicit(statics->parentSpaceHelper))
    {
        GameObject_o* helper = vo::New<GameObject_o>(vo::StringNew(kRagdollParentSpaceName));
        helper->set_hideFlags(1);
        statics->parentSpaceHelper = helper->get_transform();
    }
    if (applyOnStart)
    {
        // Control is given up once before Apply, so the build happens when the coroutine is
        // resumed; the component and the helper are already set by then.
        co_yield nullptr;
        Apply();
    }
}

vo::Enumerator SkeletonRagdoll2D_o::SmoothMixCoroutine(float target, float duration)
{
    const float startTime = Time_o::get_time();
    const float startMix = mix;
    // The blend starts from the current mix and ends when mix is no longer above 0. Going from 1
    // to 0 over 2 seconds, after 0.5 seconds the time share is 0.25, the eased share 0.15625 and
    // mix 0.84375. A mix already at 0 is left unchanged whatever the target.
    while (mix > 0.0f)
    {
        mix = Mathf_v::SmoothStep(startMix, target, (Time_o::get_time() - startTime) / duration);
        co_yield nullptr;
    }
}

Coroutine_o* SkeletonRagdoll2D_o::SmoothMix(float target, float duration)
{
    return StartCoroutine(SmoothMixCoroutine(target, duration));
}

void SkeletonRagdoll2D_o::SetSkeletonPosition(Vector3_v worldPosition)
{
    if (!isActive)
    {
        Debug_o::LogWarning(vo::StringNew(kRagdollInactiveWarning));
        return;
    }
    Transform_o* t = transform();
    Vector3_v offset = worldPosition - t->position();
    t->set_position(worldPosition);
    // The bodies are direct children of this transform and were just carried along by offset, so
    // taking it off puts them back where they were in the world. Moving the component from x = 2
    // to 5 carries a body from 7 to 10, and this returns it to 7.
    for (auto it = boneTable->Begin(); it.MoveNext();)
        it.Value()->set_position(it.Value()->position() - offset);
    // The component and ragdollRoot have moved under the bodies, so the bones need new local
    // values at once; the world transforms are then recomputed from them.
    UpdateSpineSkeleton(nullptr);
    skeleton->UpdateWorldTransform();
}

void SkeletonRagdoll2D_o::Apply()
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
    // skeleton has to be set before the bodies are built, because the collider step reads its skin
    // and slots.
    skeleton = posed;
    startBone = start;

    RecursivelyCreateBoneProxies(startBone);

    // The lookup finds an entry because a start bone on the stop list was turned away above. The
    // root mass is set before the loop below, which derives the other masses from it.
    rootRigidbody = boneTable->Get(startBone)->GetComponent<Rigidbody2D_o>();
    rootRigidbody->set_isKinematic(pinStartBone);
    rootRigidbody->set_mass(rootMass);

    Collider2DList* colliders = Collider2DList::New();
    for (auto it = boneTable->Begin(); it.MoveNext();)
    {
        Bone_o* b = it.Key();
        Transform_o* t = it.Value();
        colliders->Add(t->GetComponent<Collider2D_o>());
        Transform_o* parentTransform;
        if (b == startBone)
        {
            GameObject_o* rootObject = vo::New<GameObject_o>(vo::StringNew(kRagdollRootName));
            ragdollRoot = rootObject->get_transform();
            ragdollRoot->set_parent(transform());
            // ragdollRoot stands in for the parent space of the start bone, so it is placed at
            // that parent's pose. The skeleton's root bone has no parent and supplies its own pose
            // instead.
            Bone_o* placed = b == skeleton->get_RootBone() ? b : b->parent;
            ragdollRoot->set_localPosition(Vector3_v{placed->worldX, placed->worldY, 0.0f});
            ragdollRoot->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, RagdollPropagatedRotation(placed)));
            parentTransform = ragdollRoot;
            Vector3_v offset = t->position() - transform()->position();
            rootOffset = Vector2_v{offset.x, offset.y};
        }
        else
        {
            // The parent is in the table, since the recursion adds a bone before it goes on to its
            // children.
            parentTransform = boneTable->Get(b->parent);
        }
        // ragdollRoot carries no body, so the start bone leaves the loop here: it gets no hinge
        // and keeps rootMass.
        auto* parentBody = parentTransform->GetComponent<Rigidbody2D_o>();
        if (!Object_o::op_Implicit(parentBody))
            continue;
        auto* joint = GameObject_AddComponentOf<HingeJoint2D_o>(t->gameObject());
        joint->set_connectedBody(parentBody);
        // The anchor is the child's origin expressed in the parent's space, which makes the hinge
        // turn about the point where the child bone begins.
        Vector3_v anchor = parentTransform->InverseTransformPoint(t->position());
        joint->set_connectedAnchor(Vector2_v{anchor.x, anchor.y});
        // The parent's mass must be final when it is read, so parents have to be visited before
        // their children. With the default values the root has 20, its children 8 and their
        // children 3.2.
        t->GetComponent<Rigidbody2D_o>()->set_mass(joint->get_connectedBody()->get_mass() * massFalloffFactor);
        JointAngleLimits2D_v limits{};
        // The limit counts to both sides: 20 allows -20 to 20 degrees, a swing of 40 in total.
        limits.set_min(-rotationLimit);
        limits.set_max(rotationLimit);
        joint->set_limits(limits);
        joint->set_useLimits(true);
    }

    // Bodies overlap where bones meet, and without this their colliders would push each other
    // apart. The loops visit a pair in both orders.
    for (int32_t x = 0; x < colliders->Count(); ++x)
        for (int32_t y = 0; y < colliders->Count(); ++y)
            if (x != y)
                Physics2D_o::IgnoreCollision(colliders->At(x), colliders->At(y));

    vo::Array<SkeletonUtilityBone_o*>* utilityBones = Component_GetComponentsInChildrenOf<SkeletonUtilityBone_o>(this);
    vo::List<vo::Vo2ZozString*>* destroyed = vo::List<vo::Vo2ZozString*>::New();
    for (uintptr_t i = 0; i < utilityBones->maxLength; ++i)
    {
        SkeletonUtilityBone_o* ub = utilityBones->Data()[i];
        if (ub->mode != BoneMode::Override)
            continue;
        // The name is taken before the object is destroyed, and the names are gathered so that one
        // warning can list them, as in "a, b".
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

    // Active IK would turn bones away from the poses the bodies give them. This covers the
    // constraints of the whole skeleton, not just those on bones with a body.
    if (disableIk)
    {
        ExposedList<IkConstraint_o*>* iks = skeleton->ikConstraints;
        for (int32_t i = 0; i < iks->Count; ++i)
            iks->Data()[i]->mix = 0.0f;
    }

    // The hook comes last because the handler reads boneTable, ragdollRoot and startBone, which
    // have to be complete by then.
    vo::CallInterface<void(SkeletonUpdateHandler_o*)>(skeletonComponent, IAnimatedSkeleton_o::vo_Class(),
                                                      kAnimatedAddUpdateWorld, Ragdoll2DHandler(this));
}

Rigidbody2D_o* SkeletonRagdoll2D_o::GetRigidbody(vo::Vo2ZozString* boneName)
{
    // Before the first Apply there is no skeleton to look in.
    if (skeleton == nullptr)
        return nullptr;
    Bone_o* bone = skeleton->FindBone(boneName);
    Transform_o* t = nullptr;
    // A bone outside the start bone's subtree, or cut off by the stop list, has no entry. After
    // Remove the table is empty, so the answer is null for any name.
    if (bone == nullptr || !boneTable->TryGetValue(bone, &t))
        return nullptr;
    return t->GetComponent<Rigidbody2D_o>();
}

void SkeletonRagdoll2D_o::Remove()
{
    isActive = false;
    // The table is the way to the body objects, so they are destroyed before it is cleared.
    // Clearing it also lets the next Apply add the same bones again.
    for (auto it = boneTable->Begin(); it.MoveNext();)
        Object_o::Destroy(it.Value()->gameObject());
    if (Object_o::op_Implicit(ragdollRoot))
        Object_o::Destroy(ragdollRoot->gameObject());
    boneTable->Clear();
    // The handler passed here is a new object with the same target and method as the one Apply
    // added, and the removal relies on that match. Before Start there is no component to unhook
    // from.
    if (skeletonComponent != nullptr)
        vo::CallInterface<void(SkeletonUpdateHandler_o*)>(skeletonComponent, IAnimatedSkeleton_o::vo_Class(),
                                                          kAnimatedRemoveUpdateWorld, Ragdoll2DHandler(this));
}

void SkeletonRagdoll2D_o::RecursivelyCreateBoneProxies(Bone_o* b)
{
    // Returning here also skips the children, so a stop bone cuts off its whole subtree.
    if (RagdollStops(stopBoneNames, b->data->name))
        return;
    GameObject_o* go = vo::New<GameObject_o>(b->data->name);
    go->set_layer(colliderLayer);
    Transform_o* t = go->get_transform();
    // The entry must exist before colliders are attached, because
    // AttachBoundingBoxRagdollColliders looks the bone's object up in the table.
    boneTable->Add(b, t);
    // The bodies lie flat under the component instead of nested like the bones. The bones' world
    // values are relative to the skeleton's object, so they can be used as local values here.
    t->set_parent(transform());
    t->set_localPosition(Vector3_v{b->worldX, b->worldY, 0.0f});
    t->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, b->worldFlipX ? -b->worldRotation : b->worldRotation));
    t->set_localScale(Vector3_v{b->worldScaleX, b->worldScaleY, 0.0f});

    Collider2DList* colliders = AttachBoundingBoxRagdollColliders(b);
    if (colliders->Count() == 0)
    {
        const float length = b->data->length;
        // A box of length 0 would have no area, so such a bone gets a circle; the default
        // thickness of 0.125 gives a radius of 0.0625.
        if (length == 0.0f)
        {
            GameObject_AddComponentOf<CircleCollider2D_o>(go)->set_radius(thickness * 0.5f);
        }
        else
        {
            auto* box = GameObject_AddComponentOf<BoxCollider2D_o>(go);
            box->set_size(Vector2_v{length, thickness});
            // The bone's origin is at one end of the box, not in its middle. A length of 2 puts
            // the centre at x = 1, or at -1 when the bone is flipped in x.
            box->set_offset(Vector2_v{(b->worldFlipX ? -length : length) * 0.5f, 0.0f});
        }
    }
    GameObject_AddComponentOf<Rigidbody2D_o>(go)->set_gravityScale(gravityScale);

    BoneList* children = b->children;
    for (int32_t i = 0; i < children->Count; ++i)
        RecursivelyCreateBoneProxies(children->Data()[i]);
}

Collider2DList* SkeletonRagdoll2D_o::AttachBoundingBoxRagdollColliders(Bone_o* b)
{
    Collider2DList* colliders = Collider2DList::New();
    // The default skin is used only when no skin is set. With neither, the empty list makes the
    // caller fall back to a circle or box.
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
        // One list serves all the slots, so it is emptied before the next search. The skin is
        // searched by slot index, which is why i has to be the position in skeleton->slots.
        attachments->Clear();
        skin->FindAttachmentsForSlot(i, attachments);
        for (int32_t a = 0; a < attachments->Count; ++a)
        {
            auto* box = static_cast<BoundingBoxAttachment_o*>(
                vo::IsInst(attachments->Data()[a], BoundingBoxAttachment_o::vo_Class()));
            if (box == nullptr || !LowerContains(box->get_Name(), kRagdollMarker))
                continue;
            PolygonCollider2D_o* collider = SkeletonUtility_o::AddBoundingBoxAsComponent(box, boneTable->Get(b)->gameObject(), false);
            if (flipX || flipY)
            {
                // The points are mirrored about the bone's origin: (2, 1) becomes (-2, 1) under
                // flipX and (-2, -1) under both flips. They take effect on the collider through
                // set_points below.
                vo::Array<Vector2_v>* points = collider->get_points();
                for (uintptr_t p = 0; p < points->maxLength; ++p)
                {
                    if (flipX)
                        points->Data()[p].x *= -1.0f;
                    if (flipY)
                        points->Data()[p].y *= -1.0f;
                }
                collider->set_points(points);
            }
            colliders->Add(collider);
        }
    }
    return colliders;
}

// The renderer argument is not used, which is why SetSkeletonPosition can pass null.
void SkeletonRagdoll2D_o::UpdateSpineSkeleton(SkeletonRenderer_o*)
{
    Transform_o* helper = vo::NullCheck(vo_GetStatics()->parentSpaceHelper);
    for (auto it = boneTable->Begin(); it.MoveNext();)
    {
        Bone_o* b = it.Key();
        Transform_o* t = it.Value();
        bool isStart = b == startBone;
        Transform_o* parentTransform = isStart ? ragdollRoot : boneTable->Get(b->parent);
        bool fx;
        bool fy;
        // The start bone's parent has no body, so its flips come from the start bone itself, or
        // from the skeleton when there is no parent bone.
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
        // Flips are not part of the transforms' scale, so they are put in as negative signs. With
        // an unrotated parent of scale 1 flipped in x, a body 2 units to the right gets the local
        // x -2, as the bone's own coordinates expect.
        helper->set_localScale(Vector3_v{fx ? -parentScale.x : parentScale.x, fy ? -parentScale.y : parentScale.y, 1.0f});

        Vector3_v p = helper->InverseTransformPoint(t->position());
        // A mix of 1 takes the body's value and 0 keeps the animated one; at 0.25 a bone at 10
        // with its body at 20 ends at 12.5.
        b->x = Mathf_v::Lerp(b->x, p.x, mix);
        b->y = Mathf_v::Lerp(b->y, p.y, mix);

        Vector3_v r = helper->InverseTransformDirection(t->get_right());
        // The body's right axis, seen in parent space, gives the angle, and the factor turns
        // radians into degrees: (0, 1) yields 90. Mirroring one axis reverses the sense of
        // rotation, while mirroring both keeps it, hence the test for unequal flips below.
        float a = Mathf_v::Atan2(r.y, r.x) * 57.29578f;
        if (b->worldFlipX != b->worldFlipY)
            a *= -1.0f;
        // When just one of the two spaces is mirrored, the inherited rotation counts with the
        // opposite sign and is taken off twice: with a = 100 and a parent sum of 30 the result is
        // 40.
        if (b->parent != nullptr && (fx != fy) != (b->worldFlipX != b->worldFlipY))
            a -= RagdollPropagatedRotation(b->parent) * 2.0f;
        b->rotation = Mathf_v::Lerp(b->rotation, a, mix);
        // ikRotation is written as well because RagdollPropagatedRotation sums it, so bones
        // handled later in this loop see the new value.
        b->ikRotation = Mathf_v::Lerp(b->ikRotation, a, mix);
    }
}

void SkeletonRagdoll2D_o::OnDrawGizmos()
{
    // The estimate below needs a root body, so nothing is drawn without an active ragdoll. The
    // line shows how far the start body has drifted from the component.
    if (!isActive)
        return;
    Gizmos_o::DrawWireSphere(transform()->position(), thickness * 1.2f);
    Vector3_v estimated = get_EstimatedSkeletonPosition();
    Gizmos_o::DrawWireSphere(estimated, thickness * 1.2f);
    Gizmos_o::DrawLine(transform()->position(), estimated);
}
} // namespace SkeletalAnimation
