#include "Managed/Game/Menus/HudController.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
HudController_o* HudController_o::get_Current()
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(director, nullptr))
        return nullptr;
    return Singleton<GameDirector_o>::get_Instance()->get_Hud();
}

void HudController_o::SetState(int32_t newState)
{
    // The listeners see the previous state in the controller while they run.
    if (listener != nullptr)
        listener->Invoke(state, newState);
    state = newState;
}

bool HudController_o::get_OverlayShown()
{
    return overlayShown;
}

void HudController_o::ConsoleLog(vo::Vo2ZozString*)
{
}

void HudController_o::ConsoleWarning(vo::Vo2ZozString*)
{
}

void HudController_o::ConsoleError(vo::Vo2ZozString*)
{
}

void HudController_o::ShowNotice(vo::Vo2ZozString*, int32_t, vo::Vo2ZozObject*)
{
}
} // namespace SpaceShooter
