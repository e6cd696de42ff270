/*
 * Holds the parts of the dispatcher that do not depend on a template's handler type. The templates
 * in the header hand each handler to ExecuteEvents_InvokeFunction, which calls the kind's
 * delegate. That delegate leads to the Execute overload for the kind's interface, which converts
 * the event data and calls the interface's operation. A managed exception from either step travels
 * back through the delegate and is logged, so the next handler still runs.
 */
#include "Managed/UI/EventSystem/ExecuteEvents.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>

namespace DorodEngine::UI
{
// Marks the class as a generic definition, which ExecuteEvents_NewFunction closes over one handler
// interface per kind, and nests it in ExecuteEvents.
void EventFunction1_Hook(vo::ClassInfo* klass)
{
    klass->isGenericDefinition = true;
    klass->declaringType = ExecuteEvents_o::vo_Class();
}

// Uses the same ListPool instantiation from which the dispatch templates take their handler lists.
vo::Vo2ZozObject* ExecuteEvents_HandlerListPool()
{
    return ListPool<IEventSystemHandler_o*>::Pool();
}

// Only the backing array is replaced, so the list is still empty but can take capacity transforms
// before it has to grow.
TransformList* ExecuteEvents_NewTransformList(int32_t capacity)
{
    TransformList* list = TransformList::New();
    list->_items = vo::Array<Transform_o*>::New(capacity);
    return list;
}

// Each kind's function: the data converted for the kinds that take derived
// data, then the kind's one operation on the handler.
#define DOROD_EXECUTE_EVENTS_KIND(Interface, Operation, Data, property, field)                                   \
    void ExecuteEvents_o::Execute(Interface##_o* handler, BaseEventData_o* eventData)                           \
    {                                                                                                           \
        Data* data = ExecuteEvents_DataAs<Data>(eventData);                                                     \
        vo::CallInterface<void(Data*)>(vo::NullCheck(handler), Interface##_o::vo_Class(), 0, data);             \
    }                                                                                                           \
    EventFunction1_o* ExecuteEvents_o::get_##property() { return vo_GetStatics()->field; }
namespace
{
// The choice is made at compile time. Base data passes through unchecked, null included; pointer
// and axis data are validated, and null or another class raises.
template <class Data> Data* ExecuteEvents_DataAs(BaseEventData_o* eventData)
{
    if constexpr (std::is_same_v<Data, BaseEventData_o>)
        return eventData;
    else
        return ExecuteEvents_ValidateEventData<Data>(eventData);
}
} // namespace
// Each line defines an Execute overload and the getter of the matching static field. The data is
// converted before the handler is checked for null, so bad data is reported first. The operation
// is called by its index 0 in the interface, not by its name.
DOROD_EXECUTE_EVENTS_KIND(IPointerEnterHandler, OnPointerEnter, PointerEventData_o, pointerEnterHandler, s_PointerEnterHandler)
DOROD_EXECUTE_EVENTS_KIND(IPointerExitHandler, OnPointerExit, PointerEventData_o, pointerExitHandler, s_PointerExitHandler)
DOROD_EXECUTE_EVENTS_KIND(IPointerDownHandler, OnPointerDown, PointerEventData_o, pointerDownHandler, s_PointerDownHandler)
DOROD_EXECUTE_EVENTS_KIND(IPointerUpHandler, OnPointerUp, PointerEventData_o, pointerUpHandler, s_PointerUpHandler)
DOROD_EXECUTE_EVENTS_KIND(IPointerClickHandler, OnPointerClick, PointerEventData_o, pointerClickHandler, s_PointerClickHandler)
DOROD_EXECUTE_EVENTS_KIND(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData_o, initializePotentialDragHandler, s_InitializePotentialDragHandler)
DOROD_EXECUTE_EVENTS_KIND(IBeginDragHandler, OnBeginDrag, PointerEventData_o, beginDragHandler, s_BeginDragHandler)
DOROD_EXECUTE_EVENTS_KIND(IDragHandler, OnDrag, PointerEventData_o, dragHandler, s_DragHandler)
DOROD_EXECUTE_EVENTS_KIND(IEndDragHandler, OnEndDrag, PointerEventData_o, endDragHandler, s_EndDragHandler)
DOROD_EXECUTE_EVENTS_KIND(IDropHandler, OnDrop, PointerEventData_o, dropHandler, s_DropHandler)
DOROD_EXECUTE_EVENTS_KIND(IScrollHandler, OnScroll, PointerEventData_o, scrollHandler, s_ScrollHandler)
DOROD_EXECUTE_EVENTS_KIND(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData_o, updateSelectedHandler, s_UpdateSelectedHandler)
DOROD_EXECUTE_EVENTS_KIND(ISelectHandler, OnSelect, BaseEventData_o, selectHandler, s_SelectHandler)
DOROD_EXECUTE_EVENTS_KIND(IDeselectHandler, OnDeselect, BaseEventData_o, deselectHandler, s_DeselectHandler)
DOROD_EXECUTE_EVENTS_KIND(IMoveHandler, OnMove, AxisEventData_o, moveHandler, s_MoveHandler)
DOROD_EXECUTE_EVENTS_KIND(ISubmitHandler, OnSubmit, BaseEventData_o, submitHandler, s_SubmitHandler)
DOROD_EXECUTE_EVENTS_KIND(ICancelHandler, OnCancel, BaseEventData_o, cancelHandler, s_CancelHandler)
#undef DOROD_EXECUTE_EVENTS_KIND

void ExecuteEvents_o::GetEventChain(GameObject_o* root, TransformList* eventChain)
{
    // Cleared before the root is tested, so a null root leaves an empty chain and not the previous
    // one.
    vo::NullCheck(eventChain)->Clear();
    if (DorodEngine::Object_o::op_Equality(root, nullptr))
        return;
    Transform_o* t = root->get_transform();
    // For an object C under B under A, the chain becomes C, B, A.
    while (DorodEngine::Object_o::op_Inequality(t, nullptr))
    {
        eventChain->Add(t);
        t = t->parent();
    }
}

// Also catches the failure of converting the event data, since that happens inside the delegate.
// Only managed exceptions are stopped here.
void ExecuteEvents_InvokeFunction(EventFunction1_o* functor, vo::Vo2ZozObject* handler, BaseEventData_o* eventData)
{
    try
    {
        vo::InvokeDelegate<void(vo::Vo2ZozObject*, BaseEventData_o*)>(functor, handler, eventData);
    }
    catch (const vo::ManagedException& failure)
    {
        Debug_o::LogException(failure.GetException());
    }
}

// Logs and returns, so ExecuteEvents_ExecuteList can go on with the next entry.
void ExecuteEvents_LogConversionFailure(vo::ClassInfo* expected, vo::Vo2ZozObject* entry, vo::Vo2ZozException* failure)
{
    const char* received = entry != nullptr ? vo::ClassGetFullName(entry->klass) : "null";
    const std::string message =
        std::string("Type ") + vo::ClassGetFullName(expected) + " expected, " + received + " received.";
    vo::Vo2ZozException* exception = vo::CreateException(vo::corlib::Exception(), message.c_str());
    // Attached before logging, so that the logged exception carries the cast's own failure.
    exception->innerException = failure;
    Debug_o::LogException(exception);
}

// Reads the class of data, which must therefore not be null; ExecuteEvents_ValidateEventData
// checks that before calling.
void ExecuteEvents_RaiseInvalidEventData(vo::Vo2ZozObject* data, vo::ClassInfo* expected)
{
    const std::string message = std::string("Invalid type: ") + vo::ClassGetFullName(data->klass) +
                                " passed to event expecting " + vo::ClassGetFullName(expected);
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
}
} // namespace DorodEngine::UI
