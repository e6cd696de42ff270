/*
 * Sends the player's score as a graph request and finishes with the judgement of its answer.
 */
#include "Managed/Game/Services/Social/PostScoreStep.h"

#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void PostScoreStep_o::Run()
{
    // This step does not log in by itself; without the publish permissions it fails at once and
    // sends nothing.
    if (!SocialSdk_o::get_IsLoggedIn() || !HasPermissions(SocialStep_o::vo_GetStatics()->publishPermissions))
    {
        Finish(false);
        return;
    }
    GameLog_o::Log(vo::Format("Social: posting score {0}", score));
    SocialTextForm* form = SocialTextForm::New();
    // The form maps text to text, so the number is sent as its decimal digits.
    form->Set(VO_LITERAL("score"), vo::ToString(score));
    // Method 1 is the value SocialSdk.API turns into the native call's true flag.
    SocialSdk_o::API(VO_LITERAL("me/scores"), 1,
                     SdkResultCallback_o::New(this, vo::ClassGetMethod(PostScoreStep_o::vo_Class(), "OnResult", 1)),
                     form);
}

void PostScoreStep_o::OnResult(SocialResult_o* result)
{
    Finish(CheckResult(result));
}
} // namespace SpaceShooter
