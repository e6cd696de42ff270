#include "Managed/UI/EventSystem/BaseRaycaster.h"

#include "Platform/ScriptingRuntime/VoException.h"

#include <limits>

namespace DorodEngine::UI
{
void BaseRaycaster_o::Constructor() {}

void BaseRaycaster_o::Raycast(PointerEventData_o*, RaycastResultList*)
{
    vo::RaiseMissingMethodException("DorodEngine.UI.BaseRaycaster::Raycast is abstract");
}

Camera_o* BaseRaycaster_o::get_eventCamera()
{
    vo::RaiseMissingMethodException("DorodEngine.UI.BaseRaycaster::get_eventCamera is abstract");
}

int32_t BaseRaycaster_o::get_priority()
{
    return 0;
}

int32_t BaseRaycaster_o::get_sortOrderPriority()
{
    return std::numeric_limits<int32_t>::min();
}

int32_t BaseRaycaster_o::get_renderOrderPriority()
{
    return std::numeric_limits<int32_t>::min();
}

Camera_o* BaseRaycaster_EventCamera(BaseRaycaster_o* self)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<Camera_o*()>(BaseRaycaster_o::vo_Class(), "get_eventCamera");
    return vo::CallVirtual<Camera_o*()>(vo::NullCheck(self), s_Method);
}

int32_t BaseRaycaster_SortOrderPriority(BaseRaycaster_o* self)
{
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<int32_t()>(BaseRaycaster_o::vo_Class(), "get_sortOrderPriority");
    return vo::CallVirtual<int32_t()>(vo::NullCheck(self), s_Method);
}

int32_t BaseRaycaster_RenderOrderPriority(BaseRaycaster_o* self)
{
    static const vo::MethodInfo* s_Method =
        vo::FindMethod<int32_t()>(BaseRaycaster_o::vo_Class(), "get_renderOrderPriority");
    return vo::CallVirtual<int32_t()>(vo::NullCheck(self), s_Method);
}
} // namespace DorodEngine::UI
