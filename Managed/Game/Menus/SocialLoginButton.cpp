/*
 * Keeps a menu label in step with the social service: enabling the button, a service change, a
 * language change and the end of a log-in all lead to Refresh, which reads the service's state
 * afresh. OnEnable subscribes to the service and the UI root, and OnDisable undoes both. OnClick
 * passes the config switch and the busy check before it chooses between log-out and log-in.
 */
#include "Managed/Game/Menus/SocialLoginButton.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

vo::Vo2ZozObject* LoginButtonService()
{
    return Singleton<GameDirector_o>::get_Instance()->get_SocialService();
}

// Each call builds a new delegate. The removal in OnDisable relies on delegates matching by target
// and method, so both must name the same button and "Refresh".
SocialChanged_o* LoginButtonChanged(SocialLoginButton_o* button)
{
    return SocialChanged_o::New(button, vo::ClassGetMethod(SocialLoginButton_o::vo_Class(), "Refresh", 0));
}

DorodEngine::DorodAction_o* LoginButtlanguageChanged(SocialLoginButton_o* button)
{
    return DorodEngine::DorodAction_o::New(button, vo::ClassGetMethod(SocialLoginButton_o::vo_Class(), "Refresh", 0));
}
} // namespace

void SocialLoginButton_o::Awake()
{
    if (Object_o::op_Implicit(labelHolder))
        label = labelHolder->GetComponent<LocalisedLabel_o>();
}

void SocialLoginButton_o::OnEnable()
{
    // Catches up with changes made while the button was disabled and no handler was attached.
    Refresh();
    vo::Vo2ZozObject* service = LoginButtonService();
    if (service != nullptr)
        ISocialService_add_Changed(service, LoginButtonChanged(this));
    UiRoot_o* root = UiRoot_o::get_Current();
    if (Object_o::op_Implicit(root))
        root->languageChanged = (
            DorodEngine::DorodAction_o::Combine(root->languageChanged, LoginButtlanguageChanged(this)));
}

void SocialLoginButton_o::OnDisable()
{
    // With the director gone there is no service or root to unsubscribe from.
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    vo::Vo2ZozObject* service = LoginButtonService();
    if (service != nullptr)
        ISocialService_remove_Changed(service, LoginButtonChanged(this));
    UiRoot_o* root = UiRoot_o::get_Current();
    if (Object_o::op_Implicit(root))
        root->languageChanged = (
            DorodEngine::DorodAction_o::Remove(root->languageChanged, LoginButtlanguageChanged(this)));
}

void SocialLoginButton_o::Refresh()
{
    vo::Vo2ZozObject* service =
        Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance()->get_SocialService() : nullptr;
    int32_t id = 28;
    // Logging in is tested first, so 29 wins over 30 if both hold; a null service leaves 28.
    if (service != nullptr && ISocialService_get_IsLoggingIn(service))
        id = 29;
    else if (service != nullptr && ISocialService_get_IsLoggedIn(service))
        id = 30;
    if (!Object_o::op_Implicit(label))
        return;
    label->SetTextId(id);
}

void SocialLoginButton_o::OnClick()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    // A missing config counts as the switch being off.
    if (!Object_o::op_Implicit(config) || !config->socialEnabled)
    {
        HudController_o* hud = HudController_o::get_Current();
        if (Object_o::op_Implicit(hud))
            hud->ShowNotice(VO_LITERAL("The social network is not available in this build"), 0, nullptr);
        return;
    }
    vo::Vo2ZozObject* service = LoginButtonService();
    if (service == nullptr || ISocialService_get_IsBusy(service))
        return;
    if (ISocialService_get_IsLoggedIn(service))
    {
        ISocialService_Logout(service);
        Refresh();
        return;
    }
    ISocialService_LogNamedEvent(service, VO_LITERAL("social_login"));
    ISocialService_Login(service, LoginDone_o::New(this, vo::ClassGetMethod(SocialLoginButton_o::vo_Class(), "OnLoginDone", 1)));
    Refresh();
}

// The result is ignored: the label comes from the service's state, so success and failure take the
// same path.
void SocialLoginButton_o::OnLoginDone(bool)
{
    Refresh();
}
} // namespace SpaceShooter
