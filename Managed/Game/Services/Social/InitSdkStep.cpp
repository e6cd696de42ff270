/*
 * Brings the SDK up as one step: an initialised SDK finishes the step inside Run, otherwise Init
 * receives two callbacks.
 */
#include "Managed/Game/Services/Social/InitSdkStep.h"

#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void InitSdkStep_o::Run()
{
    if (SocialSdk_o::get_IsInitialized())
    {
        Finish(true);
        return;
    }
    // Init queues an answer for one of these two callbacks, not both, so one Init finishes the
    // step once.
    SocialSdk_o::Init(SdkInitDone_o::New(this, vo::ClassGetMethod(InitSdkStep_o::vo_Class(), "OnInitialised", 0)),
                      SdkVisibility_o::New(this, vo::ClassGetMethod(InitSdkStep_o::vo_Class(), "OnVisibility", 1)));
}

void InitSdkStep_o::OnInitialised()
{
    GameLog_o::Log(VO_LITERAL("Social: SDK initialised"));
    Finish(true);
}

void InitSdkStep_o::OnVisibility(bool shown)
{
    Finish(shown);
}
} // namespace SpaceShooter
