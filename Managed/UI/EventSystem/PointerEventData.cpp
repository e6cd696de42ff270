#include "Managed/UI/EventSystem/PointerEventData.h"

#include "Managed/DorodEngine/Object.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace DorodEngine::UI
{
void PointerEventData_o::Constructor(EventSystem_o*) {}

#define DOROD_POINTER_EVENT_DATA_PROPERTY(Type, name, field)     \
    Type PointerEventData_o::get_##name() { return field; }     \
    void PointerEventData_o::set_##name(Type value) { field = value; }
DOROD_POINTER_EVENT_DATA_PROPERTY(GameObject_o*, pointerEnter, m_PointerEnter)
DOROD_POINTER_EVENT_DATA_PROPERTY(GameObject_o*, rawPointerPress, m_RawPointerPress)
DOROD_POINTER_EVENT_DATA_PROPERTY(GameObject_o*, pointerDrag, m_PointerDrag)
DOROD_POINTER_EVENT_DATA_PROPERTY(RaycastResult_v, pointerCurrentRaycast, m_PointerCurrentRaycast)
DOROD_POINTER_EVENT_DATA_PROPERTY(RaycastResult_v, pointerPressRaycast, m_PointerPressRaycast)
DOROD_POINTER_EVENT_DATA_PROPERTY(bool, eligibleForClick, m_EligibleForClick)
DOROD_POINTER_EVENT_DATA_PROPERTY(int32_t, pointerId, m_PointerId)
DOROD_POINTER_EVENT_DATA_PROPERTY(Vector2_v, position, m_Position)
DOROD_POINTER_EVENT_DATA_PROPERTY(Vector2_v, delta, m_Delta)
DOROD_POINTER_EVENT_DATA_PROPERTY(Vector2_v, pressPosition, m_PressPosition)
DOROD_POINTER_EVENT_DATA_PROPERTY(Vector3_v, worldPosition, m_WorldPosition)
DOROD_POINTER_EVENT_DATA_PROPERTY(Vector3_v, worldNormal, m_WorldNormal)
DOROD_POINTER_EVENT_DATA_PROPERTY(float, clickTime, m_ClickTime)
DOROD_POINTER_EVENT_DATA_PROPERTY(int32_t, clickCount, m_ClickCount)
DOROD_POINTER_EVENT_DATA_PROPERTY(Vector2_v, scrollDelta, m_ScrollDelta)
DOROD_POINTER_EVENT_DATA_PROPERTY(bool, useDragThreshold, m_UseDragThreshold)
DOROD_POINTER_EVENT_DATA_PROPERTY(bool, dragging, m_Dragging)
DOROD_POINTER_EVENT_DATA_PROPERTY(PointerEventData_InputButton, button, m_Button)
#undef DOROD_POINTER_EVENT_DATA_PROPERTY

GameObject_o* PointerEventData_o::get_pointerPress()
{
    return m_PointerPress;
}

void PointerEventData_o::set_pointerPress(GameObject_o* value)
{
    if (DorodEngine::Object_o::op_Equality(m_PointerPress, value))
        return;
    set_lastPress(m_PointerPress);
    m_PointerPress = value;
}

GameObject_o* PointerEventData_o::get_lastPress()
{
    return m_LastPress;
}

void PointerEventData_o::set_lastPress(GameObject_o* value)
{
    m_LastPress = value;
}

namespace
{
Camera_o* EventCameraOf(BaseRaycaster_o* module)
{
    return DorodEngine::Object_o::op_Equality(module, nullptr) ? nullptr : BaseRaycaster_EventCamera(module);
}

float SquaredLength(Vector2_v v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

Camera_o* PointerEventData_o::get_enterEventCamera()
{
    return EventCameraOf(m_PointerCurrentRaycast.module);
}

Camera_o* PointerEventData_o::get_pressEventCamera()
{
    return EventCameraOf(m_PointerPressRaycast.module);
}

bool PointerEventData_o::IsPointerMoving()
{
    return SquaredLength(m_Delta) > 0.0f;
}

bool PointerEventData_o::IsScrolling()
{
    return SquaredLength(m_ScrollDelta) > 0.0f;
}

vo::Vo2ZozString* PointerEventData_o::ToString()
{
    return vo::Concat("Position: ", m_Position, "\n",
                      "Delta: ", m_Delta, "\n",
                      "Eligible for click: ", m_EligibleForClick, "\n",
                      "Entered: ", m_PointerEnter, "\n",
                      "Pressed: ", m_PointerPress, "\n",
                      "Last pressed: ", m_LastPress, "\n",
                      "Dragged: ", m_PointerDrag, "\n",
                      "Use drag threshold: ", m_UseDragThreshold, "\n",
                      "Current raycast:\n",
                      m_PointerCurrentRaycast.ToString(), "\n",
                      "Press raycast:\n",
                      m_PointerPressRaycast.ToString());
}
} // namespace DorodEngine::UI
