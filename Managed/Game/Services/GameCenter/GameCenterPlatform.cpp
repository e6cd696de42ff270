/*
 * Forwards the game's calls to the engine's social API and keeps no state of its own. Questions
 * about the local user and the sign-in go through interface calls on the user object, fetched anew
 * each time, so a change of player shows at the next call; reports and screens go to the engine's
 * static methods.
 */
#include "Managed/Game/Services/GameCenter/GameCenterPlatform.h"

#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::SocialPlatforms::ILocalUser_o;
using DorodEngine::SocialPlatforms::IUserProfile_o;

// Social.localUser, as an object (interface calls take the object).
vo::Vo2ZozObject* GameCenterLocalUser()
{
    return reinterpret_cast<vo::Vo2ZozObject*>(vo::NullCheck(DorodEngine::Social_o::get_localUser()));
}
} // namespace

bool GameCenterPlatform_o::get_localUserAuthenticated()
{
    // The number picks the method within the named interface: in ILocalUser 1 is the signed-in
    // state and 0 the sign-in.
    return vo::CallInterface<bool()>(GameCenterLocalUser(), ILocalUser_o::vo_Class(), 1);
}

vo::Vo2ZozString* GameCenterPlatform_o::get_localUserId()
{
    // The id and the name belong to IUserProfile, with its own numbering: 1 is the id, 0 the name.
    // Both return strings, so swapping them would still compile.
    return vo::CallInterface<vo::Vo2ZozString*()>(GameCenterLocalUser(), IUserProfile_o::vo_Class(), 1);
}

vo::Vo2ZozString* GameCenterPlatform_o::get_localUserName()
{
    return vo::CallInterface<vo::Vo2ZozString*()>(GameCenterLocalUser(), IUserProfile_o::vo_Class(), 0);
}

void GameCenterPlatform_o::Authenticate(DorodEngine::SocialPlatforms::SuccessCallback_o* callback)
{
    vo::CallInterface<void(DorodEngine::SocialPlatforms::SuccessCallback_o*)>(GameCenterLocalUser(),
                                                                              ILocalUser_o::vo_Class(), 0, callback);
}

void GameCenterPlatform_o::ReportProgress(vo::Vo2ZozString* achievementId, double percent,
                                          DorodEngine::SocialPlatforms::SuccessCallback_o* callback)
{
    DorodEngine::Social_o::ReportProgress(achievementId, percent, callback);
}

void GameCenterPlatform_o::ReportScore(int64_t score, vo::Vo2ZozString* boardId,
                                       DorodEngine::SocialPlatforms::SuccessCallback_o* callback)
{
    DorodEngine::Social_o::ReportScore(score, boardId, callback);
}

void GameCenterPlatform_o::ShowAchievementsUI()
{
    DorodEngine::Social_o::ShowAchievementsUI();
}

void GameCenterPlatform_o::ShowLeaderboardUI()
{
    DorodEngine::Social_o::ShowLeaderboardUI();
}

void GameCenterPlatform_o::ShowDefaultAchievementBanner(bool value)
{
    // The full qualification matters: the engine's class shares this class's name, and the short
    // name would make the method call itself.
    DorodEngine::SocialPlatforms::GameCenter::GameCenterPlatform_o::ShowDefaultAchievementBanner(value);
}
} // namespace SpaceShooter
