/*
 * Points the inherited score fetch at the current token's user, or finishes with false when nobody
 * is logged in.
 */
#include "Managed/Game/Services/Social/FetchFriendScoresStep.h"

namespace SpaceShooter
{
void FetchFriendScoresStep_o::Run()
{
    if (!SocialSdk_o::get_IsLoggedIn())
    {
        Finish(false);
        return;
    }
    subject = vo::NullCheck(SocialSdk_o::get_CurrentToken())->userId;
    clearFirst = false;
    FetchScoresStep_o::Run();
}
} // namespace SpaceShooter
