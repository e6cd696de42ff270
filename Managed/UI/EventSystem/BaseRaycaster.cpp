/*
 * Gives raycasters their default answers, their place in the shared raycaster list and their
 * diagnostic text. The three free functions each look up a base slot once, keep it in a local
 * static and call through it virtually, so a derived getter answers; ToString reads the camera and
 * both priorities that way.
 */
#include "Managed/UI/EventSystem/BaseRaycaster.h"

#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <limits>

namespace DorodEngine::UI
{
void BaseRaycaster_o::Constructor() {}

// A call that lands here instead of in an override raises an exception, as in get_eventCamera
// below.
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

// EventSystem_o::RaycastComparer puts the higher value first, so this default ranks behind any
// larger priority; two defaults tie and the next key decides.
int32_t BaseRaycaster_o::get_sortOrderPriority()
{
    return std::numeric_limits<int32_t>::min();
}

int32_t BaseRaycaster_o::get_renderOrderPriority()
{
    return std::numeric_limits<int32_t>::min();
}

vo::Vo2ZozString* BaseRaycaster_o::ToString()
{
    return vo::Concat("Name: ", get_gameObject(), "\n",
                      "eventCamera: ", BaseRaycaster_EventCamera(this), "\n",
                      "sortOrderPriority: ", BaseRaycaster_SortOrderPriority(this), "\n",
                      "renderOrderPriority: ", BaseRaycaster_RenderOrderPriority(this));
}

void BaseRaycaster_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    RaycasterManager_o::AddRaycaster(this);
}

// Undoes OnEnable in reverse: the raycaster leaves the list before the base class's disable step
// runs.
void BaseRaycaster_o::OnDisable()
{
    RaycasterManager_o::RemoveRaycasters(this);
    UIBehaviour_o::OnDisable();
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
