#include "Managed/Game/Levels/AchievementReporter.h"

#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
bool AchievementReporter_o::IsAuthenticated()
{
    return Singleton<AchievementReporter_o>::get_Exists() && Singleton<AchievementReporter_o>::get_Instance()->signedIn;
}

void AchievementReporter_o::SetSignedIn(bool value)
{
    signedIn = value;
    if (signInChanged != nullptr)
        signInChanged->Invoke(value);
}

void AchievementReporter_o::ShowAchievements()
{
    ShowScreen(VO_LITERAL("achievements"));
}

void AchievementReporter_o::ShowLeaderboards()
{
    ShowScreen(VO_LITERAL("leaderboards"));
}

void AchievementReporter_o::RequestStoreReview()
{
    GameLog_o::Log(VO_LITERAL("AchievementReporter: store review requested"));
}

void AchievementReporter_o::ShowBanner()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (DorodEngine::Object_o::op_Implicit(config) && config->achievementsEnabled)
        GameLog_o::Log(VO_LITERAL("AchievementReporter: banner"));
}

void AchievementReporter_o::ShowScreen(vo::Vo2ZozString* what)
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (!DorodEngine::Object_o::op_Implicit(config) || !config->achievementsEnabled)
        return;
    GameLog_o::Log(vo::Concat("AchievementReporter: show ", what));
    if (signedIn)
        return; // the platform's screen comes with the game centre's stand-in
    HudController_o* hud = HudController_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(hud))
        hud->ShowNotice(VO_LITERAL("Sign in to the game centre to see this"), 0, nullptr);
}
} // namespace SpaceShooter
