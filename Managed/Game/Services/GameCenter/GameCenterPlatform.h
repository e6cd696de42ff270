// SpaceShooter.GameCenterPlatform: the game's face of the game centre, over
// the engine's social API (DorodEngine.Social and its game-centre platform):
// the local user (signed in, id, user name, sign-in), progress and score
// reports, the achievements and leaderboard screens and the completion
// banner switch. The platform answers through the shell: its completions
// reach the callbacks on the main thread, one a frame, in the order they
// came (player-loop slot 111).
#pragma once

#include "Managed/DorodEngine/GameCenterModule/SocialRecords.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameCenterPlatform, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_METHOD(Public | SpecialName, bool, get_localUserAuthenticated, ()),
    STATIC_METHOD(Public | SpecialName, vo::Vo2ZozString*, get_localUserId, ()),
    STATIC_METHOD(Public | SpecialName, vo::Vo2ZozString*, get_localUserName, ()),
    STATIC_METHOD(Public, void, Authenticate, (DorodEngine::SocialPlatforms::SuccessCallback_o * callback)),
    STATIC_METHOD(Public, void, ReportProgress,
                  (vo::Vo2ZozString * achievementId, double percent,
                   DorodEngine::SocialPlatforms::SuccessCallback_o* callback)),
    STATIC_METHOD(Public, void, ReportScore,
                  (int64_t score, vo::Vo2ZozString* boardId, DorodEngine::SocialPlatforms::SuccessCallback_o* callback)),
    STATIC_METHOD(Public, void, ShowAchievementsUI, ()),
    STATIC_METHOD(Public, void, ShowLeaderboardUI, ()),
    STATIC_METHOD(Public, void, ShowDefaultAchievementBanner, (bool value)));
} // namespace SpaceShooter
