/*
 * Turns each handler call into an entry in one shared log, then runs the action set for that
 * recorder, if there is one. The handlers differ only in the kind they hand to Record, which does
 * the work. Log, actions and cached names are file-level state, not part of the component, so they
 * outlive a recorder until ClearRecordedEvents is called.
 */
#include "Managed/UI/Testing/UIEventRecorder.h"

#include "Platform/ScriptingRuntime/VoText.h"

#include <map>

namespace uitest
{
namespace
{
std::vector<std::string> g_RecordedEvents;
// Keyed by the recorder's own instance id, not its game object's, so two recorders on one object
// can have different actions.
std::map<int32_t, RecorderAction> g_RecorderActions;
// Names by game object, read once (reading a name makes a managed string,
// and a recorder must allocate no managed memory after its first call).
std::map<int32_t, std::string> g_NameCache;

// A name is read when its object first logs, so a later rename does not show until the cache is
// cleared. A null name is cached as empty text and gives entries such as "Drag:".
const std::string& NameOf(DorodEngine::MonoBehaviour_o* recorder)
{
    DorodEngine::GameObject_o* go = vo::NullCheck(recorder->gameObject());
    auto [found, added] = g_NameCache.try_emplace(go->GetInstanceID());
    if (added)
    {
        vo::Vo2ZozString* name = go->get_name();
        for (int32_t i = 0; name != nullptr && i < name->length; ++i)
            found->second.push_back(static_cast<char>(name->chars[i]));
    }
    return found->second;
}

void Record(UIEventRecorder_o* recorder, const char* kind, DorodEngine::UI::BaseEventData_o* eventData)
{
    // Logged before the action runs, so the entry stands even if the action throws, and events the
    // action dispatches come after it.
    g_RecordedEvents.push_back(std::string(kind) + ":" + NameOf(recorder));
    auto found = g_RecorderActions.find(recorder->GetInstanceID());
    if (found != g_RecorderActions.end())
    {
        // Called through a copy, because the action may call SetRecorderAction or
        // ClearRecordedEvents, which would replace or destroy the stored function while it runs.
        RecorderAction action = found->second;
        action(kind, eventData);
    }
}
} // namespace

// Returns the live log, not a snapshot; copy it to compare the state before and after further
// events.
const std::vector<std::string>& RecordedEvents()
{
    return g_RecordedEvents;
}

void ClearRecordedEvents()
{
    g_RecordedEvents.clear();
    g_RecorderActions.clear();
    g_NameCache.clear();
}

// Replaces any earlier action of this recorder. Call it after ClearRecordedEvents, which would
// drop it.
void SetRecorderAction(UIEventRecorder_o* recorder, RecorderAction action)
{
    g_RecorderActions[recorder->GetInstanceID()] = std::move(action);
}

void UIEventRecorder_o::OnPointerEnter(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "PointerEnter", eventData);
}
void UIEventRecorder_o::OnPointerExit(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "PointerExit", eventData);
}
void UIEventRecorder_o::OnPointerDown(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "PointerDown", eventData);
}
void UIEventRecorder_o::OnPointerUp(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "PointerUp", eventData);
}
void UIEventRecorder_o::OnPointerClick(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "PointerClick", eventData);
}
void UIEventRecorder_o::OnInitializePotentialDrag(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "InitializePotentialDrag", eventData);
}
void UIEventRecorder_o::OnBeginDrag(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "BeginDrag", eventData);
}
void UIEventRecorder_o::OnDrag(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "Drag", eventData);
}
void UIEventRecorder_o::OnEndDrag(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "EndDrag", eventData);
}
void UIEventRecorder_o::OnDrop(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "Drop", eventData);
}
void UIEventRecorder_o::OnScroll(DorodEngine::UI::PointerEventData_o* eventData)
{
    Record(this, "Scroll", eventData);
}
void UIEventRecorder_o::OnUpdateSelected(DorodEngine::UI::BaseEventData_o* eventData)
{
    Record(this, "UpdateSelected", eventData);
}
void UIEventRecorder_o::OnSelect(DorodEngine::UI::BaseEventData_o* eventData)
{
    Record(this, "Select", eventData);
}
void UIEventRecorder_o::OnDeselect(DorodEngine::UI::BaseEventData_o* eventData)
{
    Record(this, "Deselect", eventData);
}
void UIEventRecorder_o::OnMove(DorodEngine::UI::AxisEventData_o* eventData)
{
    Record(this, "Move", eventData);
}
void UIEventRecorder_o::OnSubmit(DorodEngine::UI::BaseEventData_o* eventData)
{
    Record(this, "Submit", eventData);
}
void UIEventRecorder_o::OnCancel(DorodEngine::UI::BaseEventData_o* eventData)
{
    Record(this, "Cancel", eventData);
}
} // namespace uitest

VO_DEFINE_TYPE(uitest::UIEventRecorder_o);
