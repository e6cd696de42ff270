/*
 * Passes a finished request's result to the service with the callback stored for it; a picture's
 * callback is invoked directly.
 */
#include "Managed/Game/Services/Social/SocialServiceCall.h"

#include "Managed/Game/Services/Social/SocialService.h"

namespace SpaceShooter
{
void SocialServiceCall_o::SequenceDone(bool ok)
{
    service->OnSequenceDone(ok, loginDone);
}

void SocialServiceCall_o::AppScoresDone(bool ok)
{
    service->OnAppScoresDone(ok, appScoresDone);
}

// The result is ignored: the lookup by id decides, and a failed fetch shows as a null picture.
void SocialServiceCall_o::PictureDone(bool)
{
    if (pictureReady != nullptr)
        pictureReady->Invoke(userId, service->get_Data()->TryGetPicture(userId));
}
} // namespace SpaceShooter
