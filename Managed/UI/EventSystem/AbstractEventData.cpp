/*
 * Holds one flag that stays set from Use until the next Reset; calling Use twice changes nothing.
 */
#include "Managed/UI/EventSystem/AbstractEventData.h"

namespace DorodEngine::UI
{
void AbstractEventData_o::Constructor() {}

void AbstractEventData_o::Reset()
{
    m_Used = false;
}

void AbstractEventData_o::Use()
{
    m_Used = true;
}

bool AbstractEventData_o::get_used()
{
    return m_Used;
}
} // namespace DorodEngine::UI
