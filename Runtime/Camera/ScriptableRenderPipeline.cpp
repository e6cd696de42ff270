/*
 * Hands the frame's cameras to the managed render pipeline and asks the pipeline asset for its
 * default materials. Both paths resolve the asset from the graphics settings when they run, so no
 * asset pointer is cached here. A render call creates a ScriptableRenderContext on the stack,
 * passes its address to managed code, clears the cameras' intermediate renderers and then destroys
 * the context. The cull results and temporary textures it handed out end with it, while the blit
 * material is shared between contexts.
 */
#include "Runtime/Camera/ScriptableRenderPipeline.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Indexed by kind, so the order of the names must follow the kind values.
const char* const kRenderPipelineMaterialMethods[kRenderPipelineMaterialKindCount] = {
    "GetDefaultMaterial",   "GetDefaultParticleMaterial",   "GetDefaultLineMaterial",
    "GetDefaultTerrainMaterial", "GetDefaultUIMaterial",    "GetDefaultUIOverdrawMaterial",
    "GetDefaultUIETC1SupportedMaterial", "GetDefault2DMaterial"};

constexpr size_t kScriptableRenderContextPageSize = 32 * 1024;

// Created by the first context that finds the shader and kept after that context ends.
Material* s_ContextBlitMaterial = nullptr;

// The pipeline asset, when the graphics settings name one that resolves.
MonoBehaviour* ResolveRenderPipelineAsset()
{
    GraphicsSettings* settings = GetGraphicsSettings();
    return settings != nullptr ? settings->GetCustomRenderPipeline().Get() : nullptr;
}
} // namespace

bool IsScriptableRenderPipelineActive()
{
    return GetMonoManager() != nullptr && ResolveRenderPipelineAsset() != nullptr;
}

// Finds the getter by name on the asset's own script class and invokes it. Null comes back for a
// kind out of range, an asset without a managed instance, a missing method, an exception or a
// result that is not a material, so callers must handle null.
Material* GetRenderPipelineDefaultMaterial(int kind)
{
    if (kind < 0 || kind >= kRenderPipelineMaterialKindCount)
        return nullptr;
    MonoBehaviour* asset = ResolveRenderPipelineAsset();
    if (asset == nullptr || GetMonoManager() == nullptr)
        return nullptr;
    ScriptingObjectPtr instance = asset->GetInstance();
    if (instance == nullptr)
        return nullptr;
    ScriptingMethodPtr method = ScriptingClassFindMethodWithFlags(
        ScriptingObjectGetClass(instance), kRenderPipelineMaterialMethods[kind], 0, kScriptingMethodNoParameters);
    if (method == nullptr)
        return nullptr;
    ScriptingMethodCall call(instance, method);
    call.SetLogContext(int32_t(asset->GetInstanceID()));
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    if (exception != nullptr || result == nullptr)
        return nullptr;
    return dynamic_cast<Material*>(GetCachedPtrFromScriptingWrapper(result));
}

// m_FirstPage is allocated from m_Pages, so m_Pages has to be declared first in the class. If the
// shader is not found, the context is still built with a null blit material, and the next one
// tries again.
ScriptableRenderContext::ScriptableRenderContext()
    : m_Pages("ScriptableRenderContext", kMemTempJobAlloc), m_FirstPage(m_Pages.AllocatePage(kScriptableRenderContextPageSize)),
      m_Commands(kMemDynamicArray), m_Temporaries(kMemTempAlloc), m_CullResults(kMemTempJobAlloc)
{
    m_Commands.reserve(128);
    if (s_ContextBlitMaterial != nullptr)
        return;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopyWithDepth") : nullptr;
    if (shader == nullptr)
    {
        LogString("Unable to use Blit. Shader is not yet initialized!", __FILE__, __LINE__, kLogModeError);
        return;
    }
    s_ContextBlitMaterial = Material::CreateMaterial(shader, 61);
}

// Pointers from CreateCullResults and GetTemporary end here: the first are deleted, the second go
// back to the pool if there still is one.
ScriptableRenderContext::~ScriptableRenderContext()
{
    for (CullResults* results : m_CullResults)
        delete results;
    m_CullResults.clear();
    RenderBufferManager* pool = GetRenderBufferManager();
    for (RenderTexture* texture : m_Temporaries)
        if (pool != nullptr)
            pool->ReleaseTempBuffer(texture);
    m_Temporaries.clear();
}

// Returns null without a pool or when the pool gives none. Null is not recorded, so the destructor
// has no null to release.
RenderTexture* ScriptableRenderContext::GetTemporary(int width, int height, int depthFormat, int colorFormat)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    RenderTextureDescriptor desc;
    desc.width = width;
    desc.height = height;
    desc.depthFormat = depthFormat;
    desc.colorFormat = colorFormat;
    RenderTexture* texture = pool->GetTempBuffer(desc);
    if (texture != nullptr)
        m_Temporaries.push_back(texture);
    return texture;
}

// The context owns the result; deleting it elsewhere would make the destructor delete it twice.
CullResults* ScriptableRenderContext::CreateCullResults()
{
    CullResults* results = new CullResults();
    m_CullResults.push_back(results);
    return results;
}

Material* ScriptableRenderContext::GetBlitMaterial()
{
    return s_ContextBlitMaterial;
}

// Forgets the pointer without destroying the material. Until a new context creates another,
// GetBlitMaterial returns null, even for a context that is already alive.
void ScriptableRenderContext::ClearBlitMaterial()
{
    s_ContextBlitMaterial = nullptr;
}

void RenderCamerasWithScriptablePipeline(const dynamic_array<Camera*>& cameras, ScriptableRenderCallback callback,
                                         void* userData)
{
    {
        ScriptableRenderContext context;
        if (GetMonoManager() != nullptr)
        {
            context.SetRenderCallback(callback, userData);
            const CoreScriptingClasses& classes = GetCoreScriptingClasses();
            if (classes.renderPipelineManagerDoRenderLoopInternal != nullptr && classes.camera != nullptr)
            {
                MonoBehaviour* asset = ResolveRenderPipelineAsset();
                ScriptingArrayPtr array = ScriptingArrayNew(classes.camera, sizeof(ScriptingObjectPtr), cameras.size());
                for (size_t i = 0; i < cameras.size() && array != nullptr; ++i)
                    ScriptingArraySetRef(array, i, GetOrCreateScriptingWrapper(cameras[i]));
                ScriptingMethodCall call(classes.renderPipelineManagerDoRenderLoopInternal);
                call.Arguments().AddObject(asset != nullptr ? asset->GetInstance() : nullptr);
                call.Arguments().AddArray(array);
                // The address is valid just until the enclosing block ends, so managed code must
                // not keep it.
                call.Arguments().AddIntPtr(&context);
                call.SetLogExceptions(true);
                ScriptingExceptionPtr exception = nullptr;
                call.Invoke(&exception);
            }
        }
        // Runs before the context is destroyed, and also when the managed loop was skipped or
        // threw; null cameras are passed over.
        const CameraRenderHooks& hooks = GetCameraRenderHooks();
        if (hooks.clearCameraIntermediateRenderers != nullptr)
            for (Camera* camera : cameras)
                if (camera != nullptr)
                    hooks.clearCameraIntermediateRenderers(*camera);
    }
}
