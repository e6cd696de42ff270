// SkeletalAnimation.AtlasMaterialLoader: the texture loader of an atlas
// asset. A page is bound to the first of the asset's materials whose main
// texture is named as the page's file (without folder and extension); a page
// the atlas gave no size takes the texture's. A material without a main
// texture, or no material for the page, is logged and leaves the page
// unbound; a null material entry raises NullReferenceException.
#pragma once

#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/TextureLoader.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(AtlasMaterialLoader, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    INTERFACES(TextureLoader_o),
    FIELD(Private, SkeletonAtlasAsset_o*, atlasAsset),
    CTOR(Public, (SkeletonAtlasAsset_o * atlasAsset)),
    METHOD(Public, void, Load, (AtlasPage_o * page, vo::Vo2ZozString* path)),
    METHOD(Public, void, Unload, (vo::Vo2ZozObject * texture)));

inline constexpr const char* kMaterialWithoutTexture = "Material is missing texture: ";
inline constexpr const char* kMaterialNotFound = "Material with texture name \"";
inline constexpr const char* kMaterialNotFoundFor = "\" not found for atlas asset: ";

// The file name of path without its folder and its extension ("a/b.png"
// gives "b"; the folder ends at the last '/' or '\\', the extension starts
// at the last '.' after it).
vo::Vo2ZozString* FileNameWithoutExtension(vo::Vo2ZozString* path);
} // namespace SkeletalAnimation
