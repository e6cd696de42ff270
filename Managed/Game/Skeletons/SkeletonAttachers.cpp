/*
 * Ties game objects to a skeleton through its renderer's OnRebuild event. The three components
 * each subscribe one of their own methods there, so what they took from the old skeleton is
 * fetched or built again after a rebuild. The region attacher does its work in that handler, while
 * the bone follower and the slot collider follower use it to set up and then read the skeleton in
 * their late updates. Where set-up can run more than once, the handler is removed before it is
 * added, so one rebuild leads to one call.
 */
#include "Managed/Game/Skeletons/SkeletonAttachers.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtility.h"
#include "Managed/SkeletalAnimation/Core/AtlasAttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Debug_o;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;
using SkeletalAnimation::SkeletonRenderer_o;
using SkeletalAnimation::SkeletonRendererHandler_o;

namespace
{
// Finds the method by name and parameter count, so a handler must take exactly one parameter and
// renaming it means changing the string too. Each call builds a new delegate; the removals
// therefore rely on delegates comparing by target and method, not by address.
SkeletonRendererHandler_o* SkeletonAttachersHandler(vo::Vo2ZozObject* target, vo::ClassInfo* klass, const char* method)
{
    return SkeletonRendererHandler_o::New(target, vo::ClassGetMethod(klass, method, 1));
}

void SkeletonAttachersAddHandler(SkeletonRenderer_o* renderer, SkeletonRendererHandler_o* handler)
{
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&renderer->OnRebuild), handler);
}

void SkeletonAttachersRemoveHandler(SkeletonRenderer_o* renderer, SkeletonRendererHandler_o* handler)
{
    vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&renderer->OnRebuild), handler);
}
} // namespace

// ---- the slot region attacher ----

void SlotRegionAttacher_o::Awake()
{
    auto* renderer = GetComponent<SkeletonRenderer_o>();
    if (Object_o::op_Implicit(renderer))
        SkeletonAttachersAddHandler(renderer, SkeletonAttachersHandler(this, vo_Class(), "Apply"));
}

// Overwrites the attachments of the named slots after a rebuild. With two usable entries for one
// slot, the later one wins.
void SlotRegionAttacher_o::Apply(SkeletonRenderer_o* renderer)
{
    if (!Object_o::op_Implicit(atlasAsset) || !Object_o::op_Implicit(renderer) || renderer->skeleton == nullptr)
        return;
    atlas = atlasAsset->GetAtlas();
    if (atlas == nullptr || entries == nullptr)
        return;
    auto* atlases = vo::Array<SkeletalAnimation::Atlas_o*>::New(1);
    atlases->Data()[0] = atlas;
    auto* loader = vo::New<SkeletalAnimation::AtlasAttachmentLoader_o>(atlases);
    // With a data scale of 0.01, a region of 20 x 10 original pixels becomes 0.2 x 0.1 units;
    // without a data asset, pixels count as units.
    const float scale = Object_o::op_Implicit(renderer->skeletonDataAsset) ? renderer->skeletonDataAsset->scale : 1.0f;
    for (uintptr_t i = 0; i < entries->maxLength; ++i)
    {
        SlotRegionEntry_o* entry = entries->Data()[i];
        if (entry == nullptr)
            continue;
        SkeletalAnimation::Slot_o* slot =
            entry->slotName != nullptr ? renderer->skeleton->FindSlot(entry->slotName) : nullptr;
        const bool hasRegion = entry->regionName != nullptr && atlas->FindRegion(entry->regionName) != nullptr;
        if (slot == nullptr || !hasRegion)
        {
            // When both slot and region are missing, the message names the slot. The flag stays
            // set, so later rebuilds try the entry again but silently.
            if (!entry->reported)
                Debug_o::LogError(vo::Format("SlotRegionAttacher: no {0} \"{1}\" for the entry ({2}, {3}); skipped",
                                             slot == nullptr ? VO_LITERAL("slot") : VO_LITERAL("region"),
                                             slot == nullptr ? entry->slotName : entry->regionName, entry->slotName,
                                             entry->regionName),
                                  this);
            entry->reported = true;
            continue;
        }
        SkeletalAnimation::RegionAttachment_o* attachment =
            loader->NewRegionAttachment(nullptr, entry->regionName, entry->regionName);
        attachment->width = scale * attachment->regionOriginalWidth;
        attachment->height = scale * attachment->regionOriginalHeight;
        attachment->r = attachment->g = attachment->b = attachment->a = 1.0f;
        // Must follow the size, since the offsets are worked out from width and height.
        attachment->UpdateOffset();
        slot->set_Attachment(attachment);
    }
}

// ---- the bone follower ----

void BoneFollower_o::Awake()
{
    if (setupOnAwake)
        Initialize();
}

// Forgets the cached bone so that the next DoUpdate looks it up in the current skeleton. Awake,
// the renderer setter, a rebuild and DoUpdate while not valid all lead here, so it must bear being
// repeated.
void BoneFollower_o::Initialize()
{
    bone = nullptr;
    ownTransform = get_transform();
    valid = Object_o::op_Implicit(skeletonRenderer) && skeletonRenderer->isValid;
    if (!valid)
        return;
    skeletonTransform = skeletonRenderer->get_transform();
    // Without the removal, a rebuild would add one more subscription per call, doubling the calls
    // from rebuild to rebuild.
    SkeletonAttachersRemoveHandler(skeletonRenderer, SkeletonAttachersHandler(this, vo_Class(), "HandleRebuild"));
    SkeletonAttachersAddHandler(skeletonRenderer, SkeletonAttachersHandler(this, vo_Class(), "HandleRebuild"));
    // Places the object at once in the editor. valid is true by now, so DoUpdate does not come
    // back into Initialize.
    if (DorodEngine::Application_o::get_isEditor())
        DoUpdate();
}

void BoneFollower_o::HandleRebuild(SkeletonRenderer_o*)
{
    Initialize();
}

SkeletonRenderer_o* BoneFollower_o::get_SkeletonRenderer()
{
    return skeletonRenderer;
}

void BoneFollower_o::set_SkeletonRenderer(SkeletonRenderer_o* value)
{
    skeletonRenderer = value;
    Initialize();
}

void BoneFollower_o::LateUpdate()
{
    DoUpdate();
}

void BoneFollower_o::DoUpdate()
{
    // Outside the editor, a set-up that succeeds here moves the object from the next update on.
    if (!valid)
    {
        Initialize();
        return;
    }
    SkeletalAnimation::Skeleton_o* skeleton = skeletonRenderer->skeleton;
    if (skeleton == nullptr)
        return;
    // A bone once found is kept until the next Initialize, so a changed boneName has no effect
    // before then. A failed lookup leaves bone null and is repeated.
    if (bone == nullptr)
    {
        if (boneName == nullptr || boneName->length == 0)
            return;
        bone = skeleton->FindBone(boneName);
        if (bone == nullptr)
        {
            Debug_o::LogError(vo::Format("BoneFollower: no bone \"{0}\" in the skeleton", boneName), this);
            return;
        }
    }
    // Mirroring one axis reverses the sense of rotation and mirroring both restores it: 30 degrees
    // becomes -30 with one flip and stays 30 with two. worldX and worldY already carry the flips,
    // so just the angle needs the sign.
    const float flip = skeleton->flipX != skeleton->flipY ? -1.0f : 1.0f;
    // The bone's coordinates are relative to the skeleton's object, so a direct child can take
    // them as its local ones. A grandchild goes through the world path below.
    if (Object_o::op_Equality(ownTransform->get_parent(), skeletonTransform))
    {
        const Vector3_v local = ownTransform->get_localPosition();
        ownTransform->set_localPosition(Vector3_v{bone->worldX, bone->worldY, followDepth ? 0.0f : local.z});
        if (followRotation)
        {
            const Vector3_v euler = ownTransform->get_localEulerAngles();
            ownTransform->set_localRotation(
                DorodEngine::Quaternion_v::Euler(euler.x, euler.y, flip * bone->worldRotation));
        }
        return;
    }
    const Vector3_v p = skeletonTransform->TransformPoint(Vector3_v{bone->worldX, bone->worldY, 0.0f});
    const Vector3_v own = ownTransform->get_position();
    ownTransform->set_position(Vector3_v{p.x, p.y, followDepth ? p.z : own.z});
    if (followRotation)
    {
        // The x and y tilt come from the skeleton here, whereas the local path keeps the object's
        // own.
        const Vector3_v euler = skeletonTransform->get_rotation().get_eulerAngles();
        ownTransform->set_rotation(DorodEngine::Quaternion_v::Euler(euler.x, euler.y, euler.z + flip * bone->worldRotation));
    }
}

void BoneFollower_o::OnDestroy()
{
    // Otherwise the event would keep a delegate to this destroyed component. If the renderer is
    // already gone, there is nothing to leave.
    if (Object_o::op_Implicit(skeletonRenderer))
        SkeletonAttachersRemoveHandler(skeletonRenderer, SkeletonAttachersHandler(this, vo_Class(), "HandleRebuild"));
}

// ---- the slot collider follower ----

void SlotColliderFollower_o::OnEnable()
{
    ClearColliders();
    if (!Object_o::op_Implicit(skeletonRenderer))
        skeletonRenderer = DorodEngine::Component_GetComponentInParentOf<SkeletonRenderer_o>(this);
    if (!Object_o::op_Implicit(skeletonRenderer))
        return;
    SkeletonAttachersRemoveHandler(skeletonRenderer, SkeletonAttachersHandler(this, vo_Class(), "Initialize"));
    SkeletonAttachersAddHandler(skeletonRenderer, SkeletonAttachersHandler(this, vo_Class(), "Initialize"));
    // The first time, building is left to Start. Start does not run again, so later enables build
    // here, which also makes up for rebuilds missed while disabled.
    if (initialised)
        Initialize(skeletonRenderer);
}

void SlotColliderFollower_o::Start()
{
    if (!initialised && Object_o::op_Implicit(skeletonRenderer))
        Initialize(skeletonRenderer);
}

void SlotColliderFollower_o::OnDisable()
{
    if (Object_o::op_Implicit(skeletonRenderer))
        SkeletonAttachersRemoveHandler(skeletonRenderer, SkeletonAttachersHandler(this, vo_Class(), "Initialize"));
}

// Destroys every polygon collider on this object, including ones the tables do not know, so the
// object must not carry any meant for another use.
void SlotColliderFollower_o::ClearColliders()
{
    vo::Array<DorodEngine::PolygonCollider2D_o*>* own =
        DorodEngine::Component_GetComponentsOf<DorodEngine::PolygonCollider2D_o>(this);
    for (uintptr_t i = 0; own != nullptr && i < own->maxLength; ++i)
    {
        // Destroy takes effect at the end of the frame, so old and new colliders exist side by
        // side until then.
        if (DorodEngine::Application_o::get_isPlaying())
            Object_o::Destroy(own->Data()[i]);
        else
            Object_o::DestroyImmediate(own->Data()[i]);
    }
    // The tables are emptied together to keep their indices matched. Forgetting the current box
    // makes the next late update match afresh, even if the slot still shows the same one.
    boxes->Clear();
    colliders->Clear();
    names->Clear();
    currentAttachment = nullptr;
    currentCollider = nullptr;
    currentName = nullptr;
}

void SlotColliderFollower_o::Initialize(SkeletonRenderer_o*)
{
    if (slotName == nullptr || slotName->length == 0 || !Object_o::op_Implicit(skeletonRenderer))
        return;
    initialised = true;
    ClearColliders();
    if (skeletonRenderer->skeleton == nullptr)
    {
        // Reset raises OnRebuild, which would call this method again from inside itself, so the
        // handler is taken off for the duration and put back afterwards.
        SkeletonRendererHandler_o* handler = SkeletonAttachersHandler(this, vo_Class(), "Initialize");
        SkeletonAttachersRemoveHandler(skeletonRenderer, handler);
        skeletonRenderer->Reset();
        SkeletonAttachersAddHandler(skeletonRenderer, handler);
    }
    SkeletalAnimation::Skeleton_o* skeleton = skeletonRenderer->skeleton;
    slot = skeleton != nullptr ? skeleton->FindSlot(slotName) : nullptr;
    if (slot != nullptr)
    {
        const int32_t slotIndex = skeleton->FindSlotIndex(slotName);
        auto* skins = skeleton->data->skins;
        auto* found = SkeletalAnimation::ExposedList<vo::Vo2ZozString*>::New();
        // Walks all skins, not just the active one, so a change of skin needs no new colliders.
        for (int32_t s = 0; skins != nullptr && s < skins->Count; ++s)
        {
            SkeletalAnimation::Skin_o* skin = skins->Data()[s];
            found->Clear();
            skin->FindNamesForSlot(slotIndex, found);
            for (int32_t n = 0; n < found->Count; ++n)
            {
                vo::Vo2ZozString* name = found->Data()[n];
                auto* box = vo::As<SkeletalAnimation::BoundingBoxAttachment_o>(skin->GetAttachment(slotIndex, name));
                if (box == nullptr)
                    continue;
                DorodEngine::PolygonCollider2D_o* collider =
                    SkeletalAnimation::SkeletonUtility_o::AddBoundingBoxAsComponent(box, get_gameObject(), true);
                collider->set_enabled(false);
                collider->set_hideFlags(2);
                boxes->Add(box);
                colliders->Add(collider);
                names->Add(name);
            }
        }
    }
    valid = boxes->Count() > 0;
    if (!valid)
        Debug_o::LogWarning(vo::Format("SlotColliderFollower: slot \"{0}\" shows no bounding box", slotName), this);
}

void SlotColliderFollower_o::LateUpdate()
{
    if (!Object_o::op_Implicit(skeletonRenderer) || !skeletonRenderer->isValid || slot == nullptr)
        return;
    auto* box = vo::As<SkeletalAnimation::BoundingBoxAttachment_o>(slot->get_Attachment());
    // An empty slot or another kind of attachment gives null. Comparing first limits the matching
    // to frames in which the shown box changed.
    if (box != currentAttachment)
        MatchAttachment(box);
}

// Finds the box in the table by address. The previous collider is switched off first, so at most
// one is on.
void SlotColliderFollower_o::MatchAttachment(SkeletalAnimation::BoundingBoxAttachment_o* box)
{
    if (Object_o::op_Implicit(currentCollider))
        currentCollider->set_enabled(false);
    currentAttachment = nullptr;
    currentCollider = nullptr;
    currentName = nullptr;
    if (box == nullptr)
        return;
    for (int32_t i = 0; i < boxes->Count(); ++i)
    {
        if (boxes->At(i) != box)
            continue;
        currentCollider = colliders->At(i);
        if (Object_o::op_Implicit(currentCollider))
            currentCollider->set_enabled(true);
        currentName = names->At(i);
        break;
    }
    // Recorded even when the table has no such box, so the late update does not search for it
    // again each frame; collider and name then stay null.
    currentAttachment = box;
}

vo::Vo2ZozString* SlotColliderFollower_o::get_CurrentName() { return currentName; }
SkeletalAnimation::BoundingBoxAttachment_o* SlotColliderFollower_o::get_CurrentAttachment() { return currentAttachment; }
DorodEngine::PolygonCollider2D_o* SlotColliderFollower_o::get_CurrentCollider() { return currentCollider; }
SkeletalAnimation::Slot_o* SlotColliderFollower_o::get_Slot() { return slot; }
int32_t SlotColliderFollower_o::ColliderCount() { return colliders->Count(); }
// Indices run from 0 to ColliderCount() - 1, skin by skin in the order of the skeleton data.
DorodEngine::PolygonCollider2D_o* SlotColliderFollower_o::ColliderAt(int32_t index) { return colliders->At(index); }
} // namespace SpaceShooter
