// DorodEngine.UI.PointerInputModule: what every pointer-driven input module
// needs: a table of pointer data per pointer id (the mouse buttons -1, -2,
// -3; touches their finger id), the per-frame pointer data of touches and
// of the three mouse buttons with a raycast through the event system,
// hover (ProcessMove), dragging (ProcessDrag) and clearing it all.
//
// Touch data: a new pointer starts at the touch's position (its first delta
// is zero); pressed when new or Began, released when Ended or Canceled; a
// cancelled touch is not raycast. Mouse data: with the cursor locked the
// position reads (-1, -1) with no delta; the right and middle buttons copy
// the left data.
//
// A drag starts in the first moving frame in which the pointer is at least
// the event system's threshold from its press position (at once without
// useDragThreshold); a drag target other than the press target cancels the
// press (pointer up, no click).
//
// Its four virtual slots follow BaseInputModule's: GetMousePointerEventData
// (), GetMousePointerEventData (id), ProcessMove, ProcessDrag.
//
// The nested ButtonState, MouseButtonEventData and MouseState hold the
// mouse buttons' frame state.
#pragma once

#include "Managed/UI/EventSystem/BaseInputModule.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace DorodEngine::UI
{
struct PointerInputModule_o;
struct PointerInputModule_MouseButtonEventData_o;

// PointerInputModule/MouseButtonEventData: one button's press state of the
// frame and its pointer data.
VO_MANAGED_CLASS(PointerInputModule_MouseButtonEventData, vo::Object_o, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(PointerInputModule_o, "MouseButtonEventData"),
    FIELD(Public, PointerEventData_FramePressState, buttonState),
    FIELD(Public, PointerEventData_o*, buttonData),
    METHOD(Public, bool, PressedThisFrame, ()),
    METHOD(Public, bool, ReleaseThisFrame, ()));

// PointerInputModule/ButtonState: a tracked mouse button.
VO_MANAGED_CLASS(PointerInputModule_ButtonState, vo::Object_o, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(PointerInputModule_o, "ButtonState"),
    FIELD(Private, PointerEventData_InputButton, m_Button, PointerEventData_InputButton::Left),
    FIELD(Private, PointerInputModule_MouseButtonEventData_o*, m_EventData),
    PROPERTY(Public, PointerInputModule_MouseButtonEventData_o*, eventData, get, set),
    PROPERTY(Public, PointerEventData_InputButton, button, get, set));

using ButtonStateList = vo::List<PointerInputModule_ButtonState_o*>;

// PointerInputModule/MouseState: the tracked buttons, each added on its
// first query.
VO_MANAGED_CLASS(PointerInputModule_MouseState, vo::Object_o, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(PointerInputModule_o, "MouseState"),
    FIELD(Private, ButtonStateList*, m_TrackedButtons, ButtonStateList::New()),
    METHOD(Public, bool, AnyPressesThisFrame, ()),
    METHOD(Public, bool, AnyReleasesThisFrame, ()),
    METHOD(Public, PointerInputModule_ButtonState_o*, GetButtonState, (PointerEventData_InputButton button)),
    METHOD(Public, void, SetButtonState,
           (PointerEventData_InputButton button, PointerEventData_FramePressState stateForMouseButton,
            PointerEventData_o* data)));

using PointerDataTable = vo::Dictionary<int32_t, PointerEventData_o*>;

VO_MANAGED_CLASS(PointerInputModule, BaseInputModule_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract,
    CPP(static constexpr int32_t kMouseLeftId = -1; static constexpr int32_t kMouseRightId = -2;
        static constexpr int32_t kMouseMiddleId = -3;),
    FIELD(Protected | NonSerialized, PointerDataTable*, m_PointerData, PointerDataTable::New()),
    FIELD(Private | NonSerialized, PointerInputModule_MouseState_o*, m_MouseState, vo::New<PointerInputModule_MouseState_o>()),
    CTOR(Protected, ()),
    METHOD(Protected, bool, GetPointerData, (int32_t id, PointerEventData_o** data, bool create)),
    METHOD(Protected, void, RemovePointerData, (PointerEventData_o * data)),
    METHOD(Protected, PointerEventData_o*, GetTouchPointerEventData, (Touch_v input, bool* pressed, bool* released)),
    METHOD(Protected, void, CopyFromTo, (PointerEventData_o * from, PointerEventData_o* to)),
    METHOD(Protected, PointerEventData_FramePressState, StateForMouseButton, (int32_t buttonId)),
    METHOD(Protected | Virtual | NewSlot, PointerInputModule_MouseState_o*, GetMousePointerEventData, ()),
    METHOD(Protected | Virtual | NewSlot, PointerInputModule_MouseState_o*, GetMousePointerEventData, (int32_t id)),
    METHOD(Protected, PointerEventData_o*, GetLastPointerEventData, (int32_t id)),
    STATIC_METHOD(Private, bool, ShouldStartDrag, (Vector2_v pressPos, Vector2_v currentPos, float threshold, bool useDragThreshold)),
    METHOD(Protected | Virtual | NewSlot, void, ProcessMove, (PointerEventData_o * pointerEvent)),
    METHOD(Protected | Virtual | NewSlot, void, ProcessDrag, (PointerEventData_o * pointerEvent)),
    METHOD(Public | Virtual, bool, IsPointerOverGameObject, (int32_t pointerId)),
    METHOD(Protected, void, ClearSelection, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()),
    METHOD(Protected, void, DeselectIfSelectionChanged, (GameObject_o * currentOverGo, BaseEventData_o* pointerEvent)));

// The receiver's overrides (virtual calls).
PointerInputModule_MouseState_o* PointerInputModule_GetMousePointerEventData(PointerInputModule_o* self, int32_t id);
void PointerInputModule_ProcessMove(PointerInputModule_o* self, PointerEventData_o* pointerEvent);
void PointerInputModule_ProcessDrag(PointerInputModule_o* self, PointerEventData_o* pointerEvent);
} // namespace DorodEngine::UI
