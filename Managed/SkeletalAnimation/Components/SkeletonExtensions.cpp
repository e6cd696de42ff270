/*
 * Writes engine colours and vectors straight into the runtime objects' fields, and makes region
 * attachments from sprites. The colour overloads go through two templates, one for float and one
 * for 8-bit channels. AttachDorodSprite and AddDorodSprite both build their attachment with
 * ToRegionAttachment and differ in where they put it: on a live skeleton's slot, or in a skin of
 * the shared data.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonExtensions.h"

#include "Managed/DorodEngine/Shader.h"
#include "Managed/SkeletalAnimation/Components/SpriteRegionLoader.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

namespace
{
// Fits any target with float fields r, g, b and a. The values are not clamped, so a channel above
// 1 is kept as it is.
template <class Target> void SetFloatColor(Target* target, const Color_v& color)
{
    vo::NullCheck(target);
    target->r = color.r;
    target->g = color.g;
    target->b = color.b;
    target->a = color.a;
}

// Maps 0 to 255 onto 0 to 1: 255 gives 1, 51 gives 0.2. The cast comes before the division so that
// it is done in floats.
template <class Target> void SetByteColor(Target* target, const Color32_v& color)
{
    vo::NullCheck(target);
    target->r = static_cast<float>(color.r) / 255.0f;
    target->g = static_cast<float>(color.g) / 255.0f;
    target->b = static_cast<float>(color.b) / 255.0f;
    target->a = static_cast<float>(color.a) / 255.0f;
}
} // namespace

void SkeletonExtensions_o::SetColor(Skeleton_o* skeleton, Color_v color)
{
    SetFloatColor(skeleton, color);
}
void SkeletonExtensions_o::SetColor(Skeleton_o* skeleton, Color32_v color)
{
    SetByteColor(skeleton, color);
}
void SkeletonExtensions_o::SetColor(Slot_o* slot, Color_v color)
{
    SetFloatColor(slot, color);
}
void SkeletonExtensions_o::SetColor(Slot_o* slot, Color32_v color)
{
    SetByteColor(slot, color);
}
void SkeletonExtensions_o::SetColor(RegionAttachment_o* attachment, Color_v color)
{
    SetFloatColor(attachment, color);
}
void SkeletonExtensions_o::SetColor(RegionAttachment_o* attachment, Color32_v color)
{
    SetByteColor(attachment, color);
}
void SkeletonExtensions_o::SetColor(MeshAttachment_o* attachment, Color_v color)
{
    SetFloatColor(attachment, color);
}
void SkeletonExtensions_o::SetColor(MeshAttachment_o* attachment, Color32_v color)
{
    SetByteColor(attachment, color);
}
void SkeletonExtensions_o::SetColor(WeightedMeshAttachment_o* attachment, Color_v color)
{
    SetFloatColor(attachment, color);
}
void SkeletonExtensions_o::SetColor(WeightedMeshAttachment_o* attachment, Color32_v color)
{
    SetByteColor(attachment, color);
}

void SkeletonExtensions_o::SetPosition(Bone_o* bone, Vector2_v position)
{
    // The check on the first access covers the second one too. Only the local values change here;
    // no world transform is computed.
    vo::NullCheck(bone)->x = position.x;
    bone->y = position.y;
}
void SkeletonExtensions_o::SetPosition(Bone_o* bone, Vector3_v position)
{
    vo::NullCheck(bone)->x = position.x;
    bone->y = position.y;
}

RegionAttachment_o* SkeletonExtensions_o::ToRegionAttachment(Sprite_o* sprite, vo::Vo2ZozString* shaderName)
{
    Shader_o* shader = Shader_o::Find(shaderName);
    auto* loader = vo::New<SpriteRegionLoader_o>(sprite, shader);
    return loader->NewRegionAttachment(nullptr, vo::NullCheck(sprite)->get_name(), vo::StringNew(""));
}

RegionAttachment_o* SkeletonExtensions_o::AttachDorodSprite(Skeleton_o* skeleton, vo::Vo2ZozString* slotName,
                                                            Sprite_o* sprite, vo::Vo2ZozString* shaderName)
{
    // The attachment is made first; the skeleton and the slot are checked when it is placed.
    RegionAttachment_o* attachment = ToRegionAttachment(sprite, shaderName);
    vo::NullCheck(vo::NullCheck(skeleton)->FindSlot(slotName))->set_Attachment(attachment);
    return attachment;
}

RegionAttachment_o* SkeletonExtensions_o::AddDorodSprite(SkeletonData_o* skeletonData, vo::Vo2ZozString* slotName,
                                                         Sprite_o* sprite, vo::Vo2ZozString* skinName,
                                                         vo::Vo2ZozString* shaderName)
{
    RegionAttachment_o* attachment = ToRegionAttachment(sprite, shaderName);
    // The default skin serves when skinName is null or empty. It is no fallback for an unknown
    // name, which replaces it with null and raises below.
    Skin_o* skin = vo::NullCheck(skeletonData)->defaultSkin;
    if (skinName != nullptr && skinName->length != 0)
        skin = skeletonData->FindSkin(skinName);
    // This only stores the attachment in the skin; no skeleton's slot is changed by the call.
    vo::NullCheck(skin)->AddAttachment(skeletonData->FindSlotIndex(slotName), attachment->get_Name(), attachment);
    return attachment;
}
} // namespace SkeletalAnimation
