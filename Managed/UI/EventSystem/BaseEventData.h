// DorodEngine.UI.BaseEventData: event data that belongs to one event
// system, given to the constructor and never changed. Its properties reach
// that event system (a null one raises NullReferenceException): the current
// input module, and the selected object, whose setter selects through the
// event system with this data, so that the select and deselect events of a
// selection made by a handler carry it.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/UI/EventSystem/AbstractEventData.h"
#include "Managed/UI/EventSystem/EventSystem.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(BaseEventData, AbstractEventData_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private | InitOnly, EventSystem_o*, m_EventSystem),
    CTOR(Public, (EventSystem_o * eventSystem)),
    PROPERTY(Public, UIBehaviour_o*, currentInputModule, get),
    PROPERTY(Public, GameObject_o*, selectedObject, get, set));
} // namespace DorodEngine::UI
