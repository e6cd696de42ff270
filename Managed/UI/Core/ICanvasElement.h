// DorodEngine.UI.ICanvasElement: what the canvas update registry rebuilds,
// with CanvasUpdate, the stage of a rebuild: Prelayout, Layout, PostLayout
// (from the layout queue), PreRender and LatePreRender (from the graphic
// queue). Operations, in this order: Rebuild (stage); transform (the depth
// the layout queue sorts by); LayoutComplete and GraphicUpdateComplete,
// called once an element leaves its queue; IsDestroyed.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
VO_MANAGED_ENUM(CanvasUpdate, int32_t, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    VALUE(Prelayout, 0), VALUE(Layout, 1), VALUE(PostLayout, 2), VALUE(PreRender, 3), VALUE(LatePreRender, 4));

VO_MANAGED_INTERFACE(ICanvasElement, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public, void, Rebuild, (CanvasUpdate_v executing)),
    METHOD(Public | SpecialName, Transform_o*, get_transform, ()),
    METHOD(Public, void, LayoutComplete, ()),
    METHOD(Public, void, GraphicUpdateComplete, ()),
    METHOD(Public, bool, IsDestroyed, ()));

// The element's operations through the interface (a null element raises
// NullReferenceException).
void ICanvasElement_Rebuild(ICanvasElement_o* element, CanvasUpdate stage);
Transform_o* ICanvasElement_transform(ICanvasElement_o* element);
void ICanvasElement_LayoutComplete(ICanvasElement_o* element);
void ICanvasElement_GraphicUpdateComplete(ICanvasElement_o* element);
bool ICanvasElement_IsDestroyed(ICanvasElement_o* element);
} // namespace DorodEngine::UI
