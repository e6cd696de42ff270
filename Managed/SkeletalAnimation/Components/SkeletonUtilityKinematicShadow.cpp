/*
 * Start clones the object, strips the physics from the source and pairs the clone's transforms
 * with the source's by bone name. FixedUpdate then sends data both ways: the source's world pose
 * drives the clone's root body, and the clone's local poses go back to the paired source bones.
 * shadowTable and shadowRoot link the two methods.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityKinematicShadow.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Joint.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityBone.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
// Destroys every component of T in the hierarchy of go (inactive ones too).
template <class T> void ShadowDestroyAll(GameObject_o* go)
{
    vo::Array<T*>* found = GameObject_GetComponentsInChildrenOf<T>(go, true);
    for (uintptr_t i = 0; i < found->maxLength; ++i)
        Object_o::Destroy(found->Data()[i]);
}
} // namespace

void SkeletonUtilityKinematicShadow_o::Start()
{
    GameObject_o* self = gameObject();
    Transform_o* t = transform();
    // The copy has to be taken before the source's joints, colliders and bodies are destroyed
    // below, as it gets its own from them.
    shadowRoot = Object_InstantiateOf<GameObject_o>(self);
    if (hideShadow)
        shadowRoot->set_hideFlags(1);
    Transform_o* shadow = shadowRoot->get_transform();
    shadow->set_parent(Object_o::op_Implicit(shadowParent) ? shadowParent : t->root());
    shadowTable = ShadowTable::New();
    // Gone at the end of this frame, before the copy's own shadow starts.
    Object_o::Destroy(GameObject_GetComponentOf<SkeletonUtilityKinematicShadow_o>(shadowRoot));

    shadow->set_position(t->position());
    shadow->set_rotation(t->rotation());
    // World length of one local x unit of the source, 2 where the hierarchy doubles it. The copy's
    // root gets local scale 1, so a connected anchor of (0, 3, 0) becomes (0, 6, 0) below.
    const float scale = Vector3_v::Distance(t->position(), t->TransformPoint(Vector3_v{1.0f, 0.0f, 0.0f}));
    shadow->set_localScale(Vector3_v{1.0f, 1.0f, 1.0f});

    vo::Array<Joint_o*>* joints = GameObject_GetComponentsInChildrenOf<Joint_o>(shadowRoot, true);
    for (uintptr_t i = 0; i < joints->maxLength; ++i)
    {
        Joint_o* joint = joints->Data()[i];
        joint->set_connectedAnchor(joint->connectedAnchor() * scale);
    }

    // The source stops simulating; the copy keeps its physics.
    ShadowDestroyAll<Joint_o>(self);
    ShadowDestroyAll<Collider_o>(self);
    ShadowDestroyAll<Rigidbody_o>(self);

    vo::Array<SkeletonUtilityBone_o*>* sourceBones =
        GameObject_GetComponentsInChildrenOf<SkeletonUtilityBone_o>(self, true);
    vo::Array<SkeletonUtilityBone_o*>* shadowBones =
        GameObject_GetComponentsInChildrenOf<SkeletonUtilityBone_o>(shadowRoot, true);
    for (uintptr_t i = 0; i < sourceBones->maxLength; ++i)
    {
        SkeletonUtilityBone_o* b = sourceBones->Data()[i];
        // The root is left out because it runs the other way: FixedUpdate moves the copy's root to
        // the source.
        if (Object_o::op_Equality(b->gameObject(), self))
            continue;
        for (uintptr_t j = 0; j < shadowBones->maxLength; ++j)
        {
            SkeletonUtilityBone_o* sb = shadowBones->Data()[j];
            // A copy bone without a body is passed over even if its name matches, and the search
            // goes on.
            if (!Object_o::op_Implicit(sb->GetComponent<Rigidbody_o>()))
                continue;
            if (vo::StringTextEquals(sb->boneName, b->boneName))
            {
                // The key is the copy and the value the source; FixedUpdate relies on this
                // direction.
                shadowTable->Set(sb->transform(), b->transform());
                break;
            }
        }
    }
    // Only the bone components go, and only after their names were compared; the table keeps the
    // transforms.
    for (uintptr_t j = 0; j < shadowBones->maxLength; ++j)
        Object_o::Destroy(shadowBones->Data()[j]);
}

void SkeletonUtilityKinematicShadow_o::FixedUpdate()
{
    if (shadowRoot == nullptr)
        return;
    // The copy's root needs a body, so the source object must have one when Start runs.
    Rigidbody_o* body = vo::NullCheck(GameObject_GetComponentOf<Rigidbody_o>(shadowRoot));
    body->MovePosition(transform()->position());
    body->MoveRotation(transform()->rotation());
    for (auto it = shadowTable->Begin(); it.MoveNext();)
    {
        Transform_o* copy = it.Key();
        Transform_o* source = it.Value();
        source->set_localPosition(copy->localPosition());
        source->set_localRotation(copy->localRotation());
    }
}
} // namespace SkeletalAnimation
