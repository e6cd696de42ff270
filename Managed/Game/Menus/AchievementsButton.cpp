/*
 * Shows the sign-in state as a colour and opens the achievements or leaderboard screen. While
 * enabled, the button listens to AchievementReporter's signInChanged, which calls SetSignedIn.
 * Both Show methods first pass AchievementsButtonMayShow, which either explains a refusal through
 * a HUD notice or logs the event and lets the reporter open its screen.
 */
#include "Managed/Game/Menus/AchievementsButton.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

// Makes a new delegate on each call, so Remove has to match it by target and method, not by
// identity.
SignInChanged_o* AchievementsButtonHandler(AchievementsButton_o* button)
{
    return SignInChanged_o::New(button, vo::ClassGetMethod(AchievementsButton_o::vo_Class(), "SetSignedIn", 1));
}

void AchievementsButtonNotice(const char* text)
{
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        hud->ShowNotice(vo::StringNew(text), 0, nullptr);
}

// The editor's notice, or the analytics event and the screen, or the
// disabled notice.
bool AchievementsButtonMayShow(const char* eventText)
{
    if (DorodEngine::Application_o::isEditor())
    {
        AchievementsButtonNotice("The game centre is not available in the editor");
        return false;
    }
    GameConfig_o* config = GameConfig_o::get_Instance();
    // A missing config counts as achievements being off.
    if (!Object_o::op_Implicit(config) || !config->achievementsEnabled)
    {
        AchievementsButtonNotice("Achievements are off in this build");
        return false;
    }
    vo::Vo2ZozObject* service = Singleton<GameDirector_o>::get_Instance()->get_SocialService();
    // Logging is optional: without a service the screen still opens.
    if (service != nullptr)
        ISocialService_LogNamedEvent(service, vo::StringNew(eventText));
    return true;
}
} // namespace

void AchievementsButton_o::OnEnableButton()
{
    // Read directly first, because a change made while the button was disabled was not delivered
    // to it.
    SetSignedIn(AchievementReporter_o::IsAuthenticated());
    AchievementReporter_o* reporter = Singleton<AchievementReporter_o>::get_Instance();
    if (Object_o::op_Implicit(reporter))
        reporter->signInChanged = SignInChanged_o::Combine(reporter->signInChanged, AchievementsButtonHandler(this));
}

void AchievementsButton_o::OnDisableButton()
{
    // Checked before get_Instance; with no reporter there is nothing to unsubscribe from.
    if (!Singleton<AchievementReporter_o>::get_Exists())
        return;
    AchievementReporter_o* reporter = Singleton<AchievementReporter_o>::get_Instance();
    reporter->signInChanged = SignInChanged_o::Remove(reporter->signInChanged, AchievementsButtonHandler(this));
}

void AchievementsButton_o::SetSignedIn(bool signedIn)
{
    // A button without a graphic ignores the change, so the handler may run either way.
    if (!Object_o::op_Implicit(graphic))
        return;
    graphic->set_color(signedIn ? GameUtil_o::ColorFromBytes(125, 255, 73, 160)
                                : GameUtil_o::ColorFromBytes(15, 10, 41, 160));
}

void AchievementsButton_o::ShowAchievements()
{
    if (AchievementsButtonMayShow("achievements"))
        Singleton<AchievementReporter_o>::get_Instance()->ShowAchievements();
}

void AchievementsButton_o::ShowLeaderboard()
{
    if (AchievementsButtonMayShow("leaderboard"))
        Singleton<AchievementReporter_o>::get_Instance()->ShowLeaderboards();
}
} // namespace SpaceShooter
