// SkeletalAnimation.SkeletonExtensions: engine value types applied to the
// runtime (float and 8-bit colours to skeletons, slots and attachments; 2-
// and 3-float vectors to bone positions) and engine sprites turned into
// region attachments placed in a slot or a skin. No state. Slot and skin
// names are the caller's to get right: a name not found leaves a null slot
// or skin, which raises NullReferenceException.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonExtensions, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    // The float form copies the channels; the 8-bit form divides each byte
    // (red, green, blue, alpha) by 255.
    STATIC_METHOD(Public, void, SetColor, (Skeleton_o * skeleton, DorodEngine::Color_v color)),
    STATIC_METHOD(Public, void, SetColor, (Skeleton_o * skeleton, DorodEngine::Color32_v color)),
    STATIC_METHOD(Public, void, SetColor, (Slot_o * slot, DorodEngine::Color_v color)),
    STATIC_METHOD(Public, void, SetColor, (Slot_o * slot, DorodEngine::Color32_v color)),
    STATIC_METHOD(Public, void, SetColor, (RegionAttachment_o * attachment, DorodEngine::Color_v color)),
    STATIC_METHOD(Public, void, SetColor, (RegionAttachment_o * attachment, DorodEngine::Color32_v color)),
    STATIC_METHOD(Public, void, SetColor, (MeshAttachment_o * attachment, DorodEngine::Color_v color)),
    STATIC_METHOD(Public, void, SetColor, (MeshAttachment_o * attachment, DorodEngine::Color32_v color)),
    STATIC_METHOD(Public, void, SetColor, (WeightedMeshAttachment_o * attachment, DorodEngine::Color_v color)),
    STATIC_METHOD(Public, void, SetColor, (WeightedMeshAttachment_o * attachment, DorodEngine::Color32_v color)),
    // The bone's local x and y; a 3-float vector's z is ignored.
    STATIC_METHOD(Public, void, SetPosition, (Bone_o * bone, DorodEngine::Vector2_v position)),
    STATIC_METHOD(Public, void, SetPosition, (Bone_o * bone, DorodEngine::Vector3_v position)),
    // A region attachment named after the sprite, from a sprite loader with
    // the shader of that name.
    STATIC_METHOD(Public, RegionAttachment_o*, ToRegionAttachment,
                  (DorodEngine::Sprite_o * sprite, vo::Vo2ZozString* shaderName)),
    // The sprite's attachment set on the skeleton's slot of that name.
    STATIC_METHOD(Public, RegionAttachment_o*, AttachDorodSprite,
                  (Skeleton_o * skeleton, vo::Vo2ZozString* slotName, DorodEngine::Sprite_o* sprite,
                   vo::Vo2ZozString* shaderName)),
    // The sprite's attachment stored in the default skin (or the skin of a
    // non-empty skinName) under the slot's index and the attachment's name.
    STATIC_METHOD(Public, RegionAttachment_o*, AddDorodSprite,
                  (SkeletonData_o * skeletonData, vo::Vo2ZozString* slotName, DorodEngine::Sprite_o* sprite,
                   vo::Vo2ZozString* skinName, vo::Vo2ZozString* shaderName)));
} // namespace SkeletalAnimation
