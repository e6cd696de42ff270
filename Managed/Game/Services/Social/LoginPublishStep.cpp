/*
 * Obtains the publish permissions, finishing inside Run when the login already holds them and
 * otherwise when the log-in answer reaches OnResult.
 */
#include "Managed/Game/Services/Social/LoginPublishStep.h"

namespace SpaceShooter
{
void LoginPublishStep_o::Run()
{
    SocialNames* permissions = SocialStep_o::vo_GetStatics()->publishPermissions;
    // Being logged in is not enough: a login without these permissions goes through the log-in
    // again.
    if (SocialSdk_o::get_IsLoggedIn() && HasPermissions(permissions))
    {
        Finish(true);
        return;
    }
    SocialSdk_o::LogInWithPublishPermissions(
        permissions, SdkResultCallback_o::New(this, vo::ClassGetMethod(LoginPublishStep_o::vo_Class(), "OnResult", 1)));
}

void LoginPublishStep_o::OnResult(SocialResult_o* result)
{
    Finish(CheckResult(result));
}
} // namespace SpaceShooter
