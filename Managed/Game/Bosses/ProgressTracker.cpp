#include "Managed/Game/Bosses/ProgressTracker.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

#include <algorithm>

namespace SpaceShooter
{
DatedRecord_o* ProgressTracker_o::CurrentRecord()
{
    if (!Singleton<GameDataService_o>::get_Exists())
        return nullptr;
    GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
    return service->data != nullptr ? service->get_Dated() : nullptr;
}

int32_t ProgressTracker_o::Percent(float percent)
{
    return std::max(1, static_cast<int32_t>(percent + 0.99f));
}

void ProgressTracker_o::Changed(DatedRecord_o* record)
{
    record->dateText = vo::DateTime::Now().ToString();
    if (changed != nullptr)
        changed->Invoke();
}

void ProgressTracker_o::RecordStart()
{
    escaped = false;
    DatedRecord_o* record = CurrentRecord();
    if (record == nullptr)
        return;
    ++record->countB;
    Changed(record);
}

void ProgressTracker_o::SaveHealth(float percent)
{
    DatedRecord_o* record = CurrentRecord();
    if (record == nullptr)
        return;
    record->value = Percent(percent);
    Changed(record);
}

int32_t ProgressTracker_o::GetSavedHealth()
{
    // Every saved health is at least 1: a 0 is a fresh record or the last
    // boss defeated, and the next fight starts whole.
    DatedRecord_o* record = CurrentRecord();
    return record != nullptr && record->value > 0 ? record->value : 100;
}

void ProgressTracker_o::RecordEscape(float percent)
{
    escaped = true;
    DatedRecord_o* record = CurrentRecord();
    if (record == nullptr)
        return;
    record->dayIndex = (record->dayIndex + 1) % 5;
    record->value = Percent(percent);
    Changed(record);
    Singleton<GameDataService_o>::get_Instance()->SaveWithCloud();
}

void ProgressTracker_o::RecordDefeat()
{
    escaped = true;
    DatedRecord_o* record = CurrentRecord();
    if (record == nullptr)
        return;
    record->dayIndex = (record->dayIndex + 1) % 5;
    record->value = 0;
    ++record->countA;
    GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
    if (record->countA == 1)
        service->SetFlag(3, 1);
    Changed(record);
    service->SaveWithCloud();
}

bool ProgressTracker_o::IsActive()
{
    if (active)
        return true;
    GameConfig_o* config = GameConfig_o::get_Instance();
    return DorodEngine::Object_o::op_Implicit(config) && config->logEnabled;
}

void ProgressTracker_o::AddListener(ProgressChanged_o* listener)
{
    changed = ProgressChanged_o::Combine(changed, listener);
}

void ProgressTracker_o::RemoveListener(ProgressChanged_o* listener)
{
    changed = ProgressChanged_o::Remove(changed, listener);
}
} // namespace SpaceShooter
