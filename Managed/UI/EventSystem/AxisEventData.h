// DorodEngine.UI.AxisEventData: the data of a navigation (move) event: the
// raw input and the direction it was classified as (None at first).
// DorodEngine.UI.MoveDirection: Left 0, Up 1, Right 2, Down 3, None 4.
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
VO_MANAGED_ENUM(MoveDirection, int32_t, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    VALUE(Left, 0), VALUE(Up, 1), VALUE(Right, 2), VALUE(Down, 3), VALUE(None, 4));

VO_MANAGED_CLASS(AxisEventData, BaseEventData_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, Vector2_v, m_MoveVector),
    FIELD(Private, MoveDirection, m_MoveDir, MoveDirection::None),
    CTOR(Public, (EventSystem_o * eventSystem), (eventSystem)),
    PROPERTY(Public, Vector2_v, moveVector, get, set),
    PROPERTY(Public, MoveDirection, moveDir, get, set));
} // namespace DorodEngine::UI
