/*
 * Looks up a material by the name of its main texture, and separately applies sorting settings to
 * a renderer. The lookup walks the holder's array in order and stops at the first match, so the
 * array order decides between textures of the same name. The info object is written on success
 * alone and stays unchanged on each failure path.
 */
#include "Managed/Game/Effects/MaterialSet.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Texture.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoParse.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{

void MaterialSet_o::Constructor(MaterialHolder_o* source)
{
    holder = source;
}

bool MaterialSet_o::FindByTexture(MaterialInfo_o* info, vo::Vo2ZozString* path)
{
    if (!DorodEngine::Object_o::op_Implicit(holder) || info == nullptr || path == nullptr)
    {
        DorodEngine::Debug::LogError(VO_LITERAL("MaterialSet: no material holder, info or path to look up"));
        return false;
    }
    // A path such as "Ships/red.png" gives the key "red".
    vo::Vo2ZozString* key = vo::PathGetFileNameWithoutExtension(path);
    vo::Array<DorodEngine::Material_o*>* materials = holder->materials;
    // A holder without an array counts as empty and ends in the no-match error below.
    const uintptr_t count = materials != nullptr ? materials->maxLength : 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        DorodEngine::Material_o* material = materials->Data()[i];
        DorodEngine::Texture_o* texture = DorodEngine::Object_o::op_Implicit(material) ? material->get_mainTexture() : nullptr;
        // This ends the whole search rather than skipping the entry, so a material without a
        // texture hides the matches after it, but not one before it.
        if (!DorodEngine::Object_o::op_Implicit(texture))
        {
            DorodEngine::Debug::LogError(
                vo::Format("MaterialSet: a material without a main texture: {0}",
                           DorodEngine::Object_o::op_Implicit(material) ? material->get_name() : VO_LITERAL("(none)")),
                material);
            return false;
        }
        if (!vo::StringTextEquals(texture->get_name(), key))
            continue;
        info->material = material;
        // One missing size replaces both: an info of 64 x 0 takes width and height from the
        // texture, while 64 x 32 is kept.
        if (info->width == 0 || info->height == 0)
        {
            info->width = texture->get_width();
            info->height = texture->get_height();
        }
        return true;
    }
    DorodEngine::Debug::LogError(
        vo::Format("MaterialSet: no material with the texture \"{0}\" in {1}", key, holder->get_name()), holder);
    return false;
}

void MaterialSet_o::Refresh()
{
}

void SortingLayerSetter_o::Constructor()
{
    sortingLayerName = vo::StringNew(kSortingLayerDefault);
}

void SortingLayerSetter_o::Start()
{
    auto* renderer = GetComponent<DorodEngine::Renderer_o>();
    // An object without a renderer is left alone, without an error.
    if (!DorodEngine::Object_o::op_Implicit(renderer))
        return;
    renderer->set_sortingLayerName(sortingLayerName);
    renderer->set_sortingOrder(sortingOrder);
}

void SortingLayerSetter_o::Refresh()
{
}
} // namespace SpaceShooter
