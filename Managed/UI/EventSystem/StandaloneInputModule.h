// DorodEngine.UI.StandaloneInputModule: the input module for touches, the
// mouse and keyboard or controller navigation at once. Each frame it sends
// update-selected, then (with navigation events on, and unless a handler
// used the event) move with key repeat, then submit and cancel to the
// selected object; then it processes every touch, and the mouse only in a
// frame without a touch.
//
// Key repeat: a fresh press moves at once, a held direction again after
// more than repeatDelay, then each time more than 1 / inputActionsPerSecond
// has passed; a held input that turns by 90 degrees or more moves once more
// after that interval and then waits the delay again.
//
// A touch press enters what it touches; its release sends exit up the
// entered hierarchy. A mouse press enters nothing (hover follows the
// mouse); its release rebuilds the hover. Presses on the same target within
// 0.3 s count up clickCount.
//
// Unfocused (the event system without focus on operating-system families 1
// to 3; never on this system's family 0) it processes nothing and ends an
// active drag.
//
// The axis names default to the input manager's "Horizontal", "Vertical",
// "Submit" and "Cancel". m_ForceModuleActive is also read from data stored
// as "m_AllowActivationOnMobileDevice". Obsolete: allowActivationOnMobileDevice
// ("allowActivationOnMobileDevice has been deprecated. Use forceModuleActive
// instead (DorodUpgradable) -> forceModuleActive"), inputMode ("Mode is no
// longer needed on input module as it handles both mouse and keyboard
// simultaneously."; always 0), ForceAutoSelect ("This method is no longer
// checked, overriding it with return true does nothing!"; always false).
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/EventSystem/PointerInputModule.h"

namespace DorodEngine::UI
{
vo::Vo2ZozString* StandaloneInputModule_DefaultName(int which);

VO_MANAGED_CLASS(StandaloneInputModule, PointerInputModule_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, float, m_PrevActionTime),
    FIELD(Private, Vector2_v, m_LastMoveVector),
    FIELD(Private, int32_t, m_ConsecutiveMoveCount),
    FIELD(Private, Vector2_v, m_LastMousePosition),
    FIELD(Private, Vector2_v, m_MousePosition),
    FIELD(Private, GameObject_o*, m_CurrentFocusedGameObject),
    FIELD(Private, PointerEventData_o*, m_InputPointerEvent),
    FIELD(Private, vo::Vo2ZozString*, m_HorizontalAxis, StandaloneInputModule_DefaultName(0)),
    FIELD_ATTRIBUTES(m_HorizontalAxis, SerializeField_o),
    FIELD(Private, vo::Vo2ZozString*, m_VerticalAxis, StandaloneInputModule_DefaultName(1)),
    FIELD_ATTRIBUTES(m_VerticalAxis, SerializeField_o),
    FIELD(Private, vo::Vo2ZozString*, m_SubmitButton, StandaloneInputModule_DefaultName(2)),
    FIELD_ATTRIBUTES(m_SubmitButton, SerializeField_o),
    FIELD(Private, vo::Vo2ZozString*, m_CancelButton, StandaloneInputModule_DefaultName(3)),
    FIELD_ATTRIBUTES(m_CancelButton, SerializeField_o),
    FIELD(Private, float, m_InputActionsPerSecond, 10.0f),
    FIELD_ATTRIBUTES(m_InputActionsPerSecond, SerializeField_o),
    FIELD(Private, float, m_RepeatDelay, 0.5f),
    FIELD_ATTRIBUTES(m_RepeatDelay, SerializeField_o),
    FIELD(Private, bool, m_ForceModuleActive),
    FIELD_ATTRIBUTES(m_ForceModuleActive, SerializeField_o),
    CTOR(Protected, ()),
    PROPERTY(Public, int32_t, inputMode, get),
    PROPERTY(Public, bool, allowActivationOnMobileDevice, get, set),
    PROPERTY(Public, bool, forceModuleActive, get, set),
    PROPERTY(Public, float, inputActionsPerSecond, get, set),
    PROPERTY(Public, float, repeatDelay, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, horizontalAxis, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, verticalAxis, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, submitButton, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, cancelButton, get, set),
    METHOD(Private, bool, ShouldIgnoreEventsOnNoFocus, ()),
    METHOD(Public | Virtual, void, UpdateModule, ()),
    METHOD(Public | Virtual, bool, IsModuleSupported, ()),
    METHOD(Public | Virtual, bool, ShouldActivateModule, ()),
    METHOD(Public | Virtual, void, ActivateModule, ()),
    METHOD(Public | Virtual, void, DeactivateModule, ()),
    METHOD(Public | Virtual, void, Process, ()),
    METHOD(Private, bool, ProcessTouchEvents, ()),
    METHOD(Protected, void, ProcessTouchPress, (PointerEventData_o * pointerEvent, bool pressed, bool released)),
    METHOD(Protected, bool, SendSubmitEventToSelectedObject, ()),
    METHOD(Private, Vector2_v, GetRawMoveVector, ()),
    METHOD(Protected, bool, SendMoveEventToSelectedObject, ()),
    METHOD(Protected, void, ProcessMouseEvent, ()),
    METHOD(Protected | Virtual | NewSlot, bool, ForceAutoSelect, ()),
    METHOD(Protected, void, ProcessMouseEvent, (int32_t id)),
    METHOD(Protected, bool, SendUpdateEventToSelectedObject, ()),
    METHOD(Protected, void, ProcessMousePress, (PointerInputModule_MouseButtonEventData_o * data)),
    METHOD(Protected, GameObject_o*, GetCurrentFocusedGameObject, ()));

// The touch press and release of both touch-handling modules: the module's
// press, click, drag and hover steps for one pointer; *inputPointerEvent
// remembers the pointer.
void StandaloneInputModule_TouchPress(PointerInputModule_o* module, PointerEventData_o* pointerEvent, bool pressed,
                                      bool released, PointerEventData_o** inputPointerEvent);
// The press steps shared by touches and mouse buttons (enterOnPress: a
// touch enters what it presses).
void StandaloneInputModule_PressSteps(PointerInputModule_o* module, PointerEventData_o* pointerEvent,
                                      bool enterOnPress);
// The release steps 1 to 5 shared by touches and mouse buttons.
void StandaloneInputModule_ReleaseSteps(PointerEventData_o* pointerEvent);
} // namespace DorodEngine::UI
