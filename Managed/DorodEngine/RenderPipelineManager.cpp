/*
 * Keeps one render pipeline alive for the current asset and renders through it. Each render loop
 * call first brings the static asset and pipeline up to date, then hands the cameras to the
 * pipeline. Assets and pipelines are plain objects here, reached only through interface calls.
 */
#include "Managed/DorodEngine/RenderPipelineManager.h"

#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
namespace
{
RenderPipelineManager_o::vo_Statics* RenderPipelineManagerStatics()
{
    return RenderPipelineManager_o::vo_GetStatics();
}

// The last argument is the method's position in the interface as the header declares it, here and
// in the three helpers below. Reordering the declarations would make these calls reach the wrong
// method.
void DestroyCreatedInstances(vo::Vo2ZozObject* asset)
{
    vo::CallInterface<void()>(asset, IRenderPipelineAsset_o::vo_Class(), 0);
}

vo::Vo2ZozObject* CreatePipeline(vo::Vo2ZozObject* asset)
{
    return vo::CallInterface<vo::Vo2ZozObject*()>(asset, IRenderPipelineAsset_o::vo_Class(), 1);
}

bool IsDisposed(vo::Vo2ZozObject* pipeline)
{
    return vo::CallInterface<bool()>(pipeline, IRenderPipeline_o::vo_Class(), 0);
}

void Render(vo::Vo2ZozObject* pipeline, ScriptableRenderContext_v context, vo::Array<vo::Vo2ZozObject*>* cameras)
{
    vo::CallInterface<void(ScriptableRenderContext_v, vo::Array<vo::Vo2ZozObject*>*)>(
        pipeline, IRenderPipeline_o::vo_Class(), 1, context, cameras);
}
} // namespace

vo::Vo2ZozObject* RenderPipelineManager_o::get_currentPipeline()
{
    return RenderPipelineManagerStatics()->s_CurrentPipeline;
}

void RenderPipelineManager_o::set_currentPipeline(vo::Vo2ZozObject* value)
{
    RenderPipelineManagerStatics()->s_CurrentPipeline = value;
}

void RenderPipelineManager_o::CleanupRenderPipeline()
{
    RenderPipelineManager_o::vo_Statics* statics = RenderPipelineManagerStatics();
    if (statics->s_CurrentPipelineAsset != nullptr)
        DestroyCreatedInstances(statics->s_CurrentPipelineAsset);
    statics->s_CurrentPipelineAsset = nullptr;
    statics->s_CurrentPipeline = nullptr;
}

void RenderPipelineManager_o::PrepareRenderPipeline(vo::Vo2ZozObject* pipelineAsset)
{
    RenderPipelineManager_o::vo_Statics* statics = RenderPipelineManagerStatics();
    // Assets are compared by identity. Passing null cleans up the current asset and leaves no
    // pipeline.
    if (statics->s_CurrentPipelineAsset != pipelineAsset)
    {
        if (statics->s_CurrentPipelineAsset != nullptr)
            CleanupRenderPipeline();
        statics->s_CurrentPipelineAsset = pipelineAsset;
    }
    // A pipeline disposed from elsewhere is replaced here even though the asset is unchanged.
    if (statics->s_CurrentPipelineAsset != nullptr &&
        (statics->s_CurrentPipeline == nullptr || IsDisposed(statics->s_CurrentPipeline)))
        statics->s_CurrentPipeline = CreatePipeline(statics->s_CurrentPipelineAsset);
}

void RenderPipelineManager_o::DoRenderLoop_Internal(vo::Vo2ZozObject* pipe, vo::Array<vo::Vo2ZozObject*>* cameras,
                                                 void* loopPtr)
{
    PrepareRenderPipeline(pipe);
    // Read only after preparing, which may have replaced the pipeline. It is null without an
    // asset, and then nothing is rendered.
    vo::Vo2ZozObject* pipeline = RenderPipelineManagerStatics()->s_CurrentPipeline;
    if (pipeline == nullptr)
        return;
    ScriptableRenderContext_v context;
    context.m_Ptr = loopPtr;
    Render(pipeline, context, cameras);
}

} // namespace DorodEngine
