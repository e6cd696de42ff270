/*
 * Collects renderers with their starting colours and repaints them from the layer list.
 * AddRenderers fills two parallel lists, a layer change or removal sets dirty, and LateUpdate then
 * runs Apply, so several changes before one LateUpdate cost a single pass.
 */
#include "Managed/Game/Services/TintController.h"

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
using DorodEngine::Color_v;
using DorodEngine::Object_o;

TintController_o* TintController_o::GetOrAdd(DorodEngine::GameObject_o* target)
{
    if (!Object_o::op_Implicit(target))
        return nullptr;
    TintController_o* found = DorodEngine::GameObject_GetComponentOf<TintController_o>(target);
    if (Object_o::op_Implicit(found))
        return found;
    TintController_o* added = DorodEngine::GameObject_AddComponentOf<TintController_o>(target);
    // Renderers are collected only for a newly added controller; a second GetOrAdd on the same
    // object returns above and does not list them twice.
    if (Object_o::op_Implicit(added))
        added->AddRenderers(target);
    return added;
}

void TintController_o::AddRenderers(DorodEngine::GameObject_o* target)
{
    if (!Object_o::op_Implicit(target))
        return;
    vo::Array<DorodEngine::Renderer_o*>* found =
        DorodEngine::GameObject_GetComponentsInChildrenOf<DorodEngine::Renderer_o>(target);
    if (found == nullptr)
        return;
    for (uintptr_t i = 0; i < found->maxLength; ++i)
    {
        DorodEngine::Renderer_o* renderer = found->At(i);
        auto* material = static_cast<DorodEngine::Material_o*>(renderer->get_sharedMaterial());
        // Both lists grow together because Apply pairs them by index; a renderer without a
        // material still gets an entry, in white.
        renderers->Add(renderer);
        baseColors->Add(Object_o::op_Implicit(material) ? material->get_color() : Color_v{1.0f, 1.0f, 1.0f, 1.0f});
    }
}

TintLayer_o* TintController_o::CreateLayer()
{
    auto* layer = vo::New<TintLayer_o>();
    layer->owner = this;
    layers->Add(layer);
    return layer;
}

void TintController_o::RemoveLayer(TintLayer_o* layer)
{
    layers->Remove(layer);
    // Removal may uncover another layer or none, so the colours have to be mixed again.
    dirty = true;
}

void TintController_o::LateUpdate()
{
    if (dirty)
        Apply();
}

Color_v TintController_o::MixedColor(Color_v base)
{
    if (layers->Count() == 0)
        return base;
    // Layers are not blended with each other: only the last one counts, even if it is cleared and
    // an earlier one is set. With a base channel of 1, a layer channel of 0 and an amount of 0.25,
    // the result is 0.75.
    TintLayer_o* last = layers->At(layers->Count() - 1);
    if (last->cleared)
        return base;
    return Color_v::Lerp(base, last->color, last->amount);
}

void TintController_o::Apply()
{
    // Reset before the loop, so a change made while it runs is left for the next LateUpdate.
    dirty = false;
    for (int32_t i = 0; i < renderers->Count(); ++i)
    {
        DorodEngine::Renderer_o* renderer = renderers->At(i);
        if (!Object_o::op_Implicit(renderer) || !Object_o::op_Implicit(renderer->get_sharedMaterial()))
            continue;
        auto* material = static_cast<DorodEngine::Material_o*>(renderer->get_material());
        // Mixes from the stored colour and not from the one now shown, so repeated passes do not
        // add up.
        if (Object_o::op_Implicit(material))
            material->set_color(MixedColor(baseColors->At(i)));
    }
}
} // namespace SpaceShooter
