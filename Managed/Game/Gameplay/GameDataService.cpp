#include "Managed/Game/Gameplay/GameDataService.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Services/SaveSync.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

namespace SpaceShooter
{
void GameDataService_o::Load(DorodEngine::DorodAction_o* done)
{
    if (loadStarted)
    {
        if (!loading && done != nullptr)
            done->Invoke();
        return;
    }
    loadStarted = true;
    loading = true;
    onLoaded = done;
    SaveSync_o* sync = vo::New<SaveSync_o>();
    sync->Sync(SaveSyncDone_o::New(this, vo::ClassGetMethod(vo_Class(), "OnDataLoaded", 2)));
}

void GameDataService_o::OnDataLoaded(SaveRoot_o* root, bool fresh)
{
    data = root;
    isNew = fresh;
    loading = false;
    DorodEngine::DorodAction_o* done = onLoaded;
    onLoaded = nullptr;
    if (done != nullptr)
        done->Invoke();
}

bool GameDataService_o::HasData()
{
    return data != nullptr;
}

bool GameDataService_o::get_IsNew()
{
    return isNew;
}

void SaveValues_o::SetUnlockFlag(int32_t item, int32_t value)
{
    if (item == 1)
        unlockFlag1 = value;
    else if (item == 2)
        unlockFlag2 = value;
    else if (item == 3)
        unlockFlag3 = value;
}

void SaveValues_o::RecordScore(int32_t score, int32_t first, int32_t second)
{
    recordedScore = score;
    recordedFirst = first;
    recordedSecond = second;
}

void GameDataService_o::RequestBundle()
{
    if (!bundleRequested)
        bundleRequestTime = DorodEngine::Time_o::get_unscaledTime();
    bundleRequested = true;
}

void GameDataService_o::RefreshIfStale()
{
    if (DorodEngine::Time_o::get_unscaledTime() - bundleRequestTime >= 60.0f)
        RequestBundle();
}

bool GameDataService_o::get_BundleRequested()
{
    return bundleRequested;
}

bool GameDataService_o::get_IsBusy()
{
    return requestRunning;
}

int64_t GameDataService_o::GetLastReviewPromptTicks()
{
    vo::Vo2ZozString* text = record != nullptr ? record->lastReviewPrompt : nullptr;
    vo::DateTime date{};
    if (text == nullptr || !vo::DateTime::TryParse(text->chars, static_cast<size_t>(text->length), &date))
        return 0;
    return date.Ticks();
}

void GameDataService_o::OnApplicationQuit()
{
    Singleton<GameDataService_o>::OnEndOfLife(this);
}
void GameDataService_o::CountPickup()
{
    ++pickupCount;
}
} // namespace SpaceShooter
