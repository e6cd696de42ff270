/*
 * Asks the stored event system afresh on each property call and caches nothing, so a module or
 * selection changed elsewhere shows at once, even in event data that is being reused.
 */
#include "Managed/UI/EventSystem/BaseEventData.h"

#include "Managed/UI/EventSystem/BaseInputModule.h"

namespace DorodEngine::UI
{
void BaseEventData_o::Constructor(EventSystem_o* eventSystem)
{
    m_EventSystem = eventSystem;
}

UIBehaviour_o* BaseEventData_o::get_currentInputModule()
{
    return vo::NullCheck(m_EventSystem)->currentInputModule();
}

GameObject_o* BaseEventData_o::get_selectedObject()
{
    return vo::NullCheck(m_EventSystem)->currentSelectedGameObject();
}

void BaseEventData_o::set_selectedObject(GameObject_o* value)
{
    vo::NullCheck(m_EventSystem)->SetSelectedGameObject(value, this);
}
} // namespace DorodEngine::UI
