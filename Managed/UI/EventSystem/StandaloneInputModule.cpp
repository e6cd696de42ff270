/*
 * Feeds keyboard, gamepad, touch and mouse input to the event system's objects. UpdateModule
 * samples the mouse position, ShouldActivateModule looks for activity, and Process first sends
 * update and navigation events to the selected object and then handles touches or the mouse. Touch
 * and mouse share the free functions PressSteps and ReleaseSteps, which keep the press, click and
 * drag state in the pointer's event data. m_InputPointerEvent remembers the last pointer pressed
 * or released, so a drag can be ended when focus is lost.
 */
#include "Managed/UI/EventSystem/StandaloneInputModule.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"

namespace DorodEngine::UI
{
namespace
{
using DorodEngine::Object_o;

constexpr int32_t kTouchIndirect = 1;
// Presses on one target closer together than this count as one click series.
constexpr float kClickWindow = 0.3f;

float Dot(Vector2_v a, Vector2_v b)
{
    return a.x * b.x + a.y * b.y;
}

float SqrMagnitude(Vector2_v v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

// The index must be 0 to 3, in the order of the table; it is not checked.
vo::Vo2ZozString* StandaloneInputModule_DefaultName(int which)
{
    static const char* const kNames[] = {"Horizontal", "Vertical", "Submit", "Cancel"};
    return vo::StringNew(kNames[which]);
}

// Starts a press: resets click and drag state, finds the press target, counts clicks and notes a
// possible drag target. The raycast hit must be current, as everything is derived from it.
void StandaloneInputModule_PressSteps(PointerInputModule_o* module, PointerEventData_o* pointerEvent,
                                      bool enterOnPress)
{
    GameObject_o* currentOverGo = pointerEvent->get_pointerCurrentRaycast().get_gameObject();
    pointerEvent->set_eligibleForClick(true);
    pointerEvent->set_delta(Vector2_v{0.0f, 0.0f});
    pointerEvent->set_dragging(false);
    // Set before the potential-drag handler runs at the end, so a handler that turns the threshold
    // off has the last word for this press.
    pointerEvent->set_useDragThreshold(true);
    pointerEvent->set_pressPosition(pointerEvent->get_position());
    pointerEvent->set_pointerPressRaycast(pointerEvent->get_pointerCurrentRaycast());

    // Runs before pointer down, so a handler that selects its own object on press does not have
    // that selection cleared again.
    module->DeselectIfSelectionChanged(currentOverGo, pointerEvent);

    // Touches ask for this because their press is handled before ProcessMove in the frame. Without
    // it, pointer down could reach an object that has not been entered.
    if (enterOnPress && Object_o::op_Inequality(pointerEvent->get_pointerEnter(), currentOverGo))
    {
        module->HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        pointerEvent->set_pointerEnter(currentOverGo);
    }

    GameObject_o* newPressed = ExecuteEvents_ExecuteHierarchy<IPointerDownHandler_o>(
        currentOverGo, pointerEvent, ExecuteEvents_o::get_pointerDownHandler());
    // An object that handles clicks but not pointer down still becomes the press target; without
    // this fallback ReleaseSteps could not match it.
    if (Object_o::op_Equality(newPressed, nullptr))
        newPressed = ExecuteEvents_GetEventHandler<IPointerClickHandler_o>(currentOverGo);

    const float time = Time_o::get_unscaledTime();
    if (Object_o::op_Equality(newPressed, pointerEvent->get_lastPress()))
    {
        // Reads the old click time before it is replaced. Presses on one target at 10.0 and 10.2
        // seconds differ by 0.2, so the count goes from 1 to 2; another at 10.6 is 0.4 later and
        // starts again at 1.
        const float diffTime = time - pointerEvent->get_clickTime();
        if (diffTime < kClickWindow)
            pointerEvent->set_clickCount(pointerEvent->get_clickCount() + 1);
        else
            pointerEvent->set_clickCount(1);
        pointerEvent->set_clickTime(time);
    }
    else
    {
        pointerEvent->set_clickCount(1);
    }

    pointerEvent->set_pointerPress(newPressed);
    pointerEvent->set_rawPointerPress(currentOverGo);
    // Also needed when the target changed, so the next press on the new target has a time to
    // measure from.
    pointerEvent->set_clickTime(time);

    // This is only a candidate. Dragging stays false until ProcessDrag sees enough movement, and
    // without a candidate ProcessDrag does nothing.
    pointerEvent->set_pointerDrag(ExecuteEvents_GetEventHandler<IDragHandler_o>(currentOverGo));
    if (Object_o::op_Inequality(pointerEvent->get_pointerDrag(), nullptr))
        ExecuteEvents_Execute<IInitializePotentialDragHandler_o>(
            pointerEvent->get_pointerDrag(), pointerEvent, ExecuteEvents_o::get_initializePotentialDragHandler());
}

// Ends a press in a fixed order: pointer up, then click or drop, then end drag. The state is
// cleared only after the events that need it.
void StandaloneInputModule_ReleaseSteps(PointerEventData_o* pointerEvent)
{
    GameObject_o* currentOverGo = pointerEvent->get_pointerCurrentRaycast().get_gameObject();
    ExecuteEvents_Execute<IPointerUpHandler_o>(pointerEvent->get_pointerPress(), pointerEvent,
                                               ExecuteEvents_o::get_pointerUpHandler());

    GameObject_o* pointerUpHandler = ExecuteEvents_GetEventHandler<IPointerClickHandler_o>(currentOverGo);
    // A click needs the release to resolve to the same handler as the press, and the press must
    // not have been cancelled by a drag. Click and drop exclude each other: dragging an object
    // that is also the press target and releasing over it gives a click, not a drop.
    if (Object_o::op_Equality(pointerEvent->get_pointerPress(), pointerUpHandler) &&
        pointerEvent->get_eligibleForClick())
    {
        ExecuteEvents_Execute<IPointerClickHandler_o>(pointerEvent->get_pointerPress(), pointerEvent,
                                                      ExecuteEvents_o::get_pointerClickHandler());
    }
    else if (Object_o::op_Inequality(pointerEvent->get_pointerDrag(), nullptr) && pointerEvent->get_dragging())
    {
        ExecuteEvents_ExecuteHierarchy<IDropHandler_o>(currentOverGo, pointerEvent,
                                                       ExecuteEvents_o::get_dropHandler());
    }

    pointerEvent->set_eligibleForClick(false);
    pointerEvent->set_pointerPress(nullptr);
    pointerEvent->set_rawPointerPress(nullptr);

    // End drag follows the drop, so the drop handler runs while the drag is still marked as
    // active. Both drag fields are reset only afterwards.
    if (Object_o::op_Inequality(pointerEvent->get_pointerDrag(), nullptr) && pointerEvent->get_dragging())
        ExecuteEvents_Execute<IEndDragHandler_o>(pointerEvent->get_pointerDrag(), pointerEvent,
                                                 ExecuteEvents_o::get_endDragHandler());
    pointerEvent->set_dragging(false);
    pointerEvent->set_pointerDrag(nullptr);
}

// Press and release are tested separately, so a touch that reports both in one frame runs both,
// press first. Either one stores the pointer for the caller.
void StandaloneInputModule_TouchPress(PointerInputModule_o* module, PointerEventData_o* pointerEvent, bool pressed,
                                      bool released, PointerEventData_o** inputPointerEvent)
{
    vo::NullCheck(pointerEvent);
    if (pressed)
    {
        StandaloneInputModule_PressSteps(module, pointerEvent, true);
        *inputPointerEvent = pointerEvent;
    }
    if (released)
    {
        StandaloneInputModule_ReleaseSteps(pointerEvent);
        // A lifted finger leaves what it touched.
        ExecuteEvents_ExecuteHierarchy<IPointerExitHandler_o>(pointerEvent->get_pointerEnter(), pointerEvent,
                                                              ExecuteEvents_o::get_pointerExitHandler());
        pointerEvent->set_pointerEnter(nullptr);
        *inputPointerEvent = pointerEvent;
    }
}

void StandaloneInputModule_o::Constructor() {}

int32_t StandaloneInputModule_o::get_inputMode()
{
    return 0;
}

// Shares its field with forceModuleActive, so setting either property changes both.
bool StandaloneInputModule_o::get_allowActivationOnMobileDevice()
{
    return m_ForceModuleActive;
}

void StandaloneInputModule_o::set_allowActivationOnMobileDevice(bool value)
{
    m_ForceModuleActive = value;
}

bool StandaloneInputModule_o::get_forceModuleActive()
{
    return m_ForceModuleActive;
}

void StandaloneInputModule_o::set_forceModuleActive(bool value)
{
    m_ForceModuleActive = value;
}

float StandaloneInputModule_o::get_inputActionsPerSecond()
{
    return m_InputActionsPerSecond;
}

void StandaloneInputModule_o::set_inputActionsPerSecond(float value)
{
    m_InputActionsPerSecond = value;
}

// The wait in seconds between the first move and the second while a direction is held; later
// repeats follow inputActionsPerSecond.
float StandaloneInputModule_o::get_repeatDelay()
{
    return m_RepeatDelay;
}

void StandaloneInputModule_o::set_repeatDelay(float value)
{
    m_RepeatDelay = value;
}

vo::Vo2ZozString* StandaloneInputModule_o::get_horizontalAxis()
{
    return m_HorizontalAxis;
}

void StandaloneInputModule_o::set_horizontalAxis(vo::Vo2ZozString* value)
{
    m_HorizontalAxis = value;
}

vo::Vo2ZozString* StandaloneInputModule_o::get_verticalAxis()
{
    return m_VerticalAxis;
}

void StandaloneInputModule_o::set_verticalAxis(vo::Vo2ZozString* value)
{
    m_VerticalAxis = value;
}

vo::Vo2ZozString* StandaloneInputModule_o::get_submitButton()
{
    return m_SubmitButton;
}

void StandaloneInputModule_o::set_submitButton(vo::Vo2ZozString* value)
{
    m_SubmitButton = value;
}

vo::Vo2ZozString* StandaloneInputModule_o::get_cancelButton()
{
    return m_CancelButton;
}

void StandaloneInputModule_o::set_cancelButton(vo::Vo2ZozString* value)
{
    m_CancelButton = value;
}

// Families 1 to 3 ignore input without focus; 0 and values above 3 go on processing it.
bool StandaloneInputModule_o::ShouldIgnoreEventsOnNoFocus()
{
    const int32_t family = SystemInfo_o::get_operatingSystemFamily();
    return family >= 1 && family <= 3;
}

namespace
{
// Gates UpdateModule, ActivateModule and Process alike. The operating system family is asked only
// when focus is missing.
bool Unfocused(StandaloneInputModule_o* module)
{
    return !vo::NullCheck(module->get_eventSystem())->get_isFocused() && module->ShouldIgnoreEventsOnNoFocus();
}
} // namespace

void StandaloneInputModule_o::UpdateModule()
{
    if (Unfocused(this))
    {
        // Process does nothing without focus, so the release of a running drag could go unseen;
        // the drag target is told here that the drag has ended.
        if (m_InputPointerEvent != nullptr && Object_o::op_Inequality(m_InputPointerEvent->get_pointerDrag(), nullptr) &&
            m_InputPointerEvent->get_dragging())
        {
            ExecuteEvents_Execute<IEndDragHandler_o>(m_InputPointerEvent->get_pointerDrag(), m_InputPointerEvent,
                                                     ExecuteEvents_o::get_endDragHandler());
        }
        // Forgetting the pointer makes the end-drag event go out once instead of in every
        // unfocused frame.
        m_InputPointerEvent = nullptr;
        return;
    }
    // The old sample has to be saved first, because ShouldActivateModule takes the difference of
    // the two as mouse movement. Neither changes while input is ignored.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = BaseInput_MousePosition(get_input());
}

// One of the three is enough: the force flag, a mouse or touch support.
bool StandaloneInputModule_o::IsModuleSupported()
{
    BaseInput_o* source = get_input();
    return m_ForceModuleActive || BaseInput_MousePresent(source) || BaseInput_TouchSupported(source);
}

bool StandaloneInputModule_o::ShouldActivateModule()
{
    if (!BaseInputModule_o::ShouldActivateModule())
        return false;
    BaseInput_o* source = get_input();
    // Every condition is asked, as each may have effects of its own.
    bool shouldActivate = m_ForceModuleActive;
    shouldActivate |= BaseInput_GetButtonDown(source, m_SubmitButton);
    shouldActivate |= BaseInput_GetButtonDown(source, m_CancelButton);
    shouldActivate |= !Mathf_v::Approximately(BaseInput_GetAxisRaw(source, m_HorizontalAxis), 0.0f);
    shouldActivate |= !Mathf_v::Approximately(BaseInput_GetAxisRaw(source, m_VerticalAxis), 0.0f);
    const Vector2_v moved{m_MousePosition.x - m_LastMousePosition.x, m_MousePosition.y - m_LastMousePosition.y};
    // There is no minimum distance: any difference between the last two samples counts as
    // activity.
    shouldActivate |= SqrMagnitude(moved) > 0.0f;
    shouldActivate |= BaseInput_GetMouseButtonDown(source, 0);
    shouldActivate |= BaseInput_TouchCount(source) > 0;
    return shouldActivate;
}

// Without focus the whole activation is skipped, including the base class's part.
void StandaloneInputModule_o::ActivateModule()
{
    if (Unfocused(this))
        return;
    BaseInputModule_o::ActivateModule();
    m_MousePosition = BaseInput_MousePosition(get_input());
    // Equal samples make the movement zero, so mouse travel from before the activation is not
    // counted.
    m_LastMousePosition = m_MousePosition;
    EventSystem_o* system = get_eventSystem();
    // An existing selection is kept and sent again; the first selected object is used only when
    // there is none.
    GameObject_o* toSelect = system->get_currentSelectedGameObject();
    if (Object_o::op_Equality(toSelect, nullptr))
        toSelect = system->get_firstSelectedGameObject();
    system->SetSelectedGameObject(toSelect, BaseInputModule_GetBaseEventData(this));
}

void StandaloneInputModule_o::DeactivateModule()
{
    BaseInputModule_o::DeactivateModule();
    // Sends the outstanding hover exits, empties the pointer table and drops the selection, so
    // nothing carries over to the next activation.
    ClearSelection();
}

// The selected object's update handler comes first and can use up the event, which skips move and
// submit; a used move likewise skips submit. Turning navigation events off stops those two only,
// while update and pointer events continue.
void StandaloneInputModule_o::Process()
{
    if (Unfocused(this))
        return;
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (get_eventSystem()->get_sendNavigationEvents())
    {
        if (!usedEvent)
            usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    // Touches take precedence: the mouse waits for a frame without one.
    if (!ProcessTouchEvents() && BaseInput_MousePresent(get_input()))
        ProcessMouseEvent();
}

bool StandaloneInputModule_o::ProcessTouchEvents()
{
    BaseInput_o* source = get_input();
    for (int32_t i = 0; i < BaseInput_TouchCount(source); ++i)
    {
        Touch_v touch = BaseInput_GetTouch(source, i);
        // Indirect touches get no pointer events, but they still count in the return value below
        // and so hold back the mouse.
        if (touch.get_type() == kTouchIndirect)
            continue;
        bool released = false;
        bool pressed = false;
        PointerEventData_o* pointer = GetTouchPointerEventData(touch, &pressed, &released);
        // The press is handled before move and drag, because ProcessDrag needs the press position
        // and drag target set by it.
        ProcessTouchPress(pointer, pressed, released);
        if (!released)
        {
            PointerInputModule_ProcessMove(this, pointer);
            PointerInputModule_ProcessDrag(this, pointer);
        }
        else
        {
            // A finger id can come back with a later touch. Removing the record lets that touch
            // start as a new press without old state.
            RemovePointerData(pointer);
        }
    }
    return BaseInput_TouchCount(source) > 0;
}

// Passes the address of m_InputPointerEvent so the shared steps can record the pointer that
// UpdateModule may have to end a drag for.
void StandaloneInputModule_o::ProcessTouchPress(PointerEventData_o* pointerEvent, bool pressed, bool released)
{
    StandaloneInputModule_TouchPress(this, pointerEvent, pressed, released, &m_InputPointerEvent);
}

bool StandaloneInputModule_o::SendSubmitEventToSelectedObject()
{
    EventSystem_o* system = get_eventSystem();
    if (Object_o::op_Equality(system->get_currentSelectedGameObject(), nullptr))
        return false;
    BaseEventData_o* data = BaseInputModule_GetBaseEventData(this);
    BaseInput_o* source = get_input();
    if (BaseInput_GetButtonDown(source, m_SubmitButton))
        ExecuteEvents_Execute<ISubmitHandler_o>(system->get_currentSelectedGameObject(), data,
                                                ExecuteEvents_o::get_submitHandler());
    // Submit and cancel can both be sent in one frame with the same event data. The selection is
    // read again because the submit handler may have changed it.
    if (BaseInput_GetButtonDown(source, m_CancelButton))
        ExecuteEvents_Execute<ICancelHandler_o>(system->get_currentSelectedGameObject(), data,
                                                ExecuteEvents_o::get_cancelHandler());
    return data->get_used();
}

// With a fresh press, a raw value of 0.3 becomes 1 and -0.2 becomes -1, while a held axis keeps
// its raw value. The components are handled separately and not normalized, so a diagonal can be
// (1, 1).
Vector2_v StandaloneInputModule_o::GetRawMoveVector()
{
    BaseInput_o* source = get_input();
    Vector2_v move{BaseInput_GetAxisRaw(source, m_HorizontalAxis), BaseInput_GetAxisRaw(source, m_VerticalAxis)};
    // A fresh press snaps a component to -1 or 1; 0 stays 0 whatever it
    // answers, so a resting axis is not asked.
    if (move.x != 0.0f && BaseInput_GetButtonDown(source, m_HorizontalAxis))
    {
        if (move.x < 0.0f)
            move.x = -1.0f;
        if (move.x > 0.0f)
            move.x = 1.0f;
    }
    if (move.y != 0.0f && BaseInput_GetButtonDown(source, m_VerticalAxis))
    {
        if (move.y < 0.0f)
            move.y = -1.0f;
        if (move.y > 0.0f)
            move.y = 1.0f;
    }
    return move;
}

bool StandaloneInputModule_o::SendMoveEventToSelectedObject()
{
    const float time = Time_o::get_unscaledTime();
    const Vector2_v movement = GetRawMoveVector();
    if (Mathf_v::Approximately(movement.x, 0.0f) && Mathf_v::Approximately(movement.y, 0.0f))
    {
        // A resting axis ends the series, so the next hold waits for the repeat delay again after
        // its first move.
        m_ConsecutiveMoveCount = 0;
        return false;
    }

    BaseInput_o* source = get_input();
    bool allow = BaseInput_GetButtonDown(source, m_HorizontalAxis);
    allow |= BaseInput_GetButtonDown(source, m_VerticalAxis);
    // Similar means less than 90 degrees from the last move: (1, 0) after (0.7, 0.7) gives 0.7 and
    // counts, (0, 1) after (1, 0) gives 0 and does not. It must be worked out before
    // m_LastMoveVector is replaced.
    const bool similarDir = Dot(movement, m_LastMoveVector) > 0.0f;
    if (!allow)
    {
        // The long delay applies only after exactly one move in this direction. A turn without a
        // fresh press waits just the shorter repeat interval.
        if (similarDir && m_ConsecutiveMoveCount == 1)
            allow = time > m_PrevActionTime + m_RepeatDelay;
        else
            allow = time > m_PrevActionTime + 1.0f / m_InputActionsPerSecond;
    }
    if (!allow)
        return false;

    AxisEventData_o* axisEventData = BaseInputModule_GetAxisEventData(this, movement.x, movement.y, 0.6f);
    if (axisEventData->get_moveDir() != MoveDirection::None)
    {
        ExecuteEvents_Execute<IMoveHandler_o>(get_eventSystem()->get_currentSelectedGameObject(), axisEventData,
                                              ExecuteEvents_o::get_moveHandler());
        // A new direction starts its own series, so the count becomes 1 and the repeat delay
        // applies to the next step.
        if (!similarDir)
            m_ConsecutiveMoveCount = 0;
        ++m_ConsecutiveMoveCount;
        m_PrevActionTime = time;
        m_LastMoveVector = movement;
    }
    else
    {
        // No direction means no move was sent, so the time and vector of the last real move stay
        // as they are.
        m_ConsecutiveMoveCount = 0;
    }
    return axisEventData->get_used();
}

void StandaloneInputModule_o::ProcessMouseEvent()
{
    ProcessMouseEvent(0);
}

bool StandaloneInputModule_o::ForceAutoSelect()
{
    return false;
}

// Handles the left button with press, move and drag in that order, then right and middle with
// press and drag, and finally the scroll wheel. All three work on data from the single call at the
// top.
void StandaloneInputModule_o::ProcessMouseEvent(int32_t id)
{
    PointerInputModule_MouseState_o* mouseData = PointerInputModule_GetMousePointerEventData(this, id);
    PointerInputModule_MouseButtonEventData_o* leftButtonData =
        mouseData->GetButtonState(PointerEventData_InputButton::Left)->get_eventData();
    // Noted before any handler runs, so it is the object hit at the start of this mouse frame.
    m_CurrentFocusedGameObject = leftButtonData->buttonData->get_pointerCurrentRaycast().get_gameObject();

    ProcessMousePress(leftButtonData);
    PointerInputModule_ProcessMove(this, leftButtonData->buttonData);
    PointerInputModule_ProcessDrag(this, leftButtonData->buttonData);

    // Hover follows the left button only.
    PointerInputModule_MouseButtonEventData_o* rightButtonData =
        mouseData->GetButtonState(PointerEventData_InputButton::Right)->get_eventData();
    ProcessMousePress(rightButtonData);
    PointerInputModule_ProcessDrag(this, rightButtonData->buttonData);
    PointerInputModule_MouseButtonEventData_o* middleButtonData =
        mouseData->GetButtonState(PointerEventData_InputButton::Middle)->get_eventData();
    ProcessMousePress(middleButtonData);
    PointerInputModule_ProcessDrag(this, middleButtonData->buttonData);

    PointerEventData_o* left = leftButtonData->buttonData;
    // Scrolling is taken from the left record alone, since the other two hold copies and would
    // send it again. The squared length catches either axis and either sign.
    if (!Mathf_v::Approximately(SqrMagnitude(left->get_scrollDelta()), 0.0f))
    {
        GameObject_o* scrollHandler =
            ExecuteEvents_GetEventHandler<IScrollHandler_o>(left->get_pointerCurrentRaycast().get_gameObject());
        ExecuteEvents_ExecuteHierarchy<IScrollHandler_o>(scrollHandler, left, ExecuteEvents_o::get_scrollHandler());
    }
}

// With nothing selected it returns false, so Process goes on to the navigation events.
bool StandaloneInputModule_o::SendUpdateEventToSelectedObject()
{
    EventSystem_o* system = get_eventSystem();
    if (Object_o::op_Equality(system->get_currentSelectedGameObject(), nullptr))
        return false;
    BaseEventData_o* data = BaseInputModule_GetBaseEventData(this);
    ExecuteEvents_Execute<IUpdateSelectedHandler_o>(system->get_currentSelectedGameObject(), data,
                                                    ExecuteEvents_o::get_updateSelectedHandler());
    return data->get_used();
}

// Two separate tests rather than a choice: PressedAndReleased passes both, so a quick click runs
// the press steps and then the release steps in one frame.
void StandaloneInputModule_o::ProcessMousePress(PointerInputModule_MouseButtonEventData_o* data)
{
    PointerEventData_o* pointerEvent = vo::NullCheck(vo::NullCheck(data)->buttonData);
    if (data->PressedThisFrame())
    {
        // No enter on press: for the mouse, hover is left to ProcessMove, which runs after the
        // left button's press.
        StandaloneInputModule_PressSteps(this, pointerEvent, false);
        m_InputPointerEvent = pointerEvent;
    }
    if (data->ReleaseThisFrame())
    {
        StandaloneInputModule_ReleaseSteps(pointerEvent);
        // Objects passed over while the button was held get their enter now.
        GameObject_o* currentOverGo = pointerEvent->get_pointerCurrentRaycast().get_gameObject();
        if (Object_o::op_Inequality(currentOverGo, pointerEvent->get_pointerEnter()))
        {
            // The call with null leaves the old object first; the second call then enters the new
            // one from a clean start.
            HandlePointerExitAndEnter(pointerEvent, nullptr);
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
        // ReleaseSteps has already cleared dragging and the drag target, so losing focus now sends
        // no second end drag for this pointer.
        m_InputPointerEvent = pointerEvent;
    }
}

// Only mouse processing updates this, so during touch input it still names the object from the
// last mouse frame.
GameObject_o* StandaloneInputModule_o::GetCurrentFocusedGameObject()
{
    return m_CurrentFocusedGameObject;
}
} // namespace DorodEngine::UI
