/*
 * Turns the SDK's two initialisation callbacks into a ready or a fail action; either action may be
 * null.
 */
#include "Managed/Game/Services/Social/SdkReadyWaiter.h"

#include "Managed/Game/Services/GameLog.h"


namespace SpaceShooter
{
void SdkReadyWaiter_o::OnInitialised()
{
    GameLog_o::Log(VO_LITERAL("Social: SDK initialised"));
    if (onReady != nullptr)
        onReady->Invoke();
}

void SdkReadyWaiter_o::OnVisibility(bool shown)
{
    // Being shown counts as ready and takes the same path as a completed initialisation.
    if (shown)
    {
        OnInitialised();
        return;
    }
    GameLog_o::LogWarning(VO_LITERAL("Social: the SDK hid the game"));
    if (onFail != nullptr)
        onFail->Invoke();
}
} // namespace SpaceShooter
