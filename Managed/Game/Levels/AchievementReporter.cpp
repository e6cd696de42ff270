#include "Managed/Game/Levels/AchievementReporter.h"

#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"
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

void AchievementReporter_o::ReportProgress(vo::Vo2ZozString* id, float percent)
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (!DorodEngine::Object_o::op_Implicit(config) || !config->achievementsEnabled || !signedIn)
        return;
    if (!DorodEngine::Object_o::op_Implicit(HudController_o::get_Current()))
        return;
    GameLog_o::Log(vo::Concat(vo::Concat("AchievementReporter: progress ", id), vo::Concat(" ", vo::SingleToString(percent))));
}

vo::Vo2ZozString* AchievementReporter_o::AchievementId(int32_t entry)
{
    // The game centre's ids, until the game's achievement data brings its own.
    static const char* const kIds[] = {"achievement_0", "achievement_1", "achievement_2", "achievement_3",
                                       "achievement_4", "achievement_5", "achievement_6", "achievement_7",
                                       "achievement_8", "achievement_9"};
    if (entry < 0 || entry >= static_cast<int32_t>(sizeof(kIds) / sizeof(kIds[0])))
        return nullptr;
    return vo::StringNew(kIds[entry]);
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
