/*
 * Turns raw touch and mouse input into per-pointer event data and drives hover and drag events
 * from it. The state lives in m_PointerData, keyed by pointer id, and in one reused m_MouseState.
 * Each frame a derived module first asks for touch or mouse data, which refreshes position, delta
 * and raycast hit, and then hands that data to ProcessMove and ProcessDrag. Both rely on the hit
 * and position being current. The free functions at the end make virtual calls, so overrides in
 * derived modules are reached.
 */
#include "Managed/UI/EventSystem/PointerInputModule.h"

#include "Managed/DorodEngine/Cursor.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine::UI
{
namespace
{
using DorodEngine::Object_o;

constexpr int32_t kCursorLocked = 1;
// Phase values 1 and 2 match neither a press nor a release, so such a touch simply continues.
constexpr int32_t kTouchBegan = 0;
constexpr int32_t kTouchEnded = 3;
constexpr int32_t kTouchCanceled = 4;

// Only lock state 1 counts; with any other state the real mouse position is used.
bool CursorLocked()
{
    return Cursor_o::get_lockState() == kCursorLocked;
}
} // namespace

// ---- MouseButtonEventData, ButtonState, MouseState ---------------------------

bool PointerInputModule_MouseButtonEventData_o::PressedThisFrame()
{
    return buttonState == PointerEventData_FramePressState::Pressed ||
           buttonState == PointerEventData_FramePressState::PressedAndReleased;
}

bool PointerInputModule_MouseButtonEventData_o::ReleaseThisFrame()
{
    return buttonState == PointerEventData_FramePressState::Released ||
           buttonState == PointerEventData_FramePressState::PressedAndReleased;
}

PointerInputModule_MouseButtonEventData_o* PointerInputModule_ButtonState_o::get_eventData()
{
    return m_EventData;
}

void PointerInputModule_ButtonState_o::set_eventData(PointerInputModule_MouseButtonEventData_o* value)
{
    m_EventData = value;
}

PointerEventData_InputButton PointerInputModule_ButtonState_o::get_button()
{
    return m_Button;
}

void PointerInputModule_ButtonState_o::set_button(PointerEventData_InputButton value)
{
    m_Button = value;
}

// Stops at the first pressed button and gives false for an empty list. An entry without event data
// fails the null check.
bool PointerInputModule_MouseState_o::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if (vo::NullCheck(m_TrackedButtons->At(i)->get_eventData())->PressedThisFrame())
            return true;
    return false;
}

bool PointerInputModule_MouseState_o::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if (vo::NullCheck(m_TrackedButtons->At(i)->get_eventData())->ReleaseThisFrame())
            return true;
    return false;
}

// Searches linearly and adds a record on a miss, so the result is never null and each button has
// at most one entry. A record made here has no buttonData until SetButtonState supplies it.
PointerInputModule_ButtonState_o* PointerInputModule_MouseState_o::GetButtonState(PointerEventData_InputButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
    {
        PointerInputModule_ButtonState_o* tracked = m_TrackedButtons->At(i);
        if (tracked->get_button() == button)
            return tracked;
    }
    auto* state = vo::New<PointerInputModule_ButtonState_o>();
    state->set_button(button);
    state->set_eventData(vo::New<PointerInputModule_MouseButtonEventData_o>());
    m_TrackedButtons->Add(state);
    return state;
}

// Overwrites the button's existing record in place, so anyone still holding that record from an
// earlier frame sees the new values.
void PointerInputModule_MouseState_o::SetButtonState(PointerEventData_InputButton button,
                                                     PointerEventData_FramePressState stateForMouseButton,
                                                     PointerEventData_o* data)
{
    PointerInputModule_ButtonState_o* state = GetButtonState(button);
    state->get_eventData()->buttonState = stateForMouseButton;
    state->get_eventData()->buttonData = data;
}

// ---- PointerInputModule --------------------------------------------------------

void PointerInputModule_o::Constructor() {}

// Returns true only when a record was created. False covers both a record that was found and a
// missing one with create off, so callers that do not create must look at data instead of the
// result.
bool PointerInputModule_o::GetPointerData(int32_t id, PointerEventData_o** data, bool create)
{
    if (!m_PointerData->TryGetValue(id, data) && create)
    {
        PointerEventData_o* made = vo::New<PointerEventData_o>(get_eventSystem());
        // The id must be on the record itself, as RemovePointerData finds the table key through
        // it.
        made->set_pointerId(id);
        m_PointerData->Add(id, made);
        *data = made;
        return true;
    }
    return false;
}

// After removal the next lookup of the same id with create on makes a new record, which
// GetTouchPointerEventData then reports as a press.
void PointerInputModule_o::RemovePointerData(PointerEventData_o* data)
{
    m_PointerData->Remove(vo::NullCheck(data)->get_pointerId());
}

PointerEventData_o* PointerInputModule_o::GetTouchPointerEventData(Touch_v input, bool* pressed, bool* released)
{
    PointerEventData_o* pointerData = nullptr;
    // created matters beyond the lookup: a finger first seen in a later phase than Began still has
    // to count as pressed.
    const bool created = GetPointerData(input.get_fingerId(), &pointerData, true);
    pointerData->Reset();
    const int32_t phase = input.get_phase();
    *pressed = created || phase == kTouchBegan;
    *released = phase == kTouchEnded || phase == kTouchCanceled;
    const Vector2_v position = input.get_position();
    if (created)
        pointerData->set_position(position);
    if (*pressed)
        pointerData->set_delta(Vector2_v{0.0f, 0.0f});
    else
    {
        // The delta needs the previous position, so it is worked out before the position is
        // overwritten below. A stored (100, 200) and a touch at (103, 196) give (3, -4).
        const Vector2_v stored = pointerData->get_position();
        pointerData->set_delta(Vector2_v{position.x - stored.x, position.y - stored.y});
    }
    pointerData->set_position(position);
    pointerData->set_button(PointerEventData_InputButton::Left);

    if (phase == kTouchCanceled)
    {
        // The empty result has no game object, so the release that follows finds nothing under the
        // pointer and cannot match a real press target as a click.
        pointerData->set_pointerCurrentRaycast(RaycastResult_v{});
    }
    else
    {
        // The result list is shared by touches and the mouse. The first hit is taken out before
        // the list is emptied for the next pointer.
        vo::NullCheck(get_eventSystem())->RaycastAll(pointerData, m_RaycastResultCache);
        pointerData->set_pointerCurrentRaycast(FindFirstRaycast(m_RaycastResultCache));
        m_RaycastResultCache->Clear();
    }
    return pointerData;
}

// Copies only what the buttons share: position, delta, scroll, hit and hovered object. Press, drag
// and click state stay separate for each button, so a right-button drag is not disturbed by the
// left button.
void PointerInputModule_o::CopyFromTo(PointerEventData_o* from, PointerEventData_o* to)
{
    vo::NullCheck(to)->set_position(vo::NullCheck(from)->get_position());
    to->set_delta(from->get_delta());
    to->set_scrollDelta(from->get_scrollDelta());
    to->set_pointerCurrentRaycast(from->get_pointerCurrentRaycast());
    to->set_pointerEnter(from->get_pointerEnter());
}

// The combined case is tested first; otherwise a button that went down and up within one frame
// would report only its press and never be released.
PointerEventData_FramePressState PointerInputModule_o::StateForMouseButton(int32_t buttonId)
{
    BaseInput_o* source = get_input();
    const bool pressed = BaseInput_GetMouseButtonDown(source, buttonId);
    const bool released = BaseInput_GetMouseButtonUp(source, buttonId);
    if (pressed && released)
        return PointerEventData_FramePressState::PressedAndReleased;
    if (pressed)
        return PointerEventData_FramePressState::Pressed;
    if (released)
        return PointerEventData_FramePressState::Released;
    return PointerEventData_FramePressState::NotChanged;
}

// Goes through the virtual call with id 0, so a module that overrides only the id overload is used
// here too.
PointerInputModule_MouseState_o* PointerInputModule_o::GetMousePointerEventData()
{
    return PointerInputModule_GetMousePointerEventData(this, 0);
}

// Raycasts once for the left pointer and lets the other two buttons share the hit. The id is
// ignored here. The returned state belongs to the module and is refilled by the next call.
PointerInputModule_MouseState_o* PointerInputModule_o::GetMousePointerEventData(int32_t)
{
    BaseInput_o* source = get_input();
    PointerEventData_o* leftData = nullptr;
    const bool created = GetPointerData(kMouseLeftId, &leftData, true);
    leftData->Reset();
    // Seeding a new record with the current position makes its first delta zero instead of a jump
    // from whatever it held before.
    if (created)
        leftData->set_position(BaseInput_MousePosition(source));

    if (CursorLocked())
    {
        leftData->set_position(Vector2_v{-1.0f, -1.0f});
        leftData->set_delta(Vector2_v{0.0f, 0.0f});
    }
    else
    {
        const Vector2_v position = BaseInput_MousePosition(source);
        const Vector2_v stored = leftData->get_position();
        leftData->set_delta(Vector2_v{position.x - stored.x, position.y - stored.y});
        leftData->set_position(position);
    }
    // Scroll, button and raycast are set before the copies below, because the right and middle
    // records take their values from the left one.
    leftData->set_scrollDelta(BaseInput_MouseScrollDelta(source));
    leftData->set_button(PointerEventData_InputButton::Left);
    vo::NullCheck(get_eventSystem())->RaycastAll(leftData, m_RaycastResultCache);
    leftData->set_pointerCurrentRaycast(FindFirstRaycast(m_RaycastResultCache));
    m_RaycastResultCache->Clear();

    PointerEventData_o* rightData = nullptr;
    GetPointerData(kMouseRightId, &rightData, true);
    // The copy does not touch the button field, so each record is given its own button afterwards.
    CopyFromTo(leftData, rightData);
    rightData->set_button(PointerEventData_InputButton::Right);

    PointerEventData_o* middleData = nullptr;
    GetPointerData(kMouseMiddleId, &middleData, true);
    CopyFromTo(leftData, middleData);
    middleData->set_button(PointerEventData_InputButton::Middle);

    // Button numbers 0, 1 and 2 are the input source's indices; the table ids -1, -2 and -3 are
    // separate from them.
    m_MouseState->SetButtonState(PointerEventData_InputButton::Left, StateForMouseButton(0), leftData);
    m_MouseState->SetButtonState(PointerEventData_InputButton::Right, StateForMouseButton(1), rightData);
    m_MouseState->SetButtonState(PointerEventData_InputButton::Middle, StateForMouseButton(2), middleData);
    return m_MouseState;
}

// Never creates a record: the result is null for a pointer id that is not in the table.
PointerEventData_o* PointerInputModule_o::GetLastPointerEventData(int32_t id)
{
    PointerEventData_o* data = nullptr;
    GetPointerData(id, &data, false);
    return data;
}

bool PointerInputModule_o::ShouldStartDrag(Vector2_v pressPos, Vector2_v currentPos, float threshold,
                                           bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    const float dx = pressPos.x - currentPos.x;
    const float dy = pressPos.y - currentPos.y;
    // Compares squares to avoid a square root, and the limit itself counts. With a threshold of
    // 10, a move of (6, 8) gives 36 + 64 = 100 and starts the drag, while (6, 7) gives 85 and does
    // not.
    return dx * dx + dy * dy >= threshold * threshold;
}

// A locked cursor passes a null target, so whatever was hovered gets its exit and nothing new is
// entered.
void PointerInputModule_o::ProcessMove(PointerEventData_o* pointerEvent)
{
    GameObject_o* target =
        CursorLocked() ? nullptr : vo::NullCheck(pointerEvent)->get_pointerCurrentRaycast().get_gameObject();
    HandlePointerExitAndEnter(pointerEvent, target);
}

void PointerInputModule_o::ProcessDrag(PointerEventData_o* pointerEvent)
{
    // A pointer that rests sends no drag event, even in the middle of a drag; dragging stays set
    // and events resume with the next movement.
    if (!vo::NullCheck(pointerEvent)->IsPointerMoving() || CursorLocked() ||
        Object_o::op_Equality(pointerEvent->get_pointerDrag(), nullptr))
        return;

    if (!pointerEvent->get_dragging() &&
        ShouldStartDrag(pointerEvent->get_pressPosition(), pointerEvent->get_position(),
                        static_cast<float>(vo::NullCheck(get_eventSystem())->get_pixelDragThreshold()),
                        pointerEvent->get_useDragThreshold()))
    {
        // Begin is sent while dragging is still false. The flag set afterwards lets the block
        // below send the first drag event in the same call.
        ExecuteEvents_Execute<IBeginDragHandler_o>(pointerEvent->get_pointerDrag(), pointerEvent,
                                                   ExecuteEvents_o::get_beginDragHandler());
        pointerEvent->set_dragging(true);
    }

    if (pointerEvent->get_dragging())
    {
        // Dragging something other than what was pressed cancels the press.
        if (Object_o::op_Inequality(pointerEvent->get_pointerPress(), pointerEvent->get_pointerDrag()))
        {
            // Pointer up must go out while pointerPress still names the pressed object. Clearing
            // the press and the click eligibility then keeps the later release from clicking it.
            ExecuteEvents_Execute<IPointerUpHandler_o>(pointerEvent->get_pointerPress(), pointerEvent,
                                                       ExecuteEvents_o::get_pointerUpHandler());
            pointerEvent->set_eligibleForClick(false);
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->set_rawPointerPress(nullptr);
        }
        ExecuteEvents_Execute<IDragHandler_o>(pointerEvent->get_pointerDrag(), pointerEvent,
                                              ExecuteEvents_o::get_dragHandler());
    }
}

// Answers from the hovered object recorded earlier and casts no ray, so the result is as fresh as
// the last processed frame. An unknown pointer id gives false.
bool PointerInputModule_o::IsPointerOverGameObject(int32_t pointerId)
{
    PointerEventData_o* lastPointer = GetLastPointerEventData(pointerId);
    if (lastPointer == nullptr)
        return false;
    return Object_o::op_Inequality(lastPointer->get_pointerEnter(), nullptr);
}

void PointerInputModule_o::ClearSelection()
{
    BaseEventData_o* baseEventData = BaseInputModule_GetBaseEventData(this);
    // Every pointer leaves its hovered object before the table is emptied, since the records are
    // what remember those objects. Reversing the order would leave objects without an exit event.
    for (auto it = m_PointerData->Begin(); it.MoveNext();)
        HandlePointerExitAndEnter(it.Value(), nullptr);
    m_PointerData->Clear();
    vo::NullCheck(get_eventSystem())->SetSelectedGameObject(nullptr, baseEventData);
}

vo::Vo2ZozString* PointerInputModule_o::ToString()
{
    vo::Vo2ZozString* text = vo::Concat("<b>Pointer Input Module of type: </b>", vo::StringNew(vo::ClassGetFullName(klass)), "\n");
    for (auto it = m_PointerData->Begin(); it.MoveNext();)
    {
        // Entries without data are left out entirely, including their id.
        if (it.Value() == nullptr)
            continue;
        text = vo::Concat(text, "<B>Pointer:</b> ", it.Key(), "\n", it.Value(), "\n");
    }
    return text;
}

// Compares the select handler found for the object, not the object itself, so pressing something
// whose handler is already selected keeps the selection. If no handler is found, an existing
// selection is dropped. Nothing new is selected here.
void PointerInputModule_o::DeselectIfSelectionChanged(GameObject_o* currentOverGo, BaseEventData_o* pointerEvent)
{
    GameObject_o* selectHandlerGO = ExecuteEvents_GetEventHandler<ISelectHandler_o>(currentOverGo);
    EventSystem_o* system = vo::NullCheck(get_eventSystem());
    if (Object_o::op_Inequality(selectHandlerGO, system->get_currentSelectedGameObject()))
        system->SetSelectedGameObject(nullptr, pointerEvent);
}

namespace
{
// The signature is part of the lookup because two methods are named GetMousePointerEventData.
// Callers keep the result in a function-local static, so each looks it up once.
template <class Sig> const vo::MethodInfo* PointerModuleMember(const char* name)
{
    return vo::FindMethod<Sig>(PointerInputModule_o::vo_Class(), name);
}
} // namespace

PointerInputModule_MouseState_o* PointerInputModule_GetMousePointerEventData(PointerInputModule_o* self, int32_t id)
{
    static const vo::MethodInfo* s_Method = PointerModuleMember<PointerInputModule_MouseState_o*(int32_t)>("GetMousePointerEventData");
    return vo::CallVirtual<PointerInputModule_MouseState_o*(int32_t)>(vo::NullCheck(self), s_Method, id);
}

void PointerInputModule_ProcessMove(PointerInputModule_o* self, PointerEventData_o* pointerEvent)
{
    static const vo::MethodInfo* s_Method = PointerModuleMember<void(PointerEventData_o*)>("ProcessMove");
    vo::CallVirtual<void(PointerEventData_o*)>(vo::NullCheck(self), s_Method, pointerEvent);
}

void PointerInputModule_ProcessDrag(PointerInputModule_o* self, PointerEventData_o* pointerEvent)
{
    static const vo::MethodInfo* s_Method = PointerModuleMember<void(PointerEventData_o*)>("ProcessDrag");
    vo::CallVirtual<void(PointerEventData_o*)>(vo::NullCheck(self), s_Method, pointerEvent);
}
} // namespace DorodEngine::UI
