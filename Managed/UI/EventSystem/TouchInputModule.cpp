/*
 * Turns touches, or the left mouse button where touch is unsupported, into press, move and drag
 * steps. UpdateModule keeps the current and previous mouse position, which ShouldActivateModule
 * compares to notice movement. Process then chooses real or faked touches, and both paths go
 * through ProcessTouchPress into the press code shared with the standalone module. That code
 * remembers the pointer in m_InputPointerEvent, which UpdateModule needs to end a drag when focus
 * is lost.
 */
#include "Managed/UI/EventSystem/TouchInputModule.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine::UI
{
namespace
{
using DorodEngine::Object_o;

constexpr int32_t kTouchIndirect = 1;
} // namespace

void TouchInputModule_o::Constructor() {}

bool TouchInputModule_o::get_allowActivationOnStandalone()
{
    return m_ForceModuleActive;
}

void TouchInputModule_o::set_allowActivationOnStandalone(bool value)
{
    m_ForceModuleActive = value;
}

bool TouchInputModule_o::get_forceModuleActive()
{
    return m_ForceModuleActive;
}

void TouchInputModule_o::set_forceModuleActive(bool value)
{
    m_ForceModuleActive = value;
}

void TouchInputModule_o::UpdateModule()
{
    if (!vo::NullCheck(get_eventSystem())->get_isFocused())
    {
        // The engine's inequality also treats a destroyed drag target as null, so no end-drag goes
        // to a dead object.
        if (m_InputPointerEvent != nullptr && Object_o::op_Inequality(m_InputPointerEvent->get_pointerDrag(), nullptr) &&
            m_InputPointerEvent->get_dragging())
        {
            ExecuteEvents_Execute<IEndDragHandler_o>(m_InputPointerEvent->get_pointerDrag(), m_InputPointerEvent,
                                                     ExecuteEvents_o::get_endDragHandler());
        }
        // Forgetting the pointer keeps the next unfocused update from sending the same end-drag
        // again.
        m_InputPointerEvent = nullptr;
    }
    // The old position must be saved before the new one is read; in the other order both would be
    // equal and movement would never show.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = BaseInput_MousePosition(get_input());
}

bool TouchInputModule_o::IsModuleSupported()
{
    // Forcing the module makes it count as supported without touch hardware; Process then takes
    // the faked path.
    return m_ForceModuleActive || BaseInput_TouchSupported(get_input());
}

bool TouchInputModule_o::ShouldActivateModule()
{
    // A refusal by the base class wins even over m_ForceModuleActive.
    if (!BaseInputModule_o::ShouldActivateModule())
        return false;
    if (m_ForceModuleActive)
        return true;
    if (UseFakeInput())
    {
        const bool wantsEnable = BaseInput_GetMouseButtonDown(get_input(), 0);
        const float dx = m_MousePosition.x - m_LastMousePosition.x;
        const float dy = m_MousePosition.y - m_LastMousePosition.y;
        // The squared distance is enough to detect movement: from (100, 100) to (103, 104) it is 9
        // + 16 = 25, so the module wants to activate without a click.
        return wantsEnable || dx * dx + dy * dy > 0.0f;
    }
    return BaseInput_TouchCount(get_input()) > 0;
}

bool TouchInputModule_o::UseFakeInput()
{
    return !BaseInput_TouchSupported(get_input());
}

void TouchInputModule_o::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule_o::FakeTouches()
{
    PointerInputModule_MouseState_o* pointerData = PointerInputModule_GetMousePointerEventData(this, 0);
    PointerInputModule_MouseButtonEventData_o* leftPressData =
        pointerData->GetButtonState(PointerEventData_InputButton::Left)->get_eventData();
    PointerEventData_o* left = leftPressData->buttonData;
    // Mouse travel from before the press must not count as movement of the new touch.
    if (leftPressData->PressedThisFrame())
        left->set_delta(Vector2_v{0.0f, 0.0f});
    ProcessTouchPress(left, leftPressData->PressedThisFrame(), leftPressData->ReleaseThisFrame());
    if (BaseInput_GetMouseButton(get_input(), 0))
    {
        PointerInputModule_ProcessMove(this, left);
        PointerInputModule_ProcessDrag(this, left);
    }
}

void TouchInputModule_o::ProcessTouchEvents()
{
    BaseInput_o* source = get_input();
    for (int32_t i = 0; i < BaseInput_TouchCount(source); ++i)
    {
        Touch_v touch = BaseInput_GetTouch(source, i);
        // Skipped before pointer data is requested, so such a touch neither presses nor drags.
        if (touch.get_type() == kTouchIndirect)
            continue;
        bool released = false;
        bool pressed = false;
        PointerEventData_o* pointer = GetTouchPointerEventData(touch, &pressed, &released);
        ProcessTouchPress(pointer, pressed, released);
        if (!released)
        {
            PointerInputModule_ProcessMove(this, pointer);
            PointerInputModule_ProcessDrag(this, pointer);
        }
        else
        {
            // Removed only after ProcessTouchPress has run the release steps on this pointer.
            RemovePointerData(pointer);
        }
    }
}

void TouchInputModule_o::ProcessTouchPress(PointerEventData_o* pointerEvent, bool pressed, bool released)
{
    StandaloneInputModule_TouchPress(this, pointerEvent, pressed, released, &m_InputPointerEvent);
}

void TouchInputModule_o::DeactivateModule()
{
    BaseInputModule_o::DeactivateModule();
    ClearSelection();
}

vo::Vo2ZozString* TouchInputModule_o::ToString()
{
    vo::Vo2ZozString* text = vo::StringNew(UseFakeInput() ? "Input: Faked\n" : "Input: Touch\n");
    if (UseFakeInput())
    {
        PointerEventData_o* pointerData = GetLastPointerEventData(kMouseLeftId);
        if (pointerData != nullptr)
            text = vo::Concat(text, pointerData);
        return text;
    }
    // Each pointer adds its key and its data, each followed by a line break.
    for (auto it = m_PointerData->Begin(); it.MoveNext();)
        text = vo::Concat(text, it.Key(), "\n", it.Value(), "\n");
    return text;
}
} // namespace DorodEngine::UI
