#include "Managed/UI/EventSystem/EventSystem.h"

namespace DorodEngine::UI
{
UIBehaviour_o* EventSystem_o::get_currentInputModule()
{
    return m_CurrentInputModule;
}

GameObject_o* EventSystem_o::get_currentSelectedGameObject()
{
    return m_CurrentSelected;
}

void EventSystem_o::SetSelectedGameObject(GameObject_o* selected, BaseEventData_o*)
{
    m_CurrentSelected = selected;
}
} // namespace DorodEngine::UI
