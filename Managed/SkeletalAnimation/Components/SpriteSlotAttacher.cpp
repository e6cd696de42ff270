/*
 * Attach builds the sprite's attachment if there is none yet, looks the slot up by name and puts
 * the attachment in it; Start calls it when attachOnStart is set.
 */
#include "Managed/SkeletalAnimation/Components/SpriteSlotAttacher.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

void SpriteSlotAttacher_o::Start()
{
    if (attachOnStart)
        Attach();
}

void SpriteSlotAttacher_o::Attach()
{
    SkeletonRenderer_o* renderer = GetComponent<SkeletonRenderer_o>();
    // The loader is only needed to make the attachment: once made, the
    // attachment is reused without one.
    if (attachment == nullptr)
    {
        if (loader == nullptr)
            loader = vo::New<SpriteRegionLoader_o>(sprite, Shader_o::Find(vo::StringNew(kSpriteAttacherShaderName)));
        // Runs once per component, so a sprite assigned after this point does not change the
        // attachment.
        attachment = loader->NewRegionAttachment(nullptr, vo::NullCheck(sprite)->get_name(), vo::StringNew(""));
    }
    Slot_o* target = vo::NullCheck(vo::NullCheck(renderer)->skeleton)->FindSlot(slot);
    if (target == nullptr)
    {
        Debug_o::LogError(vo::Concat("SpriteSlotAttacher: the skeleton has no slot named \"", slot, "\""), this);
        // Leaves before the loader is dropped; the attachment stays too, so a later call with a
        // valid slot name can use it.
        return;
    }
    target->set_Attachment(attachment);
    if (!keepLoaderInMemory)
        loader = nullptr;
}
} // namespace SkeletalAnimation
