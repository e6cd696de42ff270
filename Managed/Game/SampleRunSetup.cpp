#include "Managed/Game/SampleRunSetup.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Units/UnitRegistry.h"

namespace SpaceShooter
{
void SampleRunSetup_o::Awake()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(registry))
    {
        DorodEngine::Debug::LogError(VO_LITERAL("SampleRunSetup: no unit registry"));
        return;
    }
    registry->playerCount = m_PlayerCount;
    int32_t chosen = 0;
    for (uintptr_t i = 0; i < registry->slots->maxLength; ++i)
    {
        const int32_t ship = m_Ships != nullptr && i < m_Ships->maxLength ? m_Ships->Data()[i] : -1;
        registry->slots->Data()[i] = ship;
        chosen += ship >= 0 ? 1 : 0;
    }
    registry->selectionCount = chosen;
}
} // namespace SpaceShooter
