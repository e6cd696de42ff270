/*
 * Picks up an earlier login without asking the player. Both ways to a login, one the SDK already
 * has and one from a stored token, lead through Refresh, and OnRefreshed gives the final verdict.
 */
#include "Managed/Game/Services/Social/RestoreSessionStep.h"

#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/SocialSdk/SocialSdk.h"

#include <string>

namespace SpaceShooter
{
void RestoreSessionStep_o::Run()
{
    if (SocialSdk_o::get_IsLoggedIn())
    {
        Refresh();
        return;
    }
    vo::Vo2ZozString* token = StoredToken();
    // The comparison is strict, so a token whose expiry equals the current time counts as expired.
    if (token != nullptr && token->length > 0 && vo::DateTime::Now().Ticks() < StoredTokenExpiry())
    {
        std::string text = DorodEngine::support::Utf8(token);
        SocialSetAccessToken(text.c_str());
        // Handing over the token does not prove it was accepted; the SDK's login state decides.
        if (SocialSdk_o::get_IsLoggedIn())
        {
            Refresh();
            return;
        }
    }
    Finish(false);
}

void RestoreSessionStep_o::Refresh()
{
    SocialSdk_o::RefreshCurrentAccessToken(
        SdkResultCallback_o::New(this, vo::ClassGetMethod(RestoreSessionStep_o::vo_Class(), "OnRefreshed", 1)));
}

void RestoreSessionStep_o::OnRefreshed(SocialResult_o* result)
{
    // A refresh that succeeds but leaves nobody logged in still counts as a failure.
    Finish(CheckResult(result) && SocialSdk_o::get_IsLoggedIn());
}

vo::Vo2ZozString* RestoreSessionStep_o::StoredToken()
{
    return VO_LITERAL("");
}

int64_t RestoreSessionStep_o::StoredTokenExpiry()
{
    return 0;
}
} // namespace SpaceShooter
