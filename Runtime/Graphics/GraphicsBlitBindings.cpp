/*
 * Carries the managed blit calls over to the engine's image filters. A registration function hands
 * a table of managed names and native functions to the scripting layer. Each native turns its
 * script wrappers into engine objects, checks the arguments it can't do without, fills in
 * defaults, and then starts the blit on the default pass context. The natives keep no state
 * between calls. A missing material or offsets array raises an ArgumentException and ends the call
 * before anything is drawn.
 */
#include "Runtime/Graphics/GraphicsBlitBindings.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Math/Vector2f.h"

namespace
{
// The engine object behind a wrapper when it is of type T; null otherwise.
template <class T> T* GraphicsBlitObjectOf(ScriptingObjectPtr wrapper)
{
    // A wrapper of another type gives the same null as a missing one, so callers can't tell the
    // two apart.
    Object* object = wrapper != nullptr ? GetCachedPtrFromScriptingWrapper(wrapper) : nullptr;
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// Picks the slice argument from the source: -1 for a 2D array texture, 0 for any other texture and
// for a null source.
int GraphicsBlitDepthSlice(const Texture* source)
{
    return source != nullptr && source->GetDimension() == kTexDim2DArray ? -1 : 0;
}

void Graphics_CUSTOM_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    ImageFilters::Blit(GetDefaultPassContext(), GraphicsBlitObjectOf<Texture>(source),
                       GraphicsBlitObjectOf<RenderTexture>(destination), 0, scale, offset, false);
}

void Graphics_CUSTOM_INTERNAL_CALL_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination,
                                                         ScriptingObjectPtr materialObject, int32_t pass,
                                                         ScriptingBool setRenderTarget, const Vector2f* scale,
                                                         const Vector2f* offset)
{
    Material* material = GraphicsBlitObjectOf<Material>(materialObject);
    if (material == nullptr)
    {
        RaiseSystemException("ArgumentException", "material is null");
        return;
    }
    Texture* texture = GraphicsBlitObjectOf<Texture>(source);
    // A null scale becomes (1, 1) and a null offset (0, 0), the same values the plain blit passes.
    const float scaleValue[2] = {scale != nullptr ? scale->x : 1.0f, scale != nullptr ? scale->y : 1.0f};
    const float offsetValue[2] = {offset != nullptr ? offset->x : 0.0f, offset != nullptr ? offset->y : 0.0f};
    BlitWithMaterial(GetDefaultPassContext(), texture, GraphicsBlitObjectOf<RenderTexture>(destination),
                     GraphicsBlitDepthSlice(texture), material, pass,
                     ScriptingBoolToBool(setRenderTarget) ? uint32_t(kBlitBindDestination) : 0u, -1, scaleValue, offsetValue);
}

void Graphics_CUSTOM_Internal_BlitMultiTap(ScriptingObjectPtr source, ScriptingObjectPtr destination,
                                           ScriptingObjectPtr materialObject, ScriptingArrayPtr offsets)
{
    Material* material = GraphicsBlitObjectOf<Material>(materialObject);
    if (material == nullptr)
    {
        RaiseSystemException("ArgumentException", "material is null");
        return;
    }
    if (offsets == nullptr)
    {
        RaiseSystemException("ArgumentException", "offsets is null");
        return;
    }
    size_t length = 0;
    const Vector2f* taps = ScriptingArrayDataOrThrow<Vector2f>(offsets, &length);
    // A null pointer with a non-zero length ends the call here. With length 0 the call goes on and
    // passes a tap count of 0.
    if (taps == nullptr && length != 0)
        return;
    Texture* texture = GraphicsBlitObjectOf<Texture>(source);
    // At most eight taps are passed: an array of 12 offsets gives a count of 8, and its last four
    // are ignored.
    ImageFilters::BlitMultiTap(GetDefaultPassContext(), texture, GraphicsBlitObjectOf<RenderTexture>(destination),
                               GraphicsBlitDepthSlice(texture), material, int(length > 8 ? 8 : length), taps, -1);
}

// The casts erase the signatures, so the compiler can't check them: each function's parameters
// must match what the managed side passes under that name.
const ScriptingInternalCallEntry s_GraphicsBlitEntries[] = {
    {"DorodEngine.Graphics::Blit",
     reinterpret_cast<const void*>(&Graphics_CUSTOM_Blit)},
    {"DorodEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial",
     reinterpret_cast<const void*>(&Graphics_CUSTOM_INTERNAL_CALL_Internal_BlitMaterial)},
    {"DorodEngine.Graphics::Internal_BlitMultiTap",
     reinterpret_cast<const void*>(&Graphics_CUSTOM_Internal_BlitMultiTap)},
};
} // namespace

void RegisterInternalCalls_GraphicsBlit()
{
    // The count follows from the array's size, so a new table row is registered without further
    // change here.
    ScriptingAddInternalCalls(s_GraphicsBlitEntries, sizeof(s_GraphicsBlitEntries) / sizeof(s_GraphicsBlitEntries[0]));
}
