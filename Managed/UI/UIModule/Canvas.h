// DorodEngine.Canvas: the managed face of the canvas module's canvases. Its
// properties forward to the "DorodEngine.Canvas::..." natives. Managed logic:
// the static willRenderCanvases event, changed by compare-and-swap, and its
// entry point SendWillRenderCanvases, which the canvas module looks up by
// name and calls before it draws canvases (once per frame and again when a
// camera begins to render); ForceUpdateCanvases sends it at once.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine
{
VO_MANAGED_ENUM(RenderMode, int32_t, kUIModuleAssembly, "DorodEngine", vo::kClassPublic,
    VALUE(ScreenSpaceOverlay, 0), VALUE(ScreenSpaceCamera, 1), VALUE(WorldSpace, 2));

struct Canvas_o;
void Canvas_WillRenderCanvases_Hook(vo::ClassInfo* klass);
// Canvas/WillRenderCanvases: void ().
VO_MANAGED_DELEGATE(Canvas_WillRenderCanvases, kUIModuleAssembly, "", vo::kClassNestedPublic, void(),
                    Canvas_WillRenderCanvases_Hook);

VO_MANAGED_CLASS(Canvas, Behaviour_o, kUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // The event's handlers, null while nobody subscribed.
    STATIC_FIELD(Private, Canvas_WillRenderCanvases_o*, willRenderCanvases),
    CTOR(Public, ()),
    EXTERN_PROPERTY(Public, RenderMode_v, renderMode, get("DorodEngine.Canvas::get_renderMode()")),
    EXTERN_PROPERTY(Public, bool, isRootCanvas, get("DorodEngine.Canvas::get_isRootCanvas()")),
    EXTERN_PROPERTY(Public, Camera_o*, worldCamera, get("DorodEngine.Canvas::get_worldCamera()")),
    PROPERTY(Public, Rect_v, pixelRect, get),
    EXTERN_PROPERTY(Public, float, scaleFactor, get("DorodEngine.Canvas::get_scaleFactor()"),
                    set("DorodEngine.Canvas::set_scaleFactor(System.Single)")),
    EXTERN_PROPERTY(Public, float, referencePixelsPerUnit, get("DorodEngine.Canvas::get_referencePixelsPerUnit()"),
                    set("DorodEngine.Canvas::set_referencePixelsPerUnit(System.Single)")),
    EXTERN_PROPERTY(Public, bool, pixelPerfect, get("DorodEngine.Canvas::get_pixelPerfect()")),
    EXTERN_PROPERTY(Public, int32_t, renderOrder, get("DorodEngine.Canvas::get_renderOrder()")),
    EXTERN_PROPERTY(Public, bool, overrideSorting, get("DorodEngine.Canvas::get_overrideSorting()"),
                    set("DorodEngine.Canvas::set_overrideSorting(System.Boolean)")),
    EXTERN_PROPERTY(Public, int32_t, sortingOrder, get("DorodEngine.Canvas::get_sortingOrder()"),
                    set("DorodEngine.Canvas::set_sortingOrder(System.Int32)")),
    EXTERN_PROPERTY(Public, int32_t, targetDisplay, get("DorodEngine.Canvas::get_targetDisplay()")),
    EXTERN_PROPERTY(Public, int32_t, sortingLayerID, get("DorodEngine.Canvas::get_sortingLayerID()"),
                    set("DorodEngine.Canvas::set_sortingLayerID(System.Int32)")),
    EXTERN_PROPERTY(Public, Canvas_o*, rootCanvas, get("DorodEngine.Canvas::get_rootCanvas()")),
    STATIC_EXTERN(Public, Material_o*, GetDefaultCanvasMaterial, (), "DorodEngine.Canvas::GetDefaultCanvasMaterial()"),
    STATIC_EXTERN(Public, Material_o*, GetETC1SupportedCanvasMaterial, (),
                  "DorodEngine.Canvas::GetETC1SupportedCanvasMaterial()"),
    STATIC_METHOD(Public | SpecialName, void, add_willRenderCanvases, (Canvas_WillRenderCanvases_o * value)),
    STATIC_METHOD(Public | SpecialName, void, remove_willRenderCanvases, (Canvas_WillRenderCanvases_o * value)),
    // Every subscribed handler in subscription order; nothing without one.
    STATIC_METHOD(Public, void, SendWillRenderCanvases, ()),
    STATIC_METHOD(Public, void, ForceUpdateCanvases, ()));

// The event's current handlers (null when none).
Canvas_WillRenderCanvases_o* Canvas_GetWillRenderCanvases();
} // namespace DorodEngine
