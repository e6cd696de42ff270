// DorodEngine.UI.EventTrigger: a component that handles every kind of UI
// event and turns each into calls of the callbacks its entries configure:
// every entry of the event's kind whose callback is set is invoked with the
// event data, in list order. The number of entries is read once per event:
// entries a callback appends wait for the next event, and a callback that
// shortens the list ends the walk with ArgumentOutOfRangeException at the
// first index past the new end (which the dispatcher logs).
//
// triggers: the entry list, made empty on first read; stored in scene data
// as m_Delegates (formerly "delegates"). delegates: obsolete ("Please use
// triggers instead (DorodUpgradable) -> triggers"), never read or written.
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/EventTriggerType.h"

namespace DorodEngine::UI
{
struct EventTrigger_o;

// EventTrigger/TriggerEvent: an engine event with one BaseEventData
// argument (DorodEvent<BaseEventData>) and persistent listeners.
void EventTrigger_TriggerEvent_Hook(vo::ClassInfo* klass);
VO_MANAGED_CLASS(EventTrigger_TriggerEvent, DorodEvent1_o, kUIAssembly, "",
                 vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(EventTrigger_o, "TriggerEvent"),
    HOOK(EventTrigger_TriggerEvent_Hook));

EventTrigger_TriggerEvent_o* EventTrigger_NewTriggerEvent();

// EventTrigger/Entry: one kind and its callbacks (kind 4, pointer click, and
// an empty callback list by default).
VO_MANAGED_CLASS(EventTrigger_Entry, vo::Object_o, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(EventTrigger_o, "Entry"),
    FIELD(Public, EventTriggerType, eventID, EventTriggerType::PointerClick),
    FIELD(Public, EventTrigger_TriggerEvent_o*, callback, EventTrigger_NewTriggerEvent()));

using EventTriggerEntryList = vo::List<EventTrigger_Entry_o*>;

VO_MANAGED_CLASS(EventTrigger, DorodEngine::MonoBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IPointerEnterHandler_o, IPointerExitHandler_o, IPointerDownHandler_o, IPointerUpHandler_o, IPointerClickHandler_o, IInitializePotentialDragHandler_o, IBeginDragHandler_o, IDragHandler_o, IEndDragHandler_o, IDropHandler_o, IScrollHandler_o, IUpdateSelectedHandler_o, ISelectHandler_o, IDeselectHandler_o, IMoveHandler_o, ISubmitHandler_o, ICancelHandler_o),
    FIELD(Private, EventTriggerEntryList*, m_Delegates),
    FIELD_ATTRIBUTES(m_Delegates, SerializeField_o),
    FIELD(Public | NonSerialized, EventTriggerEntryList*, delegates),
    CTOR(Protected, ()),
    PROPERTY(Public, EventTriggerEntryList*, triggers, get, set),
    METHOD(Private, void, Execute, (EventTriggerType id, BaseEventData_o* eventData)),
    METHOD(Public, void, OnPointerEnter, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerExit, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerDown, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerUp, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerClick, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnInitializePotentialDrag, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnBeginDrag, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrag, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnEndDrag, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrop, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnScroll, (PointerEventData_o * eventData)),
    METHOD(Public, void, OnUpdateSelected, (BaseEventData_o * eventData)),
    METHOD(Public, void, OnSelect, (BaseEventData_o * eventData)),
    METHOD(Public, void, OnDeselect, (BaseEventData_o * eventData)),
    METHOD(Public, void, OnMove, (AxisEventData_o * eventData)),
    METHOD(Public, void, OnSubmit, (BaseEventData_o * eventData)),
    METHOD(Public, void, OnCancel, (BaseEventData_o * eventData)));
} // namespace DorodEngine::UI
