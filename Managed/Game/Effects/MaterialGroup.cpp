/*
 * Keeps two materials for a list of renderers, the shared one and a copy made at construction, and
 * switches the renderers between them. The setters put the copy on the renderers before writing to
 * it, so a caller need not call UseInstance first. Restore changes which material the renderers
 * use but does not reset the copy, so its last colour and flash return with the next UseInstance.
 */
#include "Managed/Game/Effects/MaterialGroup.h"

#include "Managed/DorodEngine/Shader.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Material_o;

void MaterialGroup_o::Constructor(DorodEngine::Renderer_o* renderer)
{
    sharedMaterial = vo::As<Material_o>(vo::NullCheck(renderer)->get_sharedMaterial());
    // The copy is made just here: set_SharedMaterial changes what TryAdd compares with and what
    // Restore puts back, but leaves the copy as it was.
    instanceMaterial = DorodEngine::Object_InstantiateOf<Material_o>(sharedMaterial);
    renderers = MaterialGroupRenderers::New();
    renderers->Add(renderer);
}

MaterialGroupRenderers* MaterialGroup_o::get_Renderers() { return renderers; }
void MaterialGroup_o::set_Renderers(MaterialGroupRenderers* value) { renderers = value; }
Material_o* MaterialGroup_o::get_SharedMaterial() { return sharedMaterial; }
void MaterialGroup_o::set_SharedMaterial(Material_o* value) { sharedMaterial = value; }
Material_o* MaterialGroup_o::get_Key() { return sharedMaterial; }
Material_o* MaterialGroup_o::get_InstanceMaterial() { return instanceMaterial; }

// Returns false and leaves the list unchanged when the materials differ, so the caller can offer
// the renderer to another group.
bool MaterialGroup_o::TryAdd(DorodEngine::Renderer_o* renderer)
{
    auto* shared = vo::As<Material_o>(vo::NullCheck(renderer)->get_sharedMaterial());
    if (!DorodEngine::Object_o::op_Equality(shared, sharedMaterial))
        return false;
    renderers->Add(renderer);
    return true;
}

void MaterialGroup_o::UseInstance()
{
    const int32_t count = vo::NullCheck(renderers)->Count();
    for (int32_t i = 0; i < count; ++i)
        if (DorodEngine::Object_o::op_Implicit(renderers->At(i)))
            renderers->At(i)->set_material(instanceMaterial);
}

void MaterialGroup_o::Restore()
{
    const int32_t count = vo::NullCheck(renderers)->Count();
    for (int32_t i = 0; i < count; ++i)
        if (DorodEngine::Object_o::op_Implicit(renderers->At(i)))
            renderers->At(i)->set_material(sharedMaterial);
}

void MaterialGroup_o::Reset() { Restore(); }

DorodEngine::Color_v MaterialGroup_o::GetColour()
{
    // Without a list the answer is white. Otherwise the first renderer's present material is read,
    // so the result depends on whether the copy or the shared material is on it. The list needs a
    // first entry that is not null; the constructor supplies one, and a list given to
    // set_Renderers has to keep to this.
    if (renderers == nullptr)
        return DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f};
    auto* current = vo::As<Material_o>(vo::NullCheck(renderers->At(0))->get_material());
    return vo::NullCheck(current)->get_color();
}

void MaterialGroup_o::SetColour(float r, float g, float b, float a)
{
    // Repeated on each call, so renderers added since the last one receive the copy too.
    UseInstance();
    if (DorodEngine::Object_o::op_Implicit(instanceMaterial))
        instanceMaterial->set_color(DorodEngine::Color_v{r, g, b, a});
}

void MaterialGroup_o::SetFlash(float r, float g, float b, float a, float amount)
{
    UseInstance();
    if (!DorodEngine::Object_o::op_Implicit(instanceMaterial))
        return;
    instanceMaterial->SetVector(DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashColor")),
                                DorodEngine::Vector4_v{r, g, b, a});
    instanceMaterial->SetFloat(DorodEngine::Shader_o::PropertyToID(VO_LITERAL("_FlashAmount")), amount);
}

void MaterialGroup_o::SetTint(DorodEngine::Color_v color)
{
    UseInstance();
    if (DorodEngine::Object_o::op_Implicit(instanceMaterial))
        instanceMaterial->set_color(color);
}

void MaterialGroup_o::SetGlow(DorodEngine::Color_v color, float amount)
{
    SetFlash(color.r, color.g, color.b, color.a, amount);
}
} // namespace SpaceShooter
