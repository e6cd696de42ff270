/*
 * Forwards the UI events that reach this component to callbacks configured per event type. Each
 * On... handler passes its own event id and its unchanged event data to Execute, which goes
 * through the trigger list in order and invokes the entries with that id. The list is created on
 * first use, so the handlers also work when nothing was configured.
 */
#include "Managed/UI/EventSystem/EventTrigger.h"

#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine::UI
{
void EventTrigger_TriggerEvent_Hook(vo::ClassInfo* klass)
{
    // The base is the closed DorodEvent<BaseEventData>, as the source's
    // "class TriggerEvent : DorodEvent<BaseEventData>" says.
    klass->parent = vo::GenericClassGet(DorodEvent1_o::vo_Class(), BaseEventData_o::vo_Class());
}

// Returns a new event on each call, so callers do not share listeners.
EventTrigger_TriggerEvent_o* EventTrigger_NewTriggerEvent()
{
    return vo::New<EventTrigger_TriggerEvent_o>();
}

void EventTrigger_o::Constructor() {}

// The new list is stored before it is returned, so entries a caller adds to it are kept.
EventTriggerEntryList* EventTrigger_o::get_triggers()
{
    if (m_Delegates == nullptr)
        m_Delegates = EventTriggerEntryList::New();
    return m_Delegates;
}

// Keeps the given list itself, not a copy. After null, the next get_triggers makes an empty list.
void EventTrigger_o::set_triggers(EventTriggerEntryList* value)
{
    m_Delegates = value;
}

// Several entries may have the same id, and each of them is invoked. The count is taken once: if a
// callback appends a third entry to a list of two, that entry waits for the next event. The list
// is fetched anew on each pass because a callback may replace it through set_triggers.
void EventTrigger_o::Execute(EventTriggerType id, BaseEventData_o* eventData)
{
    EventTriggerEntryList* entries = get_triggers();
    const int32_t count = entries->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        EventTrigger_Entry_o* entry = vo::NullCheck(get_triggers())->At(i);
        if (vo::NullCheck(entry)->eventID == id && entry->callback != nullptr)
            entry->callback->Invoke(eventData);
    }
}

void EventTrigger_o::OnPointerEnter(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::PointerEnter, eventData);
}

void EventTrigger_o::OnPointerExit(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::PointerExit, eventData);
}

void EventTrigger_o::OnPointerDown(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::PointerDown, eventData);
}

void EventTrigger_o::OnPointerUp(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::PointerUp, eventData);
}

void EventTrigger_o::OnPointerClick(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::PointerClick, eventData);
}

void EventTrigger_o::OnInitializePotentialDrag(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::InitializePotentialDrag, eventData);
}

void EventTrigger_o::OnBeginDrag(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::BeginDrag, eventData);
}

void EventTrigger_o::OnDrag(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::Drag, eventData);
}

void EventTrigger_o::OnEndDrag(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::EndDrag, eventData);
}

void EventTrigger_o::OnDrop(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::Drop, eventData);
}

void EventTrigger_o::OnScroll(PointerEventData_o* eventData)
{
    Execute(EventTriggerType::Scroll, eventData);
}

void EventTrigger_o::OnUpdateSelected(BaseEventData_o* eventData)
{
    Execute(EventTriggerType::UpdateSelected, eventData);
}

void EventTrigger_o::OnSelect(BaseEventData_o* eventData)
{
    Execute(EventTriggerType::Select, eventData);
}

void EventTrigger_o::OnDeselect(BaseEventData_o* eventData)
{
    Execute(EventTriggerType::Deselect, eventData);
}

// The callback receives the axis data through its base type BaseEventData, as the pointer
// handlers' callbacks do with theirs.
void EventTrigger_o::OnMove(AxisEventData_o* eventData)
{
    Execute(EventTriggerType::Move, eventData);
}

void EventTrigger_o::OnSubmit(BaseEventData_o* eventData)
{
    Execute(EventTriggerType::Submit, eventData);
}

void EventTrigger_o::OnCancel(BaseEventData_o* eventData)
{
    Execute(EventTriggerType::Cancel, eventData);
}
} // namespace DorodEngine::UI
