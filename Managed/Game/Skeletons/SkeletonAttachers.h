// Game objects tied to a skeleton drawn by a SkeletonRenderer.
//
// SpaceShooter.SlotRegionAttacher puts atlas regions into named slots as
// region attachments each time the renderer on its object rebuilds: each
// entry's region, sized by the skeleton data's scale, white, becomes its
// slot's attachment. An entry whose slot the skeleton or whose region the
// atlas lacks is logged once and skipped.
//
// SpaceShooter.BoneFollower keeps its transform on a named bone: as a
// direct child of the skeleton's object in local coordinates (z 0 with
// followDepth), else in world coordinates through the skeleton's transform
// (its own z kept without followDepth); with followRotation its z angle is
// the bone's world rotation, mirrored when exactly one of the skeleton's
// flips is set. A bone the skeleton lacks is logged on every update and
// nothing moves. It sets itself up again whenever the skeleton rebuilds.
//
// SpaceShooter.SlotColliderFollower builds one trigger polygon collider,
// disabled and hidden from the inspector, for every bounding box its slot
// can show in any skin, and in its late update enables the one the slot
// shows (a non-box attachment counts as none). A rebuild of the skeleton,
// or re-enabling the component once set up, builds them again from
// scratch. Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SlotRegionEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, slotName),
    FIELD(Public, vo::Vo2ZozString*, regionName),
    // Set once the entry's missing slot or region was logged.
    FIELD(Public | NonSerialized, bool, reported));

VO_MANAGED_CLASS(SlotRegionAttacher, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SkeletalAnimation::SkeletonAtlasAsset_o*, atlasAsset),
    FIELD(Public, vo::Array<SlotRegionEntry_o*>*, entries),
    FIELD(Private | NonSerialized, SkeletalAnimation::Atlas_o*, atlas),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Apply, (SkeletalAnimation::SkeletonRenderer_o * renderer)));

VO_MANAGED_CLASS(BoneFollower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, valid),
    FIELD(Public, SkeletalAnimation::SkeletonRenderer_o*, skeletonRenderer),
    FIELD(Public | NonSerialized, SkeletalAnimation::Bone_o*, bone),
    FIELD(Public, bool, followDepth, true),
    FIELD(Public, bool, followRotation, true),
    FIELD(Public, vo::Vo2ZozString*, boneName),
    FIELD(Public, bool, setupOnAwake, true),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, skeletonTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Initialize, ()),
    METHOD(Public, void, HandleRebuild, (SkeletalAnimation::SkeletonRenderer_o * renderer)),
    METHOD(Public | SpecialName, SkeletalAnimation::SkeletonRenderer_o*, get_SkeletonRenderer, ()),
    METHOD(Public | SpecialName, void, set_SkeletonRenderer, (SkeletalAnimation::SkeletonRenderer_o * value)),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, DoUpdate, ()),
    METHOD(Private, void, OnDestroy, ()));

using SlotBoxList = vo::List<SkeletalAnimation::BoundingBoxAttachment_o*>;
using SlotColliderList = vo::List<DorodEngine::PolygonCollider2D_o*>;
using SlotNameList = vo::List<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(SlotColliderFollower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SkeletalAnimation::SkeletonRenderer_o*, skeletonRenderer),
    FIELD(Public, vo::Vo2ZozString*, slotName),
    FIELD(Public | NonSerialized, bool, initialised),
    FIELD(Private | NonSerialized, SkeletalAnimation::Slot_o*, slot),
    FIELD(Private | NonSerialized, SkeletalAnimation::BoundingBoxAttachment_o*, currentAttachment),
    FIELD(Private | NonSerialized, DorodEngine::PolygonCollider2D_o*, currentCollider),
    FIELD(Private | NonSerialized, vo::Vo2ZozString*, currentName),
    FIELD(Public | NonSerialized, bool, valid),
    // The collider and name tables, keyed by the box at the same index.
    FIELD(Private | NonSerialized, SlotBoxList*, boxes, SlotBoxList::New()),
    FIELD(Private | NonSerialized, SlotColliderList*, colliders, SlotColliderList::New()),
    FIELD(Private | NonSerialized, SlotNameList*, names, SlotNameList::New()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, Initialize, (SkeletalAnimation::SkeletonRenderer_o * renderer)),
    METHOD(Private, void, ClearColliders, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Private, void, MatchAttachment, (SkeletalAnimation::BoundingBoxAttachment_o * box)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_CurrentName, ()),
    METHOD(Public | SpecialName, SkeletalAnimation::BoundingBoxAttachment_o*, get_CurrentAttachment, ()),
    METHOD(Public | SpecialName, DorodEngine::PolygonCollider2D_o*, get_CurrentCollider, ()),
    METHOD(Public | SpecialName, SkeletalAnimation::Slot_o*, get_Slot, ()),
    METHOD(Public, int32_t, ColliderCount, ()),
    METHOD(Public, DorodEngine::PolygonCollider2D_o*, ColliderAt, (int32_t index)));
} // namespace SpaceShooter
