// The native side of a scriptable render pipeline: a managed asset that the
// graphics settings name ("m_CustomRenderPipeline") takes over the rendering
// of a frame's cameras, over a ScriptableRenderContext, and supplies default
// materials. Without an asset every caller keeps its built-in path. Main
// thread.
#pragma once

#include "Runtime/Allocator/PageAllocator.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class Camera;
class CullResults;
class Material;
class RenderTexture;

// What the pipeline renders a camera with when the caller gives one (the
// cubemap faces); null for the frame's cameras.
using ScriptableRenderCallback = void (*)(Camera& camera, void* userData);

// The pipeline's default materials by kind.
enum RenderPipelineMaterialKind
{
    kRenderPipelineDefaultMaterial = 0,
    kRenderPipelineDefaultParticleMaterial = 1,
    kRenderPipelineDefaultLineMaterial = 2,
    kRenderPipelineDefaultTerrainMaterial = 3,
    kRenderPipelineDefaultUIMaterial = 4,
    kRenderPipelineDefaultUIOverdrawMaterial = 5,
    kRenderPipelineDefaultUIETC1SupportedMaterial = 6,
    kRenderPipelineDefault2DMaterial = 7,
    kRenderPipelineMaterialKindCount = 8
};

// True when the scripting manager exists and the graphics settings'
// pipeline asset resolves.
bool IsScriptableRenderPipelineActive();
// The material the pipeline asset's parameterless method of kind returns;
// null for another kind (the settings untouched), without an asset, without
// the method or for a null result.
Material* GetRenderPipelineDefaultMaterial(int kind);

// The record of one pipeline call: what the pipeline takes through it is
// returned when it ends.
class ScriptableRenderContext
{
public:
    ScriptableRenderContext();
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    struct Command
    {
        int32_t kind;
        void* data;
    };

    void SetRenderCallback(ScriptableRenderCallback callback, void* userData)
    {
        m_RenderCallback = callback;
        m_UserData = userData;
    }
    ScriptableRenderCallback GetRenderCallback() const { return m_RenderCallback; }
    void* GetUserData() const { return m_UserData; }
    // A temporary of the pool (width x height, depth bits, colour format)
    // that the context gives back when it ends; null when there is none.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat);
    // Cull results made for the pipeline; the context destroys them.
    CullResults* CreateCullResults();
    CullResults* GetLastCullResults() const
    {
        return m_CullResults.empty() ? nullptr : m_CullResults.back();
    }
    const dynamic_array<Command>& GetCommands() const { return m_Commands; }
    PageAllocator& GetPageAllocator() { return m_Pages; }

    // The context's copy material ("Hidden/BlitCopyWithDepth"), made by the
    // first context that found its shader; null before.
    static Material* GetBlitMaterial();
    // Forgets the material (not destroyed); clean-up and tests.
    static void ClearBlitMaterial();

private:
    PageAllocator m_Pages;
    void* m_FirstPage;
    dynamic_array<Command> m_Commands;
    dynamic_array<RenderTexture*> m_Temporaries;
    ScriptableRenderCallback m_RenderCallback = nullptr;
    void* m_UserData = nullptr;
    dynamic_array<CullResults*> m_CullResults;
};

// Hands cameras (in list order) with callback to the managed pipeline's
// "DoRenderLoop_Internal" over a new context; afterwards every camera's
// intermediate renderers are cleared and the context destroyed. Exceptions
// of the pipeline are logged.
void RenderCamerasWithScriptablePipeline(const dynamic_array<Camera*>& cameras, ScriptableRenderCallback callback,
                                         void* userData);
