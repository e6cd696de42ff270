/*
 * Hands out the leaderboard source for a kind and passes finished scores on to the social service.
 * Sources are made on demand and kept, so callers can compare them by identity.
 */
#include "Managed/Game/Menus/LeaderboardSources.h"

#include "Managed/Game/Services/ISocialService.h"

namespace SpaceShooter
{
void LeaderboardSources_o::Constructor()
{
}

vo::Vo2ZozObject* LeaderboardSources_o::Get(int32_t kind)
{
    switch (kind)
    {
    case 0:
        // Keeping the object matters to the list view, which accepts an answer only from the very
        // source it stored.
        if (localSource == nullptr)
            localSource = vo::New<LocalLeaderboardSource_o>();
        return localSource;
    case 1:
        if (socialSource == nullptr)
            socialSource = vo::New<SocialLeaderboardSource_o>();
        return socialSource;
    case 2:
        if (sampleSource == nullptr)
            sampleSource = vo::New<SampleLeaderboardSource_o>();
        return sampleSource;
    default:
        return nullptr;
    }
}

void LeaderboardSources_o::ReportScore(int32_t score)
{
    vo::Vo2ZozObject* service = SocialLeaderboardSource_o::Service();
    // Without a service or a logged-in player the score is dropped here, not queued for later.
    if (service == nullptr || !ISocialService_get_IsLoggedIn(service))
        return;
    ISocialService_PostScore(service, score);
}
} // namespace SpaceShooter
