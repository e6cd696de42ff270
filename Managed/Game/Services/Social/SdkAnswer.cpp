/*
 * Hands one queued SDK answer to whichever callbacks it carries.
 */
#include "Managed/Game/Services/Social/SdkAnswer.h"

#include "Platform/SocialSdk/SocialSdk.h"

namespace SpaceShooter
{
void SdkAnswer_o::Deliver()
{
    // Done before the callbacks, so that they already find the SDK initialised.
    if (completesInit)
        socialsdk::TheSocialSdk().FinishInitialization();
    if (callback != nullptr)
        callback->Invoke(result);
    if (initDone != nullptr)
        initDone->Invoke();
    if (visibility != nullptr)
        visibility->Invoke(shown);
}
} // namespace SpaceShooter
