// DorodEngine.UI.PointerEventData: the state of one pointer (a touch, or one
// mouse button), held by the input module and reused from frame to frame:
// its press, drag and hover targets, the hits of this frame and of the
// press, positions and click counting. A new one has pointerId -1,
// useDragThreshold true, button Left, an empty hovered list and every other
// value zero, false or null.
//
// Setting pointerPress to the object it holds changes nothing (engine-object
// equality); otherwise lastPress takes the old value, null included, so it
// always holds the previous distinct press target.
//
// worldPosition and worldNormal are obsolete and written by nothing: "Use
// either pointerCurrentRaycast.worldPosition or
// pointerPressRaycast.worldPosition" and "Use either
// pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal".
#pragma once

#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
struct PointerEventData_o;
// PointerEventData/InputButton: which mouse button (touches use Left).
VO_MANAGED_ENUM(PointerEventData_InputButton, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(PointerEventData_o, "InputButton"), VALUE(Left, 0), VALUE(Right, 1), VALUE(Middle, 2));
// PointerEventData/FramePressState: a mouse button's change within a frame.
VO_MANAGED_ENUM(PointerEventData_FramePressState, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(PointerEventData_o, "FramePressState"), VALUE(Pressed, 0), VALUE(Released, 1),
    VALUE(PressedAndReleased, 2), VALUE(NotChanged, 3));

using GameObjectList = vo::List<GameObject_o*>;

VO_MANAGED_CLASS(PointerEventData, BaseEventData_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, GameObject_o*, m_PointerEnter),
    FIELD(Private, GameObject_o*, m_PointerPress),
    FIELD(Private, GameObject_o*, m_LastPress),
    FIELD(Private, GameObject_o*, m_RawPointerPress),
    FIELD(Private, GameObject_o*, m_PointerDrag),
    FIELD(Private, RaycastResult_v, m_PointerCurrentRaycast),
    FIELD(Private, RaycastResult_v, m_PointerPressRaycast),
    // Every object the pointer is in: the entered object and its entered
    // parents.
    FIELD(Public, GameObjectList*, hovered, GameObjectList::New()),
    FIELD(Private, bool, m_EligibleForClick),
    FIELD(Private, int32_t, m_PointerId, -1),
    FIELD(Private, Vector2_v, m_Position),
    FIELD(Private, Vector2_v, m_Delta),
    FIELD(Private, Vector2_v, m_PressPosition),
    FIELD(Private, Vector3_v, m_WorldPosition),
    FIELD(Private, Vector3_v, m_WorldNormal),
    FIELD(Private, float, m_ClickTime),
    FIELD(Private, int32_t, m_ClickCount),
    FIELD(Private, Vector2_v, m_ScrollDelta),
    FIELD(Private, bool, m_UseDragThreshold, true),
    FIELD(Private, bool, m_Dragging),
    FIELD(Private, PointerEventData_InputButton, m_Button, PointerEventData_InputButton::Left),
    CTOR(Public, (EventSystem_o * eventSystem), (eventSystem)),
    PROPERTY(Public, GameObject_o*, pointerEnter, get, set),
    PROPERTY(Public, GameObject_o*, pointerPress, get, set),
    PROPERTY(Public, GameObject_o*, lastPress, get),
    METHOD(Private | SpecialName, void, set_lastPress, (GameObject_o * value)),
    PROPERTY(Public, GameObject_o*, rawPointerPress, get, set),
    PROPERTY(Public, GameObject_o*, pointerDrag, get, set),
    PROPERTY(Public, RaycastResult_v, pointerCurrentRaycast, get, set),
    PROPERTY(Public, RaycastResult_v, pointerPressRaycast, get, set),
    PROPERTY(Public, bool, eligibleForClick, get, set),
    PROPERTY(Public, int32_t, pointerId, get, set),
    PROPERTY(Public, Vector2_v, position, get, set),
    PROPERTY(Public, Vector2_v, delta, get, set),
    PROPERTY(Public, Vector2_v, pressPosition, get, set),
    PROPERTY(Public, Vector3_v, worldPosition, get, set),
    PROPERTY(Public, Vector3_v, worldNormal, get, set),
    PROPERTY(Public, float, clickTime, get, set),
    PROPERTY(Public, int32_t, clickCount, get, set),
    PROPERTY(Public, Vector2_v, scrollDelta, get, set),
    PROPERTY(Public, bool, useDragThreshold, get, set),
    PROPERTY(Public, bool, dragging, get, set),
    PROPERTY(Public, PointerEventData_InputButton, button, get, set),
    // The camera of the current hit's raycaster, null without one.
    PROPERTY(Public, Camera_o*, enterEventCamera, get),
    // The camera of the press hit's raycaster, null without one.
    PROPERTY(Public, Camera_o*, pressEventCamera, get),
    // delta / scrollDelta has a squared length above 0.
    METHOD(Public, bool, IsPointerMoving, ()),
    METHOD(Public, bool, IsScrolling, ()),
    // A line per item: position, delta, eligible for click, entered, pressed,
    // last pressed, dragged, use drag threshold, then the current hit and
    // the press hit, each after a heading line.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace DorodEngine::UI
