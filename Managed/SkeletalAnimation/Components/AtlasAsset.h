// SkeletalAnimation.AtlasAsset: the script asset that names an atlas text
// and the materials of its pages, and reads the atlas once on demand.
// GetAtlas answers the cached atlas, or reads it from the text with an empty
// image folder through an AtlasMaterialLoader over this asset, flips its V
// coordinates and keeps it. A missing text or an empty material array, and
// any error of the reading, are logged with the asset as context and give
// null.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(AtlasAsset, DorodEngine::ScriptableObject_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::TextAsset_o*, atlasFile),
    FIELD(Public, vo::Array<DorodEngine::Material_o*>*, materials),
    FIELD(Private | NonSerialized, Atlas_o*, atlas),
    METHOD(Public, Atlas_o*, GetAtlas, ()));

// The log texts of the asset and of its loader.
inline constexpr const char* kAtlasFileMissing = "Atlas file not set for atlas asset: ";
inline constexpr const char* kAtlasMaterialsMissing = "Materials not set for atlas asset: ";
inline constexpr const char* kAtlasReadFailed = "Error reading atlas file for atlas asset: ";

} // namespace SkeletalAnimation
