#include "Managed/DorodEngine/RenderPipelineManager.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
namespace
{
constexpr const char* kNamespace = "DorodEngine.Experimental.Rendering";
constexpr uint16_t kRenderPipelineManagerAbstractMember =
    vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodNewSlot;

[[noreturn]] void RaiseAbstract()
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract interface member"));
}
void IRenderPipelineAsset_DestroyCreatedInstances(vo::Vo2ZozObject*) { RaiseAbstract(); }
vo::Vo2ZozObject* IRenderPipelineAsset_CreatePipeline(vo::Vo2ZozObject*) { RaiseAbstract(); }
bool IRenderPipeline_get_disposed(vo::Vo2ZozObject*) { RaiseAbstract(); }
void IRenderPipeline_Render(vo::Vo2ZozObject*, ScriptableRenderContext_v, vo::Array<vo::Vo2ZozObject*>*)
{
    RaiseAbstract();
}

RenderPipelineManager_Statics* RenderPipelineManagerStatics()
{
    return VO_STATICS_OF(RenderPipelineManager_o, RenderPipelineManager_Statics);
}

void DestroyCreatedInstances(vo::Vo2ZozObject* asset)
{
    static const vo::MethodInfo* s_Method =
        vo::ClassGetMethod(IRenderPipelineAsset_o::vo_Class(), "DestroyCreatedInstances", 0);
    vo::CallVirtual<void()>(asset, s_Method);
}

vo::Vo2ZozObject* CreatePipeline(vo::Vo2ZozObject* asset)
{
    static const vo::MethodInfo* s_Method = vo::ClassGetMethod(IRenderPipelineAsset_o::vo_Class(), "CreatePipeline", 0);
    return vo::CallVirtual<vo::Vo2ZozObject*()>(asset, s_Method);
}

bool IsDisposed(vo::Vo2ZozObject* pipeline)
{
    static const vo::MethodInfo* s_Method = vo::ClassGetMethod(IRenderPipeline_o::vo_Class(), "get_disposed", 0);
    return vo::CallVirtual<bool()>(pipeline, s_Method);
}

void Render(vo::Vo2ZozObject* pipeline, ScriptableRenderContext_v context, vo::Array<vo::Vo2ZozObject*>* cameras)
{
    static const vo::MethodInfo* s_Method = vo::ClassGetMethod(IRenderPipeline_o::vo_Class(), "Render", 2);
    vo::CallVirtual<void(ScriptableRenderContext_v, vo::Array<vo::Vo2ZozObject*>*)>(pipeline, s_Method, context, cameras);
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

#define IRENDERPIPELINEASSET_METHODS(METHOD)                                                        \
    METHOD(DestroyCreatedInstances, IRenderPipelineAsset_DestroyCreatedInstances, kRenderPipelineManagerAbstractMember) \
    METHOD(CreatePipeline, IRenderPipelineAsset_CreatePipeline, kRenderPipelineManagerAbstractMember)
VO_DEFINE_CLASS(IRenderPipelineAsset_o, vo::NoStatics, kCoreModuleAssembly, kNamespace, "IRenderPipelineAsset",
                vo::NoParent, vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract, VO_NO_FIELDS,
                IRENDERPIPELINEASSET_METHODS, nullptr)

#define IRENDERPIPELINE_METHODS(METHOD)                                                             \
    METHOD(get_disposed, IRenderPipeline_get_disposed, kRenderPipelineManagerAbstractMember | vo::kMethodSpecialName)   \
    METHOD(Render, IRenderPipeline_Render, kRenderPipelineManagerAbstractMember)
VO_DEFINE_CLASS(IRenderPipeline_o, vo::NoStatics, kCoreModuleAssembly, kNamespace, "IRenderPipeline", vo::NoParent,
                vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract, VO_NO_FIELDS, IRENDERPIPELINE_METHODS,
                nullptr)

VO_DEFINE_CLASS(ScriptableRenderContext_v, vo::NoStatics, kCoreModuleAssembly, kNamespace, "ScriptableRenderContext",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_SCRIPTABLERENDERCONTEXT_FIELDS,
                VO_NO_METHODS, nullptr)

#define RENDERPIPELINEMANAGER_METHODS(METHOD)                                                                     \
    METHOD(get_currentPipeline, RenderPipelineManager_get_currentPipeline,                                       \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                        \
    METHOD(set_currentPipeline, RenderPipelineManager_set_currentPipeline,                                       \
           vo::kMethodPrivate | vo::kMethodStatic | vo::kMethodSpecialName)                                       \
    METHOD(CleanupRenderPipeline, RenderPipelineManager_CleanupRenderPipeline, vo::kMethodFamily | vo::kMethodStatic) \
    METHOD(PrepareRenderPipeline, RenderPipelineManager_PrepareRenderPipeline, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(DoRenderLoop_Internal, RenderPipelineManager_DoRenderLoop_Internal, vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(RenderPipelineManager_o, RenderPipelineManager_Statics, kCoreModuleAssembly, kNamespace,
                "RenderPipelineManager", vo::ObjectParent, vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract,
                DORODENGINE_RENDERPIPELINEMANAGER_FIELDS, RENDERPIPELINEMANAGER_METHODS, nullptr)
} // namespace DorodEngine
