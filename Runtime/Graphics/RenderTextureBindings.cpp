/*
 * Serves the script-side calls on render textures: a constant table pairs managed method names
 * with native functions, and RegisterInternalCalls_RenderTextures hands that table to the script
 * runtime, which must happen before a script makes one of these calls. The functions turn a script
 * wrapper into its RenderTexture, forward the call and convert the result back. Instance methods
 * mostly go through the throwing receiver lookup, while the static calls and the two render buffer
 * getters use a quiet cast that accepts null. Temporary textures are borrowed from the render
 * buffer pool and go back to it; a texture the script constructs is tied to the wrapper the script
 * passes in.
 */
#include "Runtime/Graphics/RenderTextureBindings.h"

#include "Runtime/Graphics/RenderTargetBinding.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptCreatedObjects.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

namespace
{
// static RenderTexture INTERNAL_CALL_GetTemporary_Internal(ref RenderTextureDescriptor desc)
ScriptingObjectPtr RenderTexture_CUSTOM_INTERNAL_CALL_GetTemporary_Internal(const RenderTextureDescriptor* descriptor)
{
    // The script passes its struct by ref, so it arrives here as a pointer. A null pointer, a
    // missing pool and a pool that yields no texture all reach the script as null.
    if (descriptor == nullptr)
        return nullptr;
    RenderTexture* texture = GetTemporaryRenderTextureFromScript(*descriptor);
    return texture != nullptr ? GetOrCreateScriptingWrapper(texture) : nullptr;
}

// static void ReleaseTemporary(RenderTexture temp)
void RenderTexture_CUSTOM_ReleaseTemporary(ScriptingObjectPtr temp)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* texture = ObjectCast<RenderTexture>(GetCachedPtrFromScriptingWrapper(temp));
    // Null is tolerated here without an exception, unlike in the instance methods: releasing a
    // null wrapper, or releasing when there is no pool, does nothing.
    if (pool != nullptr && texture != nullptr)
        pool->ReleaseTempBuffer(texture);
}

// static RenderTexture active { get; }
ScriptingObjectPtr RenderTexture_CUSTOM_get_active()
{
    // Index 0 is the first colour target. A depth-only target is found through its depth surface,
    // and the back buffer gives null, which is also the value that set_active takes to select it.
    RenderTexture* texture = RenderTexture::GetActive(0);
    return texture != nullptr ? GetOrCreateScriptingWrapper(texture) : nullptr;
}

// static RenderTexture active { set; }: binds the texture (null: the
// back buffer) as the target.
void RenderTexture_CUSTOM_set_active(ScriptingObjectPtr value)
{
    RenderTexture* texture = ObjectCast<RenderTexture>(GetCachedPtrFromScriptingWrapper(value));
    // Binds mip level 0 with no cube face (-1). With flags 0 the viewport is not kept and the old
    // colour and depth contents are not marked as unneeded. This four-argument overload goes
    // through the installed activator, so no target changes until one is installed.
    RenderTexture::SetActive(texture, 0, -1, 0u);
}

// static void Internal_CreateRenderTexture(RenderTexture rt): rt becomes the
// new texture's wrapper.
void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObjectPtr rt)
{
    CreateRenderTextureFromScript(rt);
}

int32_t RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr mono)
{
    // The lookup can still hand back null after reporting the bad receiver, so the result is
    // tested before use, here and in the functions below that share this pattern.
    RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono);
    return self != nullptr ? self->GetWidth() : 0;
}

void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObjectPtr mono, int32_t width)
{
    // The setter refuses, with a log message, while the texture has surfaces. A script has to
    // release the texture before it can resize it; the same holds for height, sRGB, depth, format
    // and antialiasing below.
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->SetWidth(width);
}

int32_t RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr mono)
{
    RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono);
    return self != nullptr ? self->GetHeight() : 0;
}

void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObjectPtr mono, int32_t height)
{
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->SetHeight(height);
}

void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObjectPtr mono, ScriptingBool sRGB)
{
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->SetSRGBReadWrite(ScriptingBoolToBool(sRGB));
}

void RenderTexture_CUSTOM_set_depth(ScriptingObjectPtr mono, int32_t depthBits)
{
    // Scripts give depth in bits but the description stores a format index, so the value is
    // converted first. The conversion loses detail: 24 and 32 bits both become format 2.
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->SetDepthFormat(DepthFormatFromBits(depthBits));
}

int32_t RenderTexture_CUSTOM_get_format(ScriptingObjectPtr mono)
{
    RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono);
    // The fallback 0 is also a real format, the default one, so it cannot be read as a sign of
    // failure.
    return self != nullptr ? self->GetColorFormat() : 0;
}

void RenderTexture_CUSTOM_set_format(ScriptingObjectPtr mono, int32_t format)
{
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->SetColorFormat(format);
}

void RenderTexture_CUSTOM_set_antiAliasing(ScriptingObjectPtr mono, int32_t samples)
{
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->SetAntiAliasing(samples);
}

ScriptingBool RenderTexture_CUSTOM_INTERNAL_CALL_Create(ScriptingObjectPtr mono)
{
    // True when the surfaces exist afterwards, made now or before.
    RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono);
    if (self == nullptr)
        return BoolToScriptingBool(false);
    // Create may adjust the description to what the device can do, and it keeps those changes even
    // when it fails. Values read back afterwards can therefore differ from the ones the script
    // set.
    self->Create();
    return BoolToScriptingBool(self->IsCreated());
}

void RenderTexture_CUSTOM_INTERNAL_CALL_Release(ScriptingObjectPtr mono)
{
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->Release();
}

ScriptingBool RenderTexture_CUSTOM_INTERNAL_CALL_IsCreated(ScriptingObjectPtr mono)
{
    RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono);
    // Either a colour or a depth surface is enough to count as created, so a depth-only texture
    // answers true.
    return BoolToScriptingBool(self != nullptr && self->IsCreated());
}

void RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents(ScriptingObjectPtr mono)
{
    // The overload without arguments discards both the colour and the depth contents.
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->DiscardContents();
}

void RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected(ScriptingObjectPtr mono)
{
    if (RenderTexture* self = ScriptingReceiverOrThrow<RenderTexture>(mono))
        self->MarkRestoreExpected();
}

// The render buffers never raise: a null or destroyed texture answers the
// empty buffer.
void RenderTexture_CUSTOM_GetColorBuffer(ScriptingObjectPtr mono, RenderBuffer* result)
{
    if (result == nullptr)
        return;
    // The quiet cast is what keeps this getter from raising. The result pairs the texture's
    // instance ID with the surface pointer held at this moment, so a buffer fetched before Release
    // or a new Create does not follow the texture to its new surfaces.
    RenderTexture* self = ObjectCast<RenderTexture>(GetCachedPtrFromScriptingWrapper(mono));
    *result = self != nullptr ? RenderBuffer{self->GetInstanceID(), self->GetColorSurfaceHandle().object}
                              : RenderBuffer{kInstanceIDNone, nullptr};
}

void RenderTexture_CUSTOM_GetDepthBuffer(ScriptingObjectPtr mono, RenderBuffer* result)
{
    if (result == nullptr)
        return;
    RenderTexture* self = ObjectCast<RenderTexture>(GetCachedPtrFromScriptingWrapper(mono));
    *result = self != nullptr ? RenderBuffer{self->GetInstanceID(), self->GetDepthSurfaceHandle().object}
                              : RenderBuffer{kInstanceIDNone, nullptr};
}

// static ColorSpace QualitySettings.activeColorSpace { get; }: 0 gamma, 1
// linear (read as gamma before the player settings exist).
int32_t QualitySettings_CUSTOM_get_activeColorSpace()
{
    // Collapses the answer to two values: anything other than linear is reported as gamma.
    return GetActiveColorSpace() == kLinearColorSpace ? kLinearColorSpace : kGammaColorSpace;
}

// The casts erase the function types, so the compiler cannot check a function against its managed
// declaration. Names, parameter order and parameter types must be kept in step by hand on both
// sides.
const ScriptingInternalCallEntry s_RenderTextureEntries[] = {
    {"DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal",
     reinterpret_cast<const void*>(&RenderTexture_CUSTOM_INTERNAL_CALL_GetTemporary_Internal)},
    {"DorodEngine.RenderTexture::ReleaseTemporary", reinterpret_cast<const void*>(&RenderTexture_CUSTOM_ReleaseTemporary)},
    {"DorodEngine.RenderTexture::get_active", reinterpret_cast<const void*>(&RenderTexture_CUSTOM_get_active)},
#define RENDERTEXTURE_ROW(name, function) {name, reinterpret_cast<const void*>(&function)}
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::set_active", RenderTexture_CUSTOM_set_active),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::Internal_CreateRenderTexture",
                      RenderTexture_CUSTOM_Internal_CreateRenderTexture),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::Internal_GetWidth", RenderTexture_CUSTOM_Internal_GetWidth),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::Internal_SetWidth", RenderTexture_CUSTOM_Internal_SetWidth),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::Internal_GetHeight", RenderTexture_CUSTOM_Internal_GetHeight),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::Internal_SetHeight", RenderTexture_CUSTOM_Internal_SetHeight),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::Internal_SetSRGBReadWrite",
                      RenderTexture_CUSTOM_Internal_SetSRGBReadWrite),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::set_depth", RenderTexture_CUSTOM_set_depth),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::get_format", RenderTexture_CUSTOM_get_format),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::set_format", RenderTexture_CUSTOM_set_format),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::set_antiAliasing", RenderTexture_CUSTOM_set_antiAliasing),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::INTERNAL_CALL_Create", RenderTexture_CUSTOM_INTERNAL_CALL_Create),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::INTERNAL_CALL_Release", RenderTexture_CUSTOM_INTERNAL_CALL_Release),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::INTERNAL_CALL_IsCreated",
                      RenderTexture_CUSTOM_INTERNAL_CALL_IsCreated),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::INTERNAL_CALL_DiscardContents",
                      RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected",
                      RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::GetColorBuffer", RenderTexture_CUSTOM_GetColorBuffer),
    RENDERTEXTURE_ROW("DorodEngine.RenderTexture::GetDepthBuffer", RenderTexture_CUSTOM_GetDepthBuffer),
    RENDERTEXTURE_ROW("DorodEngine.QualitySettings::get_activeColorSpace", QualitySettings_CUSTOM_get_activeColorSpace),
#undef RENDERTEXTURE_ROW
};
} // namespace

RenderTexture* GetTemporaryRenderTextureFromScript(const RenderTextureDescriptor& descriptor)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    // The pool works on a local copy, so nothing it does to its argument can reach the descriptor
    // owned by the script.
    RenderTextureDescriptor copy = descriptor;
    return pool->GetTempBuffer(copy);
}

RenderTexture* CreateRenderTextureFromScript(ScriptingObjectPtr wrapper)
{
    return CreateEngineObjectFromScript<RenderTexture>(wrapper, [](RenderTexture& made) {
        // SetCreationFlags replaces the whole word, so the new bit is merged with the current
        // flags. From the default 0x82 the result is 0xA2, which keeps automatic mips and the flip
        // bit.
        made.SetCreationFlags(made.GetCreationFlags() | kRTFlagCreatedByScript);
        return true;
    });
}

int DepthFormatFromBits(int depthBits)
{
    // Maps bits to a format index: zero or negative gives 0 (no depth), 1 to 16 gives 1, and
    // anything above gives 2. For example, 16 gives 1 while 17 and 24 give 2.
    if (depthBits < 1)
        return 0;
    return depthBits <= 16 ? 1 : 2;
}

void RegisterInternalCalls_RenderTextures()
{
    // The count is computed from the array itself, so a row added to the table is registered
    // without another change here.
    ScriptingAddInternalCalls(s_RenderTextureEntries, sizeof(s_RenderTextureEntries) / sizeof(s_RenderTextureEntries[0]));
}
