// The natives of the managed Renderer (materials, visibility, sorting), the
// render settings' fog, the quality settings scripts touch, and the shader
// lookup. Value types cross as pointers to their floats.
#include "Runtime/Camera/RendererBindings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/LineRenderer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <cstdint>

namespace
{
// Turns a native null into a managed null, so the getters below can pass on whatever a lookup
// gives them without asking for a wrapper of nothing.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// ---- Renderer

ScriptingBool Renderer_CUSTOM_get_enabled(ScriptingObjectPtr self)
{
    // The receiver can still come back null, so every native here tests it before use. A getter
    // then answers a neutral value, here false, and a setter does nothing.
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    return BoolToScriptingBool(renderer != nullptr && renderer->GetEnabled());
}

void Renderer_CUSTOM_set_enabled(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self))
        renderer->SetEnabled(ScriptingBoolToBool(value));
}

ScriptingObjectPtr Renderer_CUSTOM_get_material(ScriptingObjectPtr self)
{
    // Reads slot 0 through GetMaterialInstance, where get_sharedMaterial reads the slot's own
    // reference with GetMaterial. Keep the two apart when changing either.
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    return renderer != nullptr ? WrapperOf(renderer->GetMaterialInstance(0, false)) : nullptr;
}

ScriptingObjectPtr Renderer_CUSTOM_get_sharedMaterial(ScriptingObjectPtr self)
{
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    // With no slots there is no slot 0 to read, so the count is tested before GetMaterial(0) and
    // the script gets null.
    if (renderer == nullptr || renderer->GetMaterialCount() == 0)
        return nullptr;
    return WrapperOf(renderer->GetMaterial(0).Get());
}

// set_material and set_sharedMaterial alike: one slot when there were at
// most one, the others kept.
void Renderer_CUSTOM_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    if (renderer == nullptr)
        return;
    // Makes sure slot 0 exists before it is written. With 0 slots the count becomes 1 and slot 0
    // is filled; with 3 slots the count stays 3 and only slot 0 changes.
    if (renderer->GetMaterialCount() < 2)
        renderer->SetMaterialCount(1);
    // The slot is given the material's instance ID, not a pointer to the native object.
    renderer->SetMaterial(GetInstanceIDFromScriptingWrapper(material), 0);
}

ScriptingClassPtr MaterialArrayElementClass()
{
    // Falls back to the core object class when Material has no scripting class, so that the
    // material arrays can still be created with a valid element type.
    ScriptingClassPtr klass = GetScriptingClassForNativeType(TypeOf<Material>());
    return klass != nullptr ? klass : GetCoreScriptingClasses().object;
}

ScriptingArrayPtr Renderer_CUSTOM_get_materials(ScriptingObjectPtr self)
{
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    if (renderer == nullptr)
        return nullptr;
    const int count = renderer->GetMaterialCount();
    // The elements are references, so the element size is that of a pointer. Each call builds a
    // new array: replacing an element in it does not touch the renderer's slots until the script
    // hands an array back to set_sharedMaterials.
    ScriptingArrayPtr array = ScriptingArrayNew(MaterialArrayElementClass(), sizeof(void*), size_t(count));
    if (array == nullptr)
        return nullptr;
    // Element i belongs to slot i. A slot without a material leaves a null element instead of
    // being skipped, which keeps the indices of the array and the slots equal.
    for (int i = 0; i < count; ++i)
        ScriptingArraySetRef(array, size_t(i), WrapperOf(renderer->GetMaterialInstance(i, false)));
    return array;
}

ScriptingArrayPtr Renderer_CUSTOM_get_sharedMaterials(ScriptingObjectPtr self)
{
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    if (renderer == nullptr)
        return nullptr;
    // Same steps as get_materials, but each element wraps the material the slot refers to, without
    // going through GetMaterialInstance. The count is read once and sizes both the array and the
    // loop.
    const int count = renderer->GetMaterialCount();
    ScriptingArrayPtr array = ScriptingArrayNew(MaterialArrayElementClass(), sizeof(void*), size_t(count));
    if (array == nullptr)
        return nullptr;
    for (int i = 0; i < count; ++i)
        ScriptingArraySetRef(array, size_t(i), WrapperOf(renderer->GetMaterial(i).Get()));
    return array;
}

void Renderer_CUSTOM_set_sharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    if (renderer == nullptr)
        return;
    if (materials == nullptr)
    {
        // The return after the raise keeps the code from asking for the length of a null array.
        // The renderer's materials stay as they were.
        RaiseNullReferenceException("material array is null");
        return;
    }
    const size_t count = ScriptingArrayLength(materials);
    // The slot count follows the array exactly, and must be set before the loop writes by index. A
    // renderer with 3 slots given 1 element ends with 1 slot; an empty array leaves 0 slots, after
    // which get_sharedMaterial answers null.
    renderer->SetMaterialCount(int(count));
    for (size_t i = 0; i < count; ++i)
        renderer->SetMaterial(GetInstanceIDFromScriptingWrapper(ScriptingArrayGetRef(materials, i)), int(i));
}

ScriptingBool Renderer_CUSTOM_get_isVisible(ScriptingObjectPtr self)
{
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    return BoolToScriptingBool(renderer != nullptr && renderer->IsVisibleInScene());
}

void Renderer_CUSTOM_set_sortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The converted string is a temporary that lives until the end of this statement, so the
    // pointer from c_str() is valid only during the call.
    if (Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self))
        renderer->SetSortingLayerName(ScriptingStringToCppString(name).c_str());
}

int32_t Renderer_CUSTOM_get_sortingLayerID(ScriptingObjectPtr self)
{
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    // A 0 can be the renderer's real layer ID as well as the answer for a null receiver, so it is
    // no sign of failure by itself.
    return renderer != nullptr ? renderer->GetSortingLayerID() : 0;
}

void Renderer_CUSTOM_set_sortingLayerID(ScriptingObjectPtr self, int32_t value)
{
    if (Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self))
        renderer->SetSortingLayerID(value);
}

int32_t Renderer_CUSTOM_get_sortingOrder(ScriptingObjectPtr self)
{
    Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self);
    // Widened to the managed int. As the setter below keeps 16 bits, a value outside that range
    // does not come back as it was set: 70000 has the low bits 4464 (70000 - 65536).
    return renderer != nullptr ? int32_t(renderer->GetSortingOrder()) : 0;
}

// The order keeps its low 16 bits.
void Renderer_CUSTOM_set_sortingOrder(ScriptingObjectPtr self, int32_t value)
{
    if (Renderer* renderer = ScriptingReceiverOrThrow<Renderer>(self))
        renderer->SetSortingOrder(value);
}

// ---- LineRenderer

// The line's settings are shared between renderers until one changes them:
// each setter first takes this renderer's own copy.
LineRenderer* LineRendererSelf(ScriptingObjectPtr self)
{
    // GetWritableParameters is called for its effect and its result is dropped. A new setter
    // should fetch its receiver here too, or it could change settings that other lines share; a
    // getter should not, since reading needs no copy of its own.
    LineRenderer* line = ScriptingReceiverOrThrow<LineRenderer>(self);
    if (line != nullptr)
        line->GetWritableParameters();
    return line;
}

void LineRenderer_CUSTOM_set_startWidth(ScriptingObjectPtr self, float width)
{
    if (LineRenderer* line = LineRendererSelf(self))
        line->SetStartWidth(width);
}

void LineRenderer_CUSTOM_set_endWidth(ScriptingObjectPtr self, float width)
{
    if (LineRenderer* line = LineRendererSelf(self))
        line->SetEndWidth(width);
}

void LineRenderer_CUSTOM_set_positionCount(ScriptingObjectPtr self, int32_t count)
{
    if (LineRenderer* line = LineRendererSelf(self))
        line->SetPositionsCount(count);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int32_t index, const void* position)
{
    // The managed vector arrives as an untyped pointer and is read as a Vector3f, so the caller
    // must point at three consecutive floats.
    if (LineRenderer* line = LineRendererSelf(self))
        line->SetPosition(index, *static_cast<const Vector3f*>(position));
}

void LineRenderer_CUSTOM_set_useWorldSpace(ScriptingObjectPtr self, ScriptingBool value)
{
    if (LineRenderer* line = LineRendererSelf(self))
        line->SetUseWorldSpace(ScriptingBoolToBool(value));
}

// ---- RenderSettings

int32_t RenderSettings_CUSTOM_get_fogMode()
{
    return GetRenderSettingsLighting().fogMode;
}

void RenderSettings_CUSTOM_INTERNAL_get_fogColor(float* color)
{
    // One copy is taken first, so the four components come from the same read. The caller provides
    // room for four floats, filled in the order r, g, b, a; the setter reads them in that order as
    // well.
    const ColorRGBAf value = GetRenderSettingsLighting().fogColor;
    color[0] = value.r;
    color[1] = value.g;
    color[2] = value.b;
    color[3] = value.a;
}

void RenderSettings_CUSTOM_INTERNAL_set_fogColor(const float* color)
{
    // The scene's render settings keep the change and apply it; without
    // them there is nothing to change.
    if (auto set = GetRenderSettingsFogSetters().setFogColor)
        set(ColorRGBAf(color[0], color[1], color[2], color[3]));
}

float RenderSettings_CUSTOM_get_fogDensity()
{
    return GetRenderSettingsLighting().fogDensity;
}

void RenderSettings_CUSTOM_set_fogDensity(float value)
{
    // Reads go straight to the lighting data, but writes go through the setter supplied by the
    // scene's render settings. When no setter is supplied the value is dropped, and get_fogDensity
    // goes on answering what it did before.
    if (auto set = GetRenderSettingsFogSetters().setFogDensity)
        set(value);
}

float RenderSettings_CUSTOM_get_fogStartDistance()
{
    // The start and end distances of the linear fog have getters alone in the table below, so
    // scripts cannot change them through these natives.
    return GetRenderSettingsLighting().linearFogStart;
}

float RenderSettings_CUSTOM_get_fogEndDistance()
{
    return GetRenderSettingsLighting().linearFogEnd;
}

// ---- QualitySettings

void QualitySettings_CUSTOM_set_vSyncCount(int32_t value)
{
    // Without quality settings the new value is dropped, not kept for later; the anti-aliasing
    // getter answers 0 in the same case.
    if (QualitySettings* settings = GetQualitySettings())
        settings->SetVSyncCount(value);
}

int32_t QualitySettings_CUSTOM_get_antiAliasing()
{
    QualitySettings* settings = GetQualitySettings();
    return settings != nullptr ? settings->GetAntiAliasing() : 0;
}

// ---- Shader

ScriptingObjectPtr Shader_CUSTOM_Find(ScriptingStringPtr name)
{
    ScriptMapper* mapper = GetScriptMapper();
    // A missing mapper and a lookup that finds nothing both end as a managed null with no
    // exception raised here, so a script has to test the result.
    return mapper != nullptr ? WrapperOf(mapper->FindShader(ScriptingStringToCppString(name))) : nullptr;
}

ScriptingBool Shader_CUSTOM_get_isSupported(ScriptingObjectPtr self)
{
    Shader* shader = ScriptingReceiverOrThrow<Shader>(self);
    return BoolToScriptingBool(shader != nullptr && shader->IsSupported());
}

// Casting to a plain pointer lets functions of different signatures share one table. The cast also
// hides the signature from the compiler, so parameters and return type must be matched by hand
// with the managed declaration.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Each name is the full class name, two colons and the method, and has to match the managed side
// letter for letter. Renderer's set_material and set_sharedMaterial point to the same function, so
// a change to it affects both properties.
const ScriptingInternalCallEntry s_RendererEntries[] = {
    DOROD_ENTRY("DorodEngine.Renderer::get_enabled", Renderer_CUSTOM_get_enabled),
    DOROD_ENTRY("DorodEngine.Renderer::set_enabled", Renderer_CUSTOM_set_enabled),
    DOROD_ENTRY("DorodEngine.Renderer::get_material", Renderer_CUSTOM_get_material),
    DOROD_ENTRY("DorodEngine.Renderer::set_material", Renderer_CUSTOM_set_sharedMaterial),
    DOROD_ENTRY("DorodEngine.Renderer::get_sharedMaterial", Renderer_CUSTOM_get_sharedMaterial),
    DOROD_ENTRY("DorodEngine.Renderer::set_sharedMaterial", Renderer_CUSTOM_set_sharedMaterial),
    DOROD_ENTRY("DorodEngine.Renderer::get_materials", Renderer_CUSTOM_get_materials),
    DOROD_ENTRY("DorodEngine.Renderer::get_sharedMaterials", Renderer_CUSTOM_get_sharedMaterials),
    DOROD_ENTRY("DorodEngine.Renderer::set_sharedMaterials", Renderer_CUSTOM_set_sharedMaterials),
    DOROD_ENTRY("DorodEngine.Renderer::get_isVisible", Renderer_CUSTOM_get_isVisible),
    DOROD_ENTRY("DorodEngine.Renderer::set_sortingLayerName", Renderer_CUSTOM_set_sortingLayerName),
    DOROD_ENTRY("DorodEngine.Renderer::get_sortingLayerID", Renderer_CUSTOM_get_sortingLayerID),
    DOROD_ENTRY("DorodEngine.Renderer::set_sortingLayerID", Renderer_CUSTOM_set_sortingLayerID),
    DOROD_ENTRY("DorodEngine.Renderer::get_sortingOrder", Renderer_CUSTOM_get_sortingOrder),
    DOROD_ENTRY("DorodEngine.Renderer::set_sortingOrder", Renderer_CUSTOM_set_sortingOrder),
    DOROD_ENTRY("DorodEngine.LineRenderer::set_startWidth", LineRenderer_CUSTOM_set_startWidth),
    DOROD_ENTRY("DorodEngine.LineRenderer::set_endWidth", LineRenderer_CUSTOM_set_endWidth),
    DOROD_ENTRY("DorodEngine.LineRenderer::set_positionCount", LineRenderer_CUSTOM_set_positionCount),
    DOROD_ENTRY("DorodEngine.LineRenderer::INTERNAL_CALL_SetPosition", LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition),
    DOROD_ENTRY("DorodEngine.LineRenderer::set_useWorldSpace", LineRenderer_CUSTOM_set_useWorldSpace),
    DOROD_ENTRY("DorodEngine.RenderSettings::get_fogMode", RenderSettings_CUSTOM_get_fogMode),
    DOROD_ENTRY("DorodEngine.RenderSettings::INTERNAL_get_fogColor", RenderSettings_CUSTOM_INTERNAL_get_fogColor),
    DOROD_ENTRY("DorodEngine.RenderSettings::INTERNAL_set_fogColor", RenderSettings_CUSTOM_INTERNAL_set_fogColor),
    DOROD_ENTRY("DorodEngine.RenderSettings::get_fogDensity", RenderSettings_CUSTOM_get_fogDensity),
    DOROD_ENTRY("DorodEngine.RenderSettings::set_fogDensity", RenderSettings_CUSTOM_set_fogDensity),
    DOROD_ENTRY("DorodEngine.RenderSettings::get_fogStartDistance", RenderSettings_CUSTOM_get_fogStartDistance),
    DOROD_ENTRY("DorodEngine.RenderSettings::get_fogEndDistance", RenderSettings_CUSTOM_get_fogEndDistance),
    DOROD_ENTRY("DorodEngine.QualitySettings::set_vSyncCount", QualitySettings_CUSTOM_set_vSyncCount),
    DOROD_ENTRY("DorodEngine.QualitySettings::get_antiAliasing", QualitySettings_CUSTOM_get_antiAliasing),
    DOROD_ENTRY("DorodEngine.Shader::Find", Shader_CUSTOM_Find),
    DOROD_ENTRY("DorodEngine.Shader::get_isSupported", Shader_CUSTOM_get_isSupported),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_Renderers()
{
    // The entry count comes from the array's size, so a new row is registered without any change
    // here.
    ScriptingAddInternalCalls(s_RendererEntries, sizeof(s_RendererEntries) / sizeof(s_RendererEntries[0]));
}
