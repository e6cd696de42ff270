// SpaceShooter.AchievementReporter: the game-centre reporting (a scene
// singleton): leaderboard scores and achievement progress become jobs of
// its queue (AchievementBanner), which runs them one at a time when a game
// flow asks; the sign-in, the platform's two screens and the store-review
// request. Reports pass a gate in this order: a HUD that does not suppress
// records, gameCenterEnabled, achievementsEnabled, a signed-in player.
// Besides, the sign-in state with its changed event for the buttons.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/LevelResults.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/ResultSummary.h"
#include "Managed/Game/Services/GameCenter/AchievementBanner.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
// The sign-in state changed (signed in or not).
VO_MANAGED_DELEGATE(SignInChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));

using ReporterIds = vo::Array<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(AchievementReporter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, AchievementBanner_o*, jobs, vo::New<AchievementBanner_o>()),
    FIELD(Private | NonSerialized, bool, signedIn),
    FIELD(Private | NonSerialized, bool, subscribed),
    FIELD(Public | NonSerialized, SignInChanged_o*, signInChanged),
    // The 14 leaderboard and achievement identifiers.
    STATIC_FIELD(Public, ReporterIds*, ids),
    // Entry i of the identifiers; null outside the table.
    STATIC_METHOD(Public, vo::Vo2ZozString*, GetId, (int32_t entry)),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    // A change of the sign-in reaches the buttons.
    METHOD(Private, void, Update, ()),
    // Resumed (false): the sign-in renewed.
    METHOD(Private, void, OnApplicationPause, (bool paused)),
    METHOD(Public, void, SignInIfEnabled, ()),
    // Whether the local player is signed in to the game centre.
    STATIC_METHOD(Public, bool, IsAuthenticated, ()),
    // The sign-in state as the buttons see it: stored, then the event.
    METHOD(Public, void, SetSignedIn, (bool value)),
    METHOD(Public, void, ReportProgress, (vo::Vo2ZozString * achievementId, double percent)),
    METHOD(Public, void, ReportScore, (vo::Vo2ZozString * boardId, int64_t score)),
    METHOD(Public, void, ProcessQueue, ()),
    METHOD(Public, void, ShowAchievements, ()),
    METHOD(Public, void, ShowLeaderboards, ()),
    METHOD(Public, void, ReportScore0, (int32_t value)),
    METHOD(Public, void, ReportScore1, (int32_t value)),
    // Also achievement 8 with the value and 9 with the value / 100.
    METHOD(Public, void, ReportScore2, (int32_t value)),
    METHOD(Public, void, ReportScore3, (int32_t value)),
    METHOD(Public, void, ReportIndexedScore, (int32_t index, int32_t value)),
    // Stages 0 to 4 and steps 0 to 7 (compared unsigned): 12.5 % a step.
    METHOD(Public, void, ReportStageProgressA, (int32_t stage, int32_t step)),
    METHOD(Public, void, ReportStageProgressB, (int32_t stage, int32_t step)),
    STATIC_METHOD(Public, void, ReportGameResult, (ResultSummary_v summary)),
    // The director's results: mode the unit count, then the score and the
    // save record's two values.
    METHOD(Public, void, OnLevelResults, (LevelResults_o * results)),
    // Asks the platform for its store-review prompt.
    STATIC_METHOD(Public, void, RequestStoreReview, ()),
    // When the configuration enables achievements, the platform shows its
    // default banner as achievements complete.
    METHOD(Public, void, ShowBanner, ()),
    METHOD(Private, bool, MayReport, ()),
    METHOD(Private, void, ReportStageProgress, (int32_t prefix, int32_t stage, int32_t step)));
} // namespace SpaceShooter
