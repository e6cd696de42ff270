/*
 * Turns the results of a finished level into Game Center scores and achievement progress. Start
 * hooks OnLevelResults to the director's results event; the handler picks four numbers out of the
 * results and passes them to ReportGameResult, which reports them through the singleton. A report
 * is queued in jobs only if MayReport agrees, and ProcessQueue then moves the queue on.
 * Identifiers come from one table shared through the class statics and are addressed by position,
 * so the order of its texts is fixed by the numbers used further down. Apart from that, Update
 * watches the sign-in state and announces changes.
 */
#include "Managed/Game/Levels/AchievementReporter.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameCenter/GameCenterPlatform.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/StoreKit/StoreKit.h"

#include <initializer_list>

namespace SpaceShooter
{
namespace
{
// Builds the table on first use and stores it only once it is filled. Entries 4, 5 and 6 end in a
// dot and are prefixes that a number completes. Inserting a text anywhere but at the end would
// shift the positions the report methods rely on.
ReporterIds* ReporterIdTable()
{
    AchievementReporter_o::vo_Statics* statics = AchievementReporter_o::vo_GetStatics();
    if (statics->ids == nullptr)
    {
        const std::initializer_list<const char*> texts = {
            "spaceshooter.board.score",       "spaceshooter.board.score.coop", "spaceshooter.board.second",
            "spaceshooter.board.third",       "spaceshooter.board.level.",     "spaceshooter.stage.a.",
            "spaceshooter.stage.b.",          "spaceshooter.first.flight",     "spaceshooter.tally",
            "spaceshooter.tally.hundreds",    "spaceshooter.full.escort",      "spaceshooter.fleet.escort",
            "spaceshooter.rescue",            "spaceshooter.chain.breaker",
        };
        auto* ids = ReporterIds::New(static_cast<intptr_t>(texts.size()));
        int32_t i = 0;
        for (const char* text : texts)
            ids->Data()[i++] = vo::StringNew(text);
        statics->ids = ids;
    }
    return statics->ids;
}

// Does no range check, unlike GetId; callers must pass 0 to 13.
vo::Vo2ZozString* ReporterId(int32_t index)
{
    return ReporterIdTable()->Data()[index];
}

// The flag is chosen by a pointer to member. Without a live config every switch counts as off.
bool ReporterConfigSwitch(bool GameConfig_o::*flag)
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    return DorodEngine::Object_o::op_Implicit(config) && config->*flag;
}
} // namespace

void AchievementReporter_o::Start()
{
    ReporterIdTable();
    // The subscribed flag keeps the handler from being added twice. If no director exists yet, it
    // stays false and OnDestroy has nothing to undo.
    if (!subscribed && Singleton<GameDirector_o>::get_Exists())
    {
        GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
        // Combine returns the joined handler, so the result must be stored back. The method is
        // looked up by name and parameter count; renaming OnLevelResults means changing the text
        // here and in OnDestroy.
        director->onResults = ResultsHandler_o::Combine(
            director->onResults, ResultsHandler_o::New(this, vo::ClassGetMethod(vo_Class(), "OnLevelResults", 1)));
        subscribed = true;
    }
}

void AchievementReporter_o::OnDestroy()
{
    // Existence is tested before the instance is fetched, since the director may already be gone
    // at shutdown.
    if (!subscribed || !Singleton<GameDirector_o>::get_Exists())
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    // Removal matches by target and method, so a newly made handler works as long as it names the
    // same pair as in Start.
    director->onResults = ResultsHandler_o::Remove(
        director->onResults, ResultsHandler_o::New(this, vo::ClassGetMethod(vo_Class(), "OnLevelResults", 1)));
    subscribed = false;
}

void AchievementReporter_o::Update()
{
    const bool now = IsAuthenticated();
    // Compares with the last known state, so listeners hear only of changes and not of every
    // frame.
    if (now != signedIn)
        SetSignedIn(now);
}

void AchievementReporter_o::OnApplicationPause(bool paused)
{
    // Signs in when the application resumes, not when it pauses.
    if (!paused)
        SignInIfEnabled();
}

void AchievementReporter_o::SignInIfEnabled()
{
    if (ReporterConfigSwitch(&GameConfig_o::gameCenterEnabled))
        vo::NullCheck(jobs)->SignInPlayer();
}

bool AchievementReporter_o::IsAuthenticated()
{
    return GameCenterPlatform_o::get_localUserAuthenticated();
}

void AchievementReporter_o::SetSignedIn(bool value)
{
    // Stored before the event is raised, so a listener that reads the field sees the new state.
    signedIn = value;
    if (signInChanged != nullptr)
        signInChanged->Invoke(value);
}

// Needs a live HUD that does not suppress records, both config switches and a signed-in player.
// Scores pass the same gate, so turning achievements off stops them too.
bool AchievementReporter_o::MayReport()
{
    HudController_o* hud = HudController_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(hud) || hud->recordsSuppressed)
        return false;
    if (!ReporterConfigSwitch(&GameConfig_o::gameCenterEnabled))
        return false;
    if (!ReporterConfigSwitch(&GameConfig_o::achievementsEnabled))
        return false;
    return IsAuthenticated();
}

vo::Vo2ZozString* AchievementReporter_o::GetId(int32_t entry)
{
    ReporterIds* table = ReporterIdTable();
    // The negative test must come before the unsigned cast; anything outside the table gives null.
    if (entry < 0 || static_cast<uintptr_t>(entry) >= table->maxLength)
        return nullptr;
    return table->Data()[entry];
}

void AchievementReporter_o::ReportProgress(vo::Vo2ZozString* achievementId, double percent)
{
    // A refused report is dropped, not kept for a later sign-in.
    if (!MayReport())
        return;
    // The player id is taken when the job is queued, so the report stays tied to whoever was
    // signed in at that moment.
    vo::NullCheck(jobs)->Enqueue(
        vo::New<ReportProgressJob_o>(GameCenterPlatform_o::get_localUserId(), achievementId, percent));
}

void AchievementReporter_o::ReportScore(vo::Vo2ZozString* boardId, int64_t score)
{
    if (!MayReport())
        return;
    vo::NullCheck(jobs)->Enqueue(vo::New<ReportScoreJob_o>(GameCenterPlatform_o::get_localUserId(), boardId, score));
}

void AchievementReporter_o::ProcessQueue()
{
    if (ReporterConfigSwitch(&GameConfig_o::gameCenterEnabled))
        vo::NullCheck(jobs)->ProcessNext();
}

void AchievementReporter_o::ShowAchievements()
{
    if (ReporterConfigSwitch(&GameConfig_o::gameCenterEnabled))
        vo::NullCheck(jobs)->ShowAchievements();
}

void AchievementReporter_o::ShowLeaderboards()
{
    if (ReporterConfigSwitch(&GameConfig_o::gameCenterEnabled))
        vo::NullCheck(jobs)->ShowLeaderboards();
}

void AchievementReporter_o::ReportScore0(int32_t value)
{
    ReportScore(ReporterId(0), value);
}

void AchievementReporter_o::ReportScore1(int32_t value)
{
    ReportScore(ReporterId(1), value);
}

// One value feeds three reports. With 250, the board gets 250, entry 8 gets 250 percent and entry
// 9 gets 2.5 percent; nothing is capped here.
void AchievementReporter_o::ReportScore2(int32_t value)
{
    ReportScore(ReporterId(2), value);
    ReportProgress(ReporterId(8), static_cast<double>(value));
    ReportProgress(ReporterId(9), static_cast<double>(value) / 100.0);
}

void AchievementReporter_o::ReportScore3(int32_t value)
{
    ReportScore(ReporterId(3), value);
}

void AchievementReporter_o::ReportIndexedScore(int32_t index, int32_t value)
{
    // Widened before adding, so the largest index cannot overflow. Index 0 gives the identifier
    // ending in "level.1".
    const int64_t number = static_cast<int64_t>(index) + 1;
    ReportScore(vo::Concat(ReporterId(4), vo::StringNew(std::to_string(number).c_str())), value);
}

void AchievementReporter_o::ReportStageProgress(int32_t prefix, int32_t stage, int32_t step)
{
    // The unsigned casts reject negative values together with those above 4 and 7.
    if (static_cast<uint32_t>(stage) > 4u || static_cast<uint32_t>(step) > 7u)
        return;
    // Eight steps of 12.5 percent: step 0 gives 12.5, step 2 gives 37.5 and step 7 gives 100.
    const double percent = static_cast<double>(step + 1) * 0.125 * 100.0;
    ReportProgress(vo::Concat(ReporterId(prefix), vo::StringNew(std::to_string(stage + 1).c_str())), percent);
}

void AchievementReporter_o::ReportStageProgressA(int32_t stage, int32_t step)
{
    ReportStageProgress(5, stage, step);
}

void AchievementReporter_o::ReportStageProgressB(int32_t stage, int32_t step)
{
    ReportStageProgress(6, stage, step);
}

void AchievementReporter_o::ReportGameResult(ResultSummary_v summary)
{
    AchievementReporter_o* reporter = Singleton<AchievementReporter_o>::get_Instance();
    if (!DorodEngine::Object_o::op_Implicit(reporter))
        return;
    // Modes above 1 go to board entry 1, the others to entry 0.
    if (summary.mode > 1)
        reporter->ReportScore1(summary.first);
    else
        reporter->ReportScore0(summary.first);
    reporter->ReportScore2(summary.second);
    reporter->ReportScore3(summary.third);
    // Up to five reports have been queued by now, but the queue is asked to advance only once.
    reporter->ProcessQueue();
}

void AchievementReporter_o::OnLevelResults(LevelResults_o* results)
{
    // Slot 8 is the highest one read below, so at least nine values are needed.
    if (results == nullptr || results->values == nullptr || results->values->maxLength < 9)
        return;
    const int32_t* v = results->values->Data();
    ResultSummary_v summary{};
    summary.mode = v[0];
    summary.first = v[6];
    summary.second = v[7];
    summary.third = v[8];
    ReportGameResult(summary);
}

void AchievementReporter_o::RequestStoreReview()
{
    GameLog_o::Log(VO_LITERAL("AchievementReporter: store review requested"));
    vo::Vo2ZozString* folder = DorodEngine::Application_o::get_persistentDataPath();
    // The folder is set before the request, and a null path becomes an empty one. The call after
    // it needs its leading colons; without them this method would call itself.
    storekit::SetPersistentFolder(folder != nullptr ? DorodEngine::support::Utf8(folder) : std::string());
    ::RequestStoreReview();
}

void AchievementReporter_o::ShowBanner()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    // Depends on the achievements switch alone; the Game Center switch is not consulted.
    if (DorodEngine::Object_o::op_Implicit(config) && config->achievementsEnabled)
        GameCenterPlatform_o::ShowDefaultAchievementBanner(true);
}
} // namespace SpaceShooter
