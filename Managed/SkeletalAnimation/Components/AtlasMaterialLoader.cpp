/*
 * Binds atlas pages to materials by comparing the page's bare file name with the names of the
 * materials' main textures. Load runs once for a page and either sets its material, and its size
 * if needed, or logs and leaves it as it was.
 */
#include "Managed/SkeletalAnimation/Components/AtlasMaterialLoader.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Texture.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace SkeletalAnimation
{
using DorodEngine::Debug_o;
using DorodEngine::Material_o;
using DorodEngine::Object_o;
using DorodEngine::Texture_o;

vo::Vo2ZozString* FileNameWithoutExtension(vo::Vo2ZozString* path)
{
    if (path == nullptr)
        return nullptr;
    int32_t start = 0;
    // Both separators count, whatever the platform, because the path is text from the atlas.
    for (int32_t i = 0; i < path->length; ++i)
        if (path->chars[i] == u'/' || path->chars[i] == u'\\')
            start = i + 1;
    int32_t end = path->length;
    // The search runs backwards and stops at the file name's start: "a.b/c" keeps "c", "x.y.png"
    // gives "x.y" and ".png" gives an empty name.
    for (int32_t i = path->length - 1; i >= start; --i)
        if (path->chars[i] == u'.')
        {
            end = i;
            break;
        }
    return vo::StringNewUTF16(path->chars + start, end - start);
}

void AtlasMaterialLoader_o::Constructor(SkeletonAtlasAsset_o* asset)
{
    atlasAsset = asset;
}

void AtlasMaterialLoader_o::Load(AtlasPage_o* page, vo::Vo2ZozString* path)
{
    vo::Vo2ZozString* name = FileNameWithoutExtension(path);
    vo::Array<Material_o*>* materials = vo::NullCheck(atlasAsset)->atlasMaterials;
    Material_o* found = nullptr;
    Texture_o* texture = nullptr;
    const intptr_t count = materials != nullptr ? static_cast<intptr_t>(materials->maxLength) : 0;
    for (intptr_t i = 0; i < count; ++i)
    {
        Material_o* material = vo::NullCheck(materials->Data()[i]);
        Texture_o* main = material->get_mainTexture();
        if (!DorodEngine::Object_o::op_Implicit(main))
        {
            Debug_o::LogError(vo::Concat(kMaterialWithoutTexture, material->get_name()), material);
            // The search ends here rather than going on, so a material without a texture hides any
            // match that stands after it in the array. One standing after the match is never
            // reached.
            return;
        }
        if (vo::StringTextEquals(main->get_name(), name))
        {
            found = material;
            texture = main;
            break;
        }
    }
    if (found == nullptr)
    {
        Debug_o::LogError(vo::Concat(kMaterialNotFound, name, kMaterialNotFoundFor, atlasAsset->get_name()),
                          atlasAsset);
        return;
    }
    vo::NullCheck(page)->rendererObject = found;
    // One missing side replaces both, so a page of 512 x 0 takes the texture's width too.
    if (page->width == 0 || page->height == 0)
    {
        page->width = DorodEngine::Texture_Width(texture);
        page->height = DorodEngine::Texture_Height(texture);
    }
}

// The materials and textures belong to the asset, and the loader made nothing of its own to free.
void AtlasMaterialLoader_o::Unload(vo::Vo2ZozObject*) {}
} // namespace SkeletalAnimation
