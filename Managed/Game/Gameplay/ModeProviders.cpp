/*
 * Filters score posts: without a service or a logged-in player the score is dropped, not kept for
 * later.
 */
#include "Managed/Game/Gameplay/ModeProviders.h"

#include "Managed/Game/Services/ISocialService.h"

namespace SpaceShooter
{
void ModeProviders_o::Constructor()
{
}

void ModeProviders_o::PostScore(vo::Vo2ZozObject* service, int32_t score)
{
    if (service == nullptr || !ISocialService_get_IsLoggedIn(service))
        return;
    ISocialService_PostScore(service, score);
}
} // namespace SpaceShooter
