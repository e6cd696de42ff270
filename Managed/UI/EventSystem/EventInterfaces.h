// The handler kinds of UI events: IEventSystemHandler, empty, and the
// seventeen interfaces extending it with one operation each, in the
// dispatcher's order (ExecuteEvents.h). A component handles a kind by
// implementing its interface.
#pragma once

#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"

namespace DorodEngine::UI
{
// Carries no operation. As the common base it lets code treat a handler of any kind alike without
// knowing which events it takes.
VO_MANAGED_INTERFACE(IEventSystemHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic);
// HandlePointerExitAndEnter sends this to the new target and its ancestors below the common root,
// so a parent can be entered through its child. Event functions receive their data as
// BaseEventData, so kinds with a pointer parameter must be sent a real PointerEventData_o.
VO_MANAGED_INTERFACE(IPointerEnterHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnPointerEnter, (PointerEventData_o* eventData)));
// The common root gets neither exit nor enter: moving between two children of one parent leaves
// the parent entered.
VO_MANAGED_INTERFACE(IPointerExitHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnPointerExit, (PointerEventData_o* eventData)));
VO_MANAGED_INTERFACE(IPointerDownHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnPointerDown, (PointerEventData_o* eventData)));
VO_MANAGED_INTERFACE(IPointerUpHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnPointerUp, (PointerEventData_o* eventData)));
// Separate from down and up, so a component can take clicks without implementing either.
VO_MANAGED_INTERFACE(IPointerClickHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnPointerClick, (PointerEventData_o* eventData)));
VO_MANAGED_INTERFACE(IInitializePotentialDragHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnInitializePotentialDrag, (PointerEventData_o* eventData)));
// Begin, drag and end are independent interfaces; implementing one does not bring in the others.
VO_MANAGED_INTERFACE(IBeginDragHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnBeginDrag, (PointerEventData_o* eventData)));
VO_MANAGED_INTERFACE(IDragHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnDrag, (PointerEventData_o* eventData)));
VO_MANAGED_INTERFACE(IEndDragHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnEndDrag, (PointerEventData_o* eventData)));
VO_MANAGED_INTERFACE(IDropHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnDrop, (PointerEventData_o* eventData)));
VO_MANAGED_INTERFACE(IScrollHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnScroll, (PointerEventData_o* eventData)));
// From here on the data is not tied to a pointer.
VO_MANAGED_INTERFACE(IUpdateSelectedHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnUpdateSelected, (BaseEventData_o* eventData)));
// EventSystem_o::SetSelectedGameObject sends this after storing the new selection, so a handler
// that reads the current selection finds the new object.
VO_MANAGED_INTERFACE(ISelectHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnSelect, (BaseEventData_o* eventData)));
// Sent before the selection is replaced, so the old object is still current. A handler cannot
// select something else from here: the running change refuses it.
VO_MANAGED_INTERFACE(IDeselectHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnDeselect, (BaseEventData_o* eventData)));
// The one kind with AxisEventData, which carries the move direction and vector.
VO_MANAGED_INTERFACE(IMoveHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnMove, (AxisEventData_o* eventData)));
VO_MANAGED_INTERFACE(ISubmitHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnSubmit, (BaseEventData_o* eventData)));
VO_MANAGED_INTERFACE(ICancelHandler, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IEventSystemHandler_o),
    METHOD(Public, void, OnCancel, (BaseEventData_o* eventData)));
} // namespace DorodEngine::UI
