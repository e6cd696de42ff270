// DorodEngine.Experimental.Rendering.RenderPipelineManager: the hooks through
// which the engine drives a scriptable render pipeline. The current asset
// (an IRenderPipelineAsset: DestroyCreatedInstances, CreatePipeline) makes
// the current pipeline (an IRenderPipeline: get_disposed, Render), which
// renders each frame's cameras over a ScriptableRenderContext.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
#define DORODENGINE_RENDERING_NS "DorodEngine.Experimental.Rendering"

// The value the pipeline renders through: the engine's context pointer.
VO_MANAGED_STRUCT(ScriptableRenderContext, kCoreModuleAssembly, DORODENGINE_RENDERING_NS,
                  vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, void*, m_Ptr));

VO_MANAGED_INTERFACE(IRenderPipeline, kCoreModuleAssembly, DORODENGINE_RENDERING_NS, vo::kClassPublic,
    METHOD(SpecialName, bool, get_disposed, ()),
    METHOD(Public, void, Render, (ScriptableRenderContext_v context, vo::Array<vo::Vo2ZozObject*>* cameras)));
VO_MANAGED_INTERFACE(IRenderPipelineAsset, kCoreModuleAssembly, DORODENGINE_RENDERING_NS, vo::kClassPublic,
    METHOD(Public, void, DestroyCreatedInstances, ()),
    METHOD(Public, vo::Vo2ZozObject*, CreatePipeline, ()));

// CleanupRenderPipeline: the current asset destroys what it created; asset
// and pipeline are forgotten. PrepareRenderPipeline: makes asset current
// (cleaning up another current one) and creates its pipeline when there is
// none or the one there is disposed. DoRenderLoop_Internal: prepares, then
// renders the cameras through the pipeline, if there is one.
VO_MANAGED_CLASS(RenderPipelineManager, vo::Object_o, kCoreModuleAssembly, DORODENGINE_RENDERING_NS,
    vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract, NO_CTOR(),
    STATIC_FIELD(Private, vo::Vo2ZozObject*, s_CurrentPipelineAsset),
    STATIC_FIELD(Private, vo::Vo2ZozObject*, s_CurrentPipeline),
    STATIC_PROPERTY(Public, vo::Vo2ZozObject*, currentPipeline, get),
    STATIC_METHOD(Private | SpecialName, void, set_currentPipeline, (vo::Vo2ZozObject* value)),
    STATIC_METHOD(Protected, void, CleanupRenderPipeline, ()),
    STATIC_METHOD(Private, void, PrepareRenderPipeline, (vo::Vo2ZozObject* pipelineAsset)),
    STATIC_METHOD(Private, void, DoRenderLoop_Internal,
                  (vo::Vo2ZozObject* pipe, vo::Array<vo::Vo2ZozObject*>* cameras, void* loopPtr)));
} // namespace DorodEngine
