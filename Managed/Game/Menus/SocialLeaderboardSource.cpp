/*
 * Presents the social service's app scores as a leaderboard. Refresh starts a fetch that ends in
 * OnScoresLoaded, after which the count, entries and icons are read from the service's data by a
 * shared zero-based index. The service is looked up anew for each query, so a director or service
 * that has gone yields empty results. Between calls the source itself keeps just the time of the
 * last fetch and the callbacks waiting for it.
 */
#include "Managed/Game/Menus/SocialLeaderboardSource.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
constexpr float kRefreshInterval = 5.0f;
} // namespace

vo::Vo2ZozObject* SocialLeaderboardSource_o::Service()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    return Singleton<GameDirector_o>::get_Instance()->get_SocialService();
}

// Null stands for no service, no scores yet or an index out of range, so callers need one test
// only.
ScoreEntry_o* SocialLeaderboardSource_o::EntryAt(vo::Vo2ZozObject* service, int32_t index)
{
    if (service == nullptr || !ISocialService_get_HasAppScores(service))
        return nullptr;
    SocialData_o* data = ISocialService_get_Data(service);
    if (data == nullptr || index < 0 || index >= data->get_Count())
        return nullptr;
    return data->GetEntryAt(index);
}

int32_t SocialLeaderboardSource_o::get_Kind()
{
    return 1;
}

bool SocialLeaderboardSource_o::get_IsReady()
{
    vo::Vo2ZozObject* service = Service();
    return service != nullptr && !ISocialService_get_IsBusy(service) && ISocialService_get_IsLoggedIn(service) &&
           ISocialService_get_HasAppScores(service);
}

void SocialLeaderboardSource_o::Refresh(LeaderboardLoaded_o* loaded)
{
    vo::Vo2ZozObject* service = Service();
    // Here loaded is neither called nor kept, so a caller cannot count on an answer to every
    // Refresh.
    if (service == nullptr || ISocialService_get_IsBusy(service) || !ISocialService_get_IsLoggedIn(service))
        return;
    const float now = DorodEngine::Time_o::get_unscaledTime();
    // Too soon after the last fetch, the data at hand is the answer: after a fetch at 100 s, a
    // call at 103 s is answered at once and one at 105 s fetches again. Unscaled time keeps this
    // running while the game is paused.
    if (now - lastRefreshTime < kRefreshInterval)
    {
        if (loaded != nullptr)
            loaded->Invoke(this);
        return;
    }
    lastRefreshTime = now;
    // Joins callbacks still waiting, so one completion answers them all. Added before the fetch
    // starts, in case that completes at once.
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&pendingLoaded), loaded);
    auto* done = DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(vo_Class(), "OnScoresLoaded", 0));
    ISocialService_FetchAppScores(service, done);
}

void SocialLeaderboardSource_o::OnScoresLoaded()
{
    LeaderboardLoaded_o* loaded = pendingLoaded;
    // Cleared before the call, so a callback that calls Refresh again does not have its new
    // registration wiped.
    pendingLoaded = nullptr;
    if (loaded != nullptr)
        loaded->Invoke(this);
}

int32_t SocialLeaderboardSource_o::get_Count()
{
    vo::Vo2ZozObject* service = Service();
    if (service == nullptr || !ISocialService_get_HasAppScores(service))
        return 0;
    SocialData_o* data = ISocialService_get_Data(service);
    return data != nullptr ? data->get_Count() : 0;
}

int32_t SocialLeaderboardSource_o::get_PlayerIndex()
{
    vo::Vo2ZozObject* service = Service();
    if (service == nullptr || !ISocialService_get_HasAppScores(service))
        return -1;
    SocialData_o* data = ISocialService_get_Data(service);
    vo::Vo2ZozString* user = ISocialService_get_UserId(service);
    ScoreEntry_o* own = data != nullptr && user != nullptr ? data->TryGetEntry(user) : nullptr;
    // The entry's position is passed on unchanged as the index; -1 means the player has no entry.
    return own != nullptr ? own->position : -1;
}

LeaderboardEntry_o* SocialLeaderboardSource_o::GetEntry(int32_t index)
{
    ScoreEntry_o* found = EntryAt(Service(), index);
    if (found == nullptr)
        return nullptr;
    auto* entry = vo::New<LeaderboardEntry_o>();
    // Index 0 is rank 1.
    entry->rank = index + 1;
    entry->score = found->score;
    entry->name = found->name;
    return entry;
}

void SocialLeaderboardSource_o::LoadIcons(int32_t index, IconsLoaded_o* loaded)
{
    vo::Vo2ZozObject* service = Service();
    ScoreEntry_o* found = EntryAt(service, index);
    if (found == nullptr)
        return;
    // The picture callback receives no index, so each request object carries its own along with
    // the receiver.
    auto* request = vo::New<SocialIconRequest_o>();
    request->index = index;
    request->loaded = loaded;
    ISocialService_GetPicture(service, found->identifier,
                              PictureReady_o::New(request, vo::ClassGetMethod(SocialIconRequest_o::vo_Class(), "OnPicture", 2)));
}

void SocialIconRequest_o::OnPicture(vo::Vo2ZozString*, DorodEngine::Texture2D_o* texture)
{
    DorodEngine::Sprite_o* sprite = nullptr;
    if (DorodEngine::Object_o::op_Implicit(texture))
    {
        const DorodEngine::Rect_v rect{0.0f, 0.0f, static_cast<float>(texture->get_width()),
                                       static_cast<float>(texture->get_height())};
        sprite = DorodEngine::Sprite_o::Create(texture, rect, DorodEngine::Vector2_v{0.5f, 0.5f});
    }
    // Without a texture the receiver is still called, with a null sprite, so it learns that the
    // request has ended.
    if (loaded != nullptr)
        loaded->Invoke(index, sprite, nullptr);
}
} // namespace SpaceShooter
