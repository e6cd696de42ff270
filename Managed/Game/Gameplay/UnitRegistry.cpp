#include "Managed/Game/Gameplay/UnitRegistry.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
UnitRegistry_o* UnitRegistry_o::get_Current()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    return Singleton<GameDirector_o>::get_Instance()->get_UnitRegistry();
}

void UnitRegistry_o::ResetSlots()
{
    selectionCount = 0;
    if (slots != nullptr)
        for (uintptr_t i = 0; i < slots->maxLength; ++i)
            slots->At(i) = -1;
}
} // namespace SpaceShooter
