// SkeletalAnimation.SpriteSlotAttacher: shows an engine sprite in a named
// slot of the skeleton of the skeleton renderer on its own object, through a
// sprite region loader. The attachment is made once and reused; the loader
// is made when an attachment must be, and dropped after attaching unless
// kept. A slot the skeleton lacks is logged with its name and nothing
// changes.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/SkeletalAnimation/Components/SpriteRegionLoader.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"

namespace SkeletalAnimation
{
// The shader of the loader's materials: the skeleton shader.
constexpr const char* kSpriteAttacherShaderName = "Skeleton/Skeleton";

VO_MANAGED_CLASS(SpriteSlotAttacher, DorodEngine::MonoBehaviour_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, bool, attachOnStart, true),
    FIELD(Public, bool, keepLoaderInMemory, true),
    FIELD(Public, DorodEngine::Sprite_o*, sprite),
    FIELD(Public, vo::Vo2ZozString*, slot),
    FIELD(Private | NonSerialized, SpriteRegionLoader_o*, loader),
    FIELD(Private | NonSerialized, RegionAttachment_o*, attachment),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Attach, ()));
} // namespace SkeletalAnimation
