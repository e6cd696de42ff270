/*
 * Answers each query with a fixed value and drops each request, so game code can run without a
 * social network. No state is kept, so calls may come in any order and none changes a later
 * answer. Callbacks and listeners handed in are neither stored nor invoked, so a caller must not
 * make its progress depend on them.
 */
#include "Managed/Game/Services/NullSocialService.h"

#include "Managed/Game/Services/GameLog.h"

namespace SpaceShooter
{
void NullSocialService_o::Constructor()
{
    GameLog_o::Log(VO_LITERAL("NullSocialService: no social network in this build"));
}

bool NullSocialService_o::get_IsBusy()
{
    return false;
}
bool NullSocialService_o::get_IsLoggingIn()
{
    return false;
}
bool NullSocialService_o::get_IsLoggedIn()
{
    return false;
}
bool NullSocialService_o::get_HasAppScores()
{
    return false;
}
SocialData_o* NullSocialService_o::get_Data()
{
    return nullptr;
}
// Empty text and not null, unlike get_Data, whose callers have to expect null.
vo::Vo2ZozString* NullSocialService_o::get_UserId()
{
    return VO_LITERAL("");
}
void NullSocialService_o::add_Changed(SocialChanged_o*)
{
}
void NullSocialService_o::remove_Changed(SocialChanged_o*)
{
}
void NullSocialService_o::LogPlayEnd(bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
}
void NullSocialService_o::LogPlayEndExtended(bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                             int32_t)
{
}
void NullSocialService_o::LogUnitEvent(int32_t, int32_t, int32_t, int32_t, vo::Vo2ZozObject*)
{
}
void NullSocialService_o::LogNewBestStage(int32_t, int32_t, int64_t, int32_t)
{
}
void NullSocialService_o::LogStageResult(int32_t, int32_t, bool, int32_t, bool)
{
}
void NullSocialService_o::LogCountEvent(int32_t)
{
}
void NullSocialService_o::LogNamedEvent(vo::Vo2ZozObject*)
{
}
void NullSocialService_o::LogCountersEvent(int32_t, int32_t)
{
}
void NullSocialService_o::LogPickEvent(int32_t, bool)
{
}
void NullSocialService_o::LogConfigEvent(vo::Vo2ZozObject*)
{
}
// The callback hears neither success nor failure.
void NullSocialService_o::Login(LoginDone_o*)
{
}
// Start of MenuSceneFlow calls this through the interface; here it returns at once and the menu
// goes on opening.
void NullSocialService_o::Resume()
{
}
void NullSocialService_o::Logout()
{
}
void NullSocialService_o::PostScore(int32_t)
{
}
void NullSocialService_o::FetchAppScores(DorodEngine::DorodAction_o*)
{
}
void NullSocialService_o::GetPicture(vo::Vo2ZozString*, PictureReady_o*)
{
}
void NullSocialService_o::ShareScreenshot()
{
}
} // namespace SpaceShooter
