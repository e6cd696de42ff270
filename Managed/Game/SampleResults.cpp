/*
 * Reports the finished level once, when the component starts. The run's score goes to the
 * achievement reporter if there is one, then to the social service as a play-end event, and is
 * posted as a score if the player is logged in.
 */
#include "Managed/Game/SampleResults.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/FieldPanel.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using namespace DorodEngine;

void SampleResults_o::Start()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    vo::Vo2ZozObject* service = Singleton<GameDirector_o>::get_Instance()->get_SocialService();
    if (service == nullptr)
        return;
    const int32_t score = SampleScore_o::get_RunScore();
    Debug::Log(vo::Concat("SampleResults: the level ended with score ", score), this);
    // The game centre's reports of a one-player game: the score, nothing of
    // the other two values.
    if (Singleton<AchievementReporter_o>::get_Exists())
    {
        // Value-initialised, so the fields not set below are zero.
        ResultSummary_v summary{};
        summary.mode = 1;
        summary.first = score;
        AchievementReporter_o::ReportGameResult(summary);
    }
    // Logged whether or not the player is signed in; only the posting below depends on that.
    ISocialService_LogPlayEnd(service, false, m_PlayCount, 1, 0, 0, score, m_Kind);
    if (ISocialService_get_IsLoggedIn(service))
        ISocialService_PostScore(service, score);
}
} // namespace SpaceShooter
