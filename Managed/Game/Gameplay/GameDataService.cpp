#include "Managed/Game/Gameplay/GameDataService.h"

#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

namespace SpaceShooter
{
void GameDataService_o::Load(DorodEngine::DorodAction_o* done)
{
    loadStarted = true;
    if (done != nullptr)
        done->Invoke();
}

void SaveRecord_o::SetUnlockFlag(int32_t item, int32_t value)
{
    if (item == 1)
        unlockFlag1 = value;
    else if (item == 2)
        unlockFlag2 = value;
    else if (item == 3)
        unlockFlag3 = value;
}

void SaveRecord_o::RecordScore(int32_t score, int32_t first, int32_t second)
{
    recordedScore = score;
    recordedFirst = first;
    recordedSecond = second;
}

void GameDataService_o::RequestBundle()
{
    bundleRequested = true;
}

bool GameDataService_o::get_BundleRequested()
{
    return bundleRequested;
}

bool GameDataService_o::get_IsBusy()
{
    return false;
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
} // namespace SpaceShooter
