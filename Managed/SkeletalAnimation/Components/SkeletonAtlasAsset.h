// SkeletalAnimation.SkeletonAtlasAsset: the script asset that names an atlas
// text and the materials of its pages, and reads the atlas once on demand.
// GetAtlas answers the cached atlas, or reads it from the text with an empty
// image folder through an AtlasMaterialLoader over this asset, flips its V
// coordinates and keeps it until Clear. A missing text or an empty material
// array (either also drops the cached atlas), and any error of the reading,
// are logged with the asset as context and give null.
//
// GenerateMesh builds a quad for one region of the read atlas: its pixel
// size times scale, centred; the region's texture corners (turned a quarter
// for a rotated region); white colours; the page's material out. A region
// the atlas lacks, or an atlas not read yet, gives no mesh and no material.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/TextAsset.h"
#include "Managed/SkeletalAnimation/Core/Atlas.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonAtlasAsset, DorodEngine::ScriptableObject_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::TextAsset_o*, atlasText),
    FIELD(Public, vo::Array<DorodEngine::Material_o*>*, atlasMaterials),
    FIELD(Private | NonSerialized, Atlas_o*, parsedAtlas),
    METHOD(Public, void, Clear, ()),
    METHOD(Public, Atlas_o*, GetAtlas, ()),
    METHOD(Public, DorodEngine::Mesh_o*, GenerateMesh,
           (vo::Vo2ZozString * name, DorodEngine::Mesh_o* mesh, DorodEngine::Material_o** material, float scale)),
    METHOD(Public, DorodEngine::Mesh_o*, GenerateMesh, (vo::Vo2ZozString * name, DorodEngine::Material_o** material)));

// The log texts of the asset and of its loader.
inline constexpr const char* kAtlasFileMissing = "Atlas file not set for atlas asset: ";
inline constexpr const char* kAtlasMaterialsMissing = "Materials not set for atlas asset: ";
inline constexpr const char* kAtlasReadFailed = "Error reading atlas file for atlas asset: ";

} // namespace SkeletalAnimation
