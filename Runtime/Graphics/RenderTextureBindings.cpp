#include "Runtime/Graphics/RenderTextureBindings.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"

namespace
{
// static RenderTexture INTERNAL_CALL_GetTemporary_Internal(ref RenderTextureDescriptor desc)
ScriptingObjectPtr RenderTexture_CUSTOM_INTERNAL_CALL_GetTemporary_Internal(const RenderTextureDescriptor* descriptor)
{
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
    if (pool != nullptr && texture != nullptr)
        pool->ReleaseTempBuffer(texture);
}

// static RenderTexture active { get; }
ScriptingObjectPtr RenderTexture_CUSTOM_get_active()
{
    RenderTexture* texture = RenderTexture::GetActive(0);
    return texture != nullptr ? GetOrCreateScriptingWrapper(texture) : nullptr;
}

const ScriptingInternalCallEntry s_RenderTextureEntries[] = {
    {"DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal",
     reinterpret_cast<const void*>(&RenderTexture_CUSTOM_INTERNAL_CALL_GetTemporary_Internal)},
    {"DorodEngine.RenderTexture::ReleaseTemporary", reinterpret_cast<const void*>(&RenderTexture_CUSTOM_ReleaseTemporary)},
    {"DorodEngine.RenderTexture::get_active", reinterpret_cast<const void*>(&RenderTexture_CUSTOM_get_active)},
};
} // namespace

RenderTexture* GetTemporaryRenderTextureFromScript(const RenderTextureDescriptor& descriptor)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    RenderTextureDescriptor copy = descriptor;
    return pool->GetTempBuffer(copy);
}

void RegisterInternalCalls_RenderTextures()
{
    ScriptingAddInternalCalls(s_RenderTextureEntries, sizeof(s_RenderTextureEntries) / sizeof(s_RenderTextureEntries[0]));
}
