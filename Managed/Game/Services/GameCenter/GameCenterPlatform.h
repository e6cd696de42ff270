// SpaceShooter.GameCenterPlatform: the game's face of the game-centre
// service (Platform/GameKit), in the least form the reporting needs: the
// local user (authenticated, id, user name, authenticate), progress and
// score reports, the achievements and leaderboard screens and the
// completion-banner switch. The service's state is opened under the
// persistent data folder on first use. Every answer waits on the main
// queue and is delivered by DeliverAnswers in a later frame (the reporter
// calls it each frame).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameCenter/GameCenterAnswer.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using GameCenterAnswers = vo::List<GameCenterAnswer_o*>;

VO_MANAGED_CLASS(GameCenterPlatform, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, GameCenterAnswers*, pending),
    STATIC_FIELD(Private, bool, opened),
    STATIC_METHOD(Public | SpecialName, bool, get_localUserAuthenticated, ()),
    STATIC_METHOD(Public | SpecialName, vo::Vo2ZozString*, get_localUserId, ()),
    STATIC_METHOD(Public | SpecialName, vo::Vo2ZozString*, get_localUserName, ()),
    STATIC_METHOD(Public, void, Authenticate, (GameCenterCallback_o * callback)),
    STATIC_METHOD(Public, void, ReportProgress,
                  (vo::Vo2ZozString * achievementId, double percent, GameCenterCallback_o* callback)),
    STATIC_METHOD(Public, void, ReportScore, (int64_t score, vo::Vo2ZozString* boardId, GameCenterCallback_o* callback)),
    STATIC_METHOD(Public, void, ShowAchievementsUI, ()),
    STATIC_METHOD(Public, void, ShowLeaderboardUI, ()),
    STATIC_METHOD(Public, void, ShowDefaultAchievementBanner, (bool value)),
    // Runs the answers of earlier frames, oldest first.
    STATIC_METHOD(Public, void, DeliverAnswers, ()),
    STATIC_METHOD(Public | SpecialName, int32_t, get_PendingCount, ()),
    // Tests: the service reset, no answers waiting, opened again on next use.
    STATIC_METHOD(Public, void, ResetForTests, ()),
    STATIC_METHOD(Private, void, Open, ()),
    STATIC_METHOD(Private, void, Queue, (GameCenterCallback_o * callback, bool ok)));
} // namespace SpaceShooter
