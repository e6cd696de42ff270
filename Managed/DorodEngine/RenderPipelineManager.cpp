#include "Managed/DorodEngine/RenderPipelineManager.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
namespace
{
RenderPipelineManager_Statics* RenderPipelineManagerStatics()
{
    return VO_STATICS_OF(RenderPipelineManager_o, RenderPipelineManager_Statics);
}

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

vo::Vo2ZozObject* RenderPipelineManager_get_currentPipeline()
{
    return RenderPipelineManagerStatics()->s_CurrentPipeline;
}

void RenderPipelineManager_set_currentPipeline(vo::Vo2ZozObject* value)
{
    RenderPipelineManagerStatics()->s_CurrentPipeline = value;
}

void RenderPipelineManager_CleanupRenderPipeline()
{
    RenderPipelineManager_Statics* statics = RenderPipelineManagerStatics();
    if (statics->s_CurrentPipelineAsset != nullptr)
        DestroyCreatedInstances(statics->s_CurrentPipelineAsset);
    statics->s_CurrentPipelineAsset = nullptr;
    statics->s_CurrentPipeline = nullptr;
}

void RenderPipelineManager_PrepareRenderPipeline(vo::Vo2ZozObject* pipelineAsset)
{
    RenderPipelineManager_Statics* statics = RenderPipelineManagerStatics();
    if (statics->s_CurrentPipelineAsset != pipelineAsset)
    {
        if (statics->s_CurrentPipelineAsset != nullptr)
            RenderPipelineManager_CleanupRenderPipeline();
        statics->s_CurrentPipelineAsset = pipelineAsset;
    }
    if (statics->s_CurrentPipelineAsset != nullptr &&
        (statics->s_CurrentPipeline == nullptr || IsDisposed(statics->s_CurrentPipeline)))
        statics->s_CurrentPipeline = CreatePipeline(statics->s_CurrentPipelineAsset);
}

void RenderPipelineManager_DoRenderLoop_Internal(vo::Vo2ZozObject* pipe, vo::Array<vo::Vo2ZozObject*>* cameras,
                                                 void* loopPtr)
{
    RenderPipelineManager_PrepareRenderPipeline(pipe);
    vo::Vo2ZozObject* pipeline = RenderPipelineManagerStatics()->s_CurrentPipeline;
    if (pipeline == nullptr)
        return;
    ScriptableRenderContext_v context;
    context.m_Ptr = loopPtr;
    Render(pipeline, context, cameras);
}

#define RENDERPIPELINEMANAGER_METHODS(METHOD)                                                                     \
    METHOD(get_currentPipeline, RenderPipelineManager_get_currentPipeline,                                       \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                        \
    METHOD(set_currentPipeline, RenderPipelineManager_set_currentPipeline,                                       \
           vo::kMethodPrivate | vo::kMethodStatic | vo::kMethodSpecialName)                                       \
    METHOD(CleanupRenderPipeline, RenderPipelineManager_CleanupRenderPipeline, vo::kMethodFamily | vo::kMethodStatic) \
    METHOD(PrepareRenderPipeline, RenderPipelineManager_PrepareRenderPipeline, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(DoRenderLoop_Internal, RenderPipelineManager_DoRenderLoop_Internal, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(RenderPipelineManager_o, RenderPipelineManager_Statics, kCoreModuleAssembly, DORODENGINE_RENDERING_NS,
                "RenderPipelineManager", vo::ObjectParent, vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract,
                DORODENGINE_RENDERPIPELINEMANAGER_FIELDS, RENDERPIPELINEMANAGER_METHODS, nullptr)
} // namespace DorodEngine
