/*
 * Mixes the layers' colours and writes the result to materials. A layer's setter raises the dirty
 * flag, and LateUpdate then runs Apply for the entries and Recompute for the targets, each mixing
 * through MixColorLayers. Entries are coloured through their MaterialGroup, targets directly on
 * each renderer's material. The lists targets and baseColors run in parallel, so they must grow
 * together and keep the same order.
 */
#include "Managed/Game/Core/ColorMixer.h"

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoException.h"

namespace SpaceShooter
{
using DorodEngine::Color_v;
using DorodEngine::Object_o;

namespace
{
constexpr Color_v kWhite{1.0f, 1.0f, 1.0f, 1.0f};

Color_v Multiply(Color_v a, Color_v b)
{
    return Color_v{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The layers' tints and overlay colours multiplied and their amounts summed;
// whether every layer is idle.
bool MixColorLayers(const SpaceShooter::ColorMixer_o& mixer, Color_v& tint, Color_v& overlay, float& amount)
{
    // With no layers this stays true beside a white tint and a zero amount, so a mixer without
    // layers counts as idle.
    bool allIdle = true;
    tint = overlay = kWhite;
    amount = 0.0f;
    for (int32_t i = 0; i < mixer.layers->Count(); ++i)
    {
        SpaceShooter::ColorLayer_o* layer = mixer.layers->At(i);
        // The flag alone decides idleness. A neutral layer's colours and amount are still mixed in
        // below, so it adds nothing only while they hold white and 0.
        allIdle = allIdle && layer->neutral;
        tint = Multiply(tint, layer->tint);
        overlay = Multiply(overlay, layer->overlayColor);
        amount += layer->overlayAmount;
    }
    return allIdle;
}
} // namespace

ColorMixer_o* ColorMixer_o::GetOrAdd(DorodEngine::GameObject_o* target)
{
    if (!Object_o::op_Implicit(target))
        return nullptr;
    ColorMixer_o* found = DorodEngine::GameObject_GetComponentOf<ColorMixer_o>(target);
    if (Object_o::op_Implicit(found))
        return found;
    ColorMixer_o* added = DorodEngine::GameObject_AddComponentOf<ColorMixer_o>(target);
    if (Object_o::op_Implicit(added))
    {
        // Only a mixer made here collects the object's renderers. One that already exists is
        // returned as it is, so renderers the object gained since must be added by the caller.
        added->AddObject(target);
        added->ResetAll();
    }
    return added;
}

void ColorMixer_o::AddRenderers(DorodEngine::GameObject_o* target)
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
        // Both lists get an item on every pass, with white standing in for a lacking material,
        // because Recompute looks up the base colour by the target's index.
        targets->Add(renderer);
        baseColors->Add(Object_o::op_Implicit(material) ? material->get_color() : kWhite);
    }
}

ColorLayer_o* ColorMixer_o::AddLayer()
{
    auto* layer = vo::New<ColorLayer_o>();
    layer->mixer = this;
    layers->Add(layer);
    return layer;
}

void ColorMixer_o::RemoveLayer(ColorLayer_o* layer)
{
    layers->Remove(layer);
    // No setter runs on a removal, yet the mix loses a factor, so the flag is raised here.
    dirty = true;
}

Color_v ColorMixer_o::GetBaseColor()
{
    // Collected as entries: the colour the first renderer shows now.
    if (entries->Count() > 0)
    {
        MaterialGroup_o* first = entries->At(0);
        MaterialGroupRenderers* renderers = first->get_Renderers();
        DorodEngine::Renderer_o* renderer = renderers->Count() > 0 ? renderers->At(0) : nullptr;
        auto* material = Object_o::op_Implicit(renderer) ? vo::As<DorodEngine::Material_o>(renderer->get_sharedMaterial())
                                                          : nullptr;
        return Object_o::op_Implicit(material) ? material->get_color() : kWhite;
    }
    // A target's colour was recorded when it was collected, so it does not follow the tint. With
    // nothing collected the result is all zeros, not white.
    return baseColors->Count() > 0 ? baseColors->At(0) : Color_v{};
}

void ColorMixer_o::LateUpdate()
{
    if (!dirty)
        return;
    if (entries->Count() > 0)
        Apply();
    // Also runs when there are no entries at all, so that a mixer with nothing collected still
    // refreshes its mixed fields. With entries alone it is skipped, as Apply has already mixed.
    if (targets->Count() > 0 || entries->Count() == 0)
        Recompute();
    dirty = false;
}

void ColorMixer_o::AddObjects(vo::Array<DorodEngine::GameObject_o*>* objects)
{
    if (objects == nullptr)
        return;
    for (uintptr_t i = 0; i < objects->maxLength; ++i)
        AddObject(objects->Data()[i]);
}

void ColorMixer_o::AddObject(DorodEngine::GameObject_o* target)
{
    if (!Object_o::op_Implicit(target))
        return;
    vo::Array<DorodEngine::Renderer_o*>* found =
        DorodEngine::GameObject_GetComponentsInChildrenOf<DorodEngine::Renderer_o>(target);
    if (found == nullptr)
        return;
    for (uintptr_t i = 0; i < found->maxLength; ++i)
        AddRenderer(found->Data()[i]);
}

void ColorMixer_o::AddRenderer(DorodEngine::Renderer_o* renderer)
{
    if (!Object_o::op_Implicit(renderer))
        return;
    Object_o* shared = renderer->get_sharedMaterial();
    // Groups by shared material: with renderers using materials A, B and A, the first two each
    // open a group and the third joins the first, giving two groups.
    for (int32_t i = 0; i < entries->Count(); ++i)
        if (Object_o::op_Equality(entries->At(i)->get_SharedMaterial(), shared))
        {
            entries->At(i)->get_Renderers()->Add(renderer);
            return;
        }
    entries->Add(vo::New<MaterialGroup_o>(renderer));
}

ColorLayer_o* ColorMixer_o::CreateModifier()
{
    return AddLayer();
}

void ColorMixer_o::RemoveModifier(ColorLayer_o* layer)
{
    RemoveLayer(layer);
}

void ColorMixer_o::Apply()
{
    // A direct call lowers the flag for the targets as well, so LateUpdate will not recompute
    // them; with both kinds collected, call Recompute too.
    dirty = false;
    Color_v tint, glow;
    float amount;
    if (MixColorLayers(*this, tint, glow, amount))
    {
        // Idle entries get their shared materials back instead of a white tint on their copies.
        // The mixed fields are left as they were on this path.
        ResetAll();
        return;
    }
    mixedTint = tint;
    mixedOverlayColor = glow;
    mixedOverlayAmount = amount;
    for (int32_t i = 0; i < entries->Count(); ++i)
        entries->At(i)->SetTint(tint);
    for (int32_t i = 0; i < entries->Count(); ++i)
        entries->At(i)->SetGlow(glow, amount);
}

void ColorMixer_o::ResetAll()
{
    for (int32_t i = 0; i < entries->Count(); ++i)
        entries->At(i)->Restore();
}

ColorEntryList* ColorMixer_o::get_Entries()
{
    return entries;
}

void ColorMixer_o::Recompute()
{
    dirty = false;
    Color_v tint, overlay;
    float amount;
    const bool allNeutral = MixColorLayers(*this, tint, overlay, amount);
    if (allNeutral)
    {
        // Neutral layers can still hold other values written directly to their fields, so the
        // published mix is set to white and 0 explicitly.
        tint = overlay = kWhite;
        amount = 0.0f;
    }
    mixedTint = tint;
    mixedOverlayColor = overlay;
    mixedOverlayAmount = amount;
    for (int32_t i = 0; i < targets->Count(); ++i)
    {
        DorodEngine::Renderer_o* renderer = targets->At(i);
        // A destroyed renderer is passed over but stays in the list, which keeps the later indices
        // matched with baseColors.
        if (!Object_o::op_Implicit(renderer) || !Object_o::op_Implicit(renderer->get_sharedMaterial()))
            continue;
        auto* material = static_cast<DorodEngine::Material_o*>(renderer->get_material());
        if (!Object_o::op_Implicit(material))
            continue;
        const Color_v base = baseColors->At(i);
        // Starts from the recorded colour rather than the material's current one, so repeated
        // mixes do not compound. For a red channel of 0.8, a tint of 0.5, an overlay of 1 and an
        // amount of 0.25: 0.8 x 0.5 = 0.4, then 0.4 + (1 - 0.4) x 0.25 = 0.55.
        material->set_color(allNeutral ? base : Color_v::Lerp(Multiply(base, tint), overlay, amount));
    }
}
} // namespace SpaceShooter
