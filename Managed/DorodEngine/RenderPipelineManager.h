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

// A static class: the macro lists, as the concise form always gives a class
// a constructor.
#define DORODENGINE_RENDERPIPELINEMANAGER_FIELDS(FIELD, STATIC)                 \
    STATIC(vo::Vo2ZozObject*, s_CurrentPipelineAsset, vo::kFieldPrivate)        \
    STATIC(vo::Vo2ZozObject*, s_CurrentPipeline, vo::kFieldPrivate)
struct RenderPipelineManager_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
struct RenderPipelineManager_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_RENDERPIPELINEMANAGER_FIELDS)
};

vo::Vo2ZozObject* RenderPipelineManager_get_currentPipeline();
void RenderPipelineManager_set_currentPipeline(vo::Vo2ZozObject* value);
// The current asset destroys what it created; asset and pipeline are
// forgotten.
void RenderPipelineManager_CleanupRenderPipeline();
// Makes asset current (cleaning up another current one) and creates its
// pipeline when there is none or the one there is disposed.
void RenderPipelineManager_PrepareRenderPipeline(vo::Vo2ZozObject* pipelineAsset);
// Prepares, then renders the cameras through the pipeline, if there is one.
void RenderPipelineManager_DoRenderLoop_Internal(vo::Vo2ZozObject* pipe, vo::Array<vo::Vo2ZozObject*>* cameras,
                                                 void* loopPtr);
} // namespace DorodEngine
