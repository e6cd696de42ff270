/*
 * Keeps the will-render event as one combined delegate in the class's static storage. Subscribing
 * and unsubscribing swap that field, and sending invokes whatever it holds. The remaining calls
 * forward to natives.
 */
#include "Managed/UI/UIModule/Canvas.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
// The C++ class carries the prefix Canvas_; managed metadata gets the bare name and Canvas as the
// enclosing type.
void Canvas_WillRenderCanvases_Hook(vo::ClassInfo* klass)
{
    klass->name = "WillRenderCanvases";
    klass->declaringType = Canvas_o::vo_Class();
}

void Canvas_o::Constructor() {}

Rect_v Canvas_o::get_pixelRect()
{
    typedef void (*Native)(vo::Vo2ZozObject*, void*);
    return InternalCallWithResult<Rect_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Canvas::INTERNAL_get_pixelRect(DorodEngine.Rect&)"), this);
}

void Canvas_o::add_willRenderCanvases(Canvas_WillRenderCanvases_o* value)
{
    AtomicCombineDelegate(&vo_GetStatics()->willRenderCanvases, value);
}

void Canvas_o::remove_willRenderCanvases(Canvas_WillRenderCanvases_o* value)
{
    AtomicRemoveDelegate(&vo_GetStatics()->willRenderCanvases, value);
}

void Canvas_o::SendWillRenderCanvases()
{
    // Read once into a local, so a change to the event after the test cannot turn the pointer null
    // before the call.
    if (Canvas_WillRenderCanvases_o* handlers = vo_GetStatics()->willRenderCanvases)
        handlers->Invoke();
}

void Canvas_o::ForceUpdateCanvases()
{
    SendWillRenderCanvases();
}

Canvas_WillRenderCanvases_o* Canvas_GetWillRenderCanvases()
{
    return Canvas_o::vo_GetStatics()->willRenderCanvases;
}
} // namespace DorodEngine
