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
} // namespace SpaceShooter
