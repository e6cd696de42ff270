/*
 * Obtains the read permissions, finishing inside Run when the login already holds them and
 * otherwise when the log-in answer reaches OnResult.
 */
#include "Managed/Game/Services/Social/LoginReadStep.h"

namespace SpaceShooter
{
void LoginReadStep_o::Run()
{
    SocialNames* permissions = SocialStep_o::vo_GetStatics()->readPermissions;
    // A login that lacks some of these permissions still goes through the log-in call.
    if (SocialSdk_o::get_IsLoggedIn() && HasPermissions(permissions))
    {
        Finish(true);
        return;
    }
    SocialSdk_o::LogInWithReadPermissions(
        permissions, SdkResultCallback_o::New(this, vo::ClassGetMethod(LoginReadStep_o::vo_Class(), "OnResult", 1)));
}

void LoginReadStep_o::OnResult(SocialResult_o* result)
{
    Finish(CheckResult(result));
}
} // namespace SpaceShooter
