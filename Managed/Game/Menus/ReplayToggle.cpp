/*
 * Keeps a switch and the HUD's replay setting in step: Start copies the setting into the switch,
 * and OnValueChanged copies the switch back to the HUD. The initialised flag divides the handler,
 * so that until Start has finished a change reaches the HUD but goes no further.
 */
#include "Managed/Game/Menus/ReplayToggle.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

void ReplayToggle_o::Awake()
{
    toggle = DorodEngine::Component_GetComponentOf<DorodEngine::UI::Toggle_o>(this);
}

void ReplayToggle_o::Start()
{
    if (Object_o::op_Implicit(toggle))
    {
        HudController_o* hud = HudController_o::get_Current();
        toggle->set_isOn(Object_o::op_Implicit(hud) && hud->replayEnabled);
    }
    // Set last, because set_isOn above can run OnValueChanged, which must still find this false.
    initialised = true;
}

void ReplayToggle_o::OnValueChanged(bool on)
{
    if (initialised)
        Singleton<GameAudio_o>::get_Instance()->PlayPresetSound2();
    HudController_o* hud = HudController_o::get_Current();
    // Takes the switch's own state, not the argument; during Start this only writes back the value
    // just read from the HUD.
    if (Object_o::op_Implicit(hud) && Object_o::op_Implicit(toggle))
        hud->SetReplayEnabled(toggle->get_isOn());
    if (!initialised)
        return;
    if (Singleton<GameDataService_o>::get_Exists())
        Singleton<GameDataService_o>::get_Instance()->SaveLocal();
    if (!on)
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
    vo::Vo2ZozObject* service = director != nullptr ? director->get_SocialService() : nullptr;
    if (service != nullptr)
        ISocialService_LogNamedEvent(service, VO_LITERAL("ReplayEnabled"));
}
} // namespace SpaceShooter
