// SkeletalAnimation.SpriteRegionLoader: the attachment loader that turns an
// engine sprite into a region attachment drawn with a material of the
// sprite's texture. Two tables are shared by every loader for the life of the
// program: the textures whose pixels were premultiplied by alpha (each at
// most once) and one atlas region, with its page and material, per texture
// (made with the shader of the first loader that asked). A tightly packed
// sprite is refused: the constructor logs an error and keeps no sprite, and
// NewRegionAttachment then raises System.Exception naming the sprite. Mesh,
// weighted mesh and bounding-box requests raise NotImplementedException.
// Main thread only.
#pragma once

#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/SkeletalAnimation/Core/AtlasRegion.h"
#include "Managed/SkeletalAnimation/Core/AttachmentLoader.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SkeletalAnimation
{
using SpriteRegionTable = vo::Dictionary<int32_t, AtlasRegion_o*>;

// The material names: one for a texture of packed sprites, the sprite's name
// with the suffix otherwise.
constexpr const char* kPackedSpriteMaterialName = "Packed Sprite Material";
constexpr const char* kSpriteMaterialSuffix = " Sprite Material";

VO_MANAGED_CLASS(SpriteRegionLoader, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    INTERFACES(AttachmentLoader_o),
    FIELD(Private, DorodEngine::Sprite_o*, sprite),
    FIELD(Private, DorodEngine::Shader_o*, shader),
    // The name of a refused sprite, for the error of NewRegionAttachment.
    FIELD(Private, vo::Vo2ZozString*, refusedSprite),
    STATIC_FIELD(Private, SpriteRegionTable*, regionTable),
    STATIC_FIELD(Private, vo::List<int32_t>*, premultipliedTextures),
    CTOR(Public, (DorodEngine::Sprite_o * sprite, DorodEngine::Shader_o* shader)),
    METHOD(Public, RegionAttachment_o*, NewRegionAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, MeshAttachment_o*, NewMeshAttachment, (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, WeightedMeshAttachment_o*, NewWeightedMeshAttachment,
           (Skin_o * skin, vo::Vo2ZozString* name, vo::Vo2ZozString* path)),
    METHOD(Public, BoundingBoxAttachment_o*, NewBoundingBoxAttachment, (Skin_o * skin, vo::Vo2ZozString* name)),
    // The shared tables, made on first use.
    STATIC_METHOD(Private, SpriteRegionTable*, RegionTable, ()),
    STATIC_METHOD(Private, vo::List<int32_t>*, PremultipliedTextures, ()));
} // namespace SkeletalAnimation
