/*
 * Holds the single definitions of this module's type metadata and the call that registers them
 * with the runtime. RegisterGameCenterModuleClasses hands over the assembly's name and returns the
 * image the runtime answers with.
 */
#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"

#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"
#include "Managed/DorodEngine/GameCenterModule/SocialRecords.h"

namespace DorodEngine
{
vo::ImageInfo* RegisterGameCenterModuleClasses()
{
    return vo::RegisterAssemblyClasses(kGameCenterModuleAssembly);
}
} // namespace DorodEngine

// The metadata of the classes of this module's headers, built here once.
using namespace DorodEngine;
using namespace DorodEngine::SocialPlatforms;
using namespace DorodEngine::SocialPlatforms::GameCenter;
// The macro takes unqualified names, so the using directives above must come first. A class added
// to the module's headers needs its own line in this list; a class declared elsewhere under the
// same assembly, such as the tests' probe, has its line beside its own declaration.
VO_DEFINE_TYPE(UserScope_v);
VO_DEFINE_TYPE(TimeScope_v);
VO_DEFINE_TYPE(UserState_v);
VO_DEFINE_TYPE(Range_v);
VO_DEFINE_TYPE(IUserProfile_o);
VO_DEFINE_TYPE(IAchievement_o);
VO_DEFINE_TYPE(IAchievementDescription_o);
VO_DEFINE_TYPE(IScore_o);
VO_DEFINE_TYPE(ILeaderboard_o);
VO_DEFINE_TYPE(SuccessCallback_o);
VO_DEFINE_TYPE(SignInCallback_o);
VO_DEFINE_TYPE(UserProfilesCallback_o);
VO_DEFINE_TYPE(AchievementsCallback_o);
VO_DEFINE_TYPE(AchievementDescriptionsCallback_o);
VO_DEFINE_TYPE(ScoresCallback_o);
VO_DEFINE_TYPE(ILocalUser_o);
VO_DEFINE_TYPE(UserProfile_o);
VO_DEFINE_TYPE(LocalUser_o);
VO_DEFINE_TYPE(Achievement_o);
VO_DEFINE_TYPE(AchievementDescription_o);
VO_DEFINE_TYPE(Score_o);
VO_DEFINE_TYPE(Leaderboard_o);
VO_DEFINE_TYPE(ISocialPlatform_o);
VO_DEFINE_TYPE(ActivePlatform_o);
VO_DEFINE_TYPE(Social_o);
VO_DEFINE_TYPE(GcUserProfileData_v);
VO_DEFINE_TYPE(GcAchievementData_v);
VO_DEFINE_TYPE(GcAchievementDescriptionData_v);
VO_DEFINE_TYPE(GcScoreData_v);
VO_DEFINE_TYPE(GcLeaderboard_o);
VO_DEFINE_TYPE(GameCenterPlatform_o);
VO_DEFINE_TYPE(SignInFlagRelay_o);
