/*
 * Keeps the boss rotation's progress in one DatedRecord, which CurrentRecord fetches afresh for
 * each operation. The fight reports through RecordStart, SaveHealth, RecordEscape and
 * RecordDefeat. Stage and status events, attached by Subscribe during Init, arrive at
 * OnStageStarted, OnStagesReset and OnSceneText. The two sides share `escaped`: an escape or
 * defeat has already advanced dayIndex, so the flag stops the next status text from advancing it
 * again. A null record turns the writes into no-ops.
 */
#include "Managed/Game/Bosses/ProgressTracker.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoApi.h"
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

// Adding 0.99 before the truncation rounds up: 40.2 becomes 41.19 and then 41, while 37.0 becomes
// 37.99 and stays 37. The floor of 1 keeps 0 free to mean a defeated boss.
int32_t ProgressTracker_o::Percent(float percent)
{
    // The runtime's conversion: NaN reads 0 and a huge value saturates, so
    // neither is undefined here.
    return std::max(1, vo::ConvertToInt32(percent + 0.99f));
}

// Call this after the record's other fields are written, since listeners run inside it and read
// the record as it stands. The record must not be null.
void ProgressTracker_o::Changed(DatedRecord_o* record)
{
    record->dateText = vo::DateTime::Now().ToString();
    if (changed != nullptr)
        changed->Invoke();
}

void ProgressTracker_o::RecordStart()
{
    // Cleared ahead of the record check, so the flag is right even without game data.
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
    record->dayIndex = NextIndex(1, record->dayIndex);
    record->value = Percent(percent);
    Changed(record);
    // No existence check is needed: a non-null record came from this same service. Saving last
    // puts the new date into the save.
    Singleton<GameDataService_o>::get_Instance()->SaveWithCloud();
}

void ProgressTracker_o::RecordDefeat()
{
    escaped = true;
    DatedRecord_o* record = CurrentRecord();
    if (record == nullptr)
        return;
    record->dayIndex = NextIndex(1, record->dayIndex);
    record->value = 0;
    ++record->countA;
    GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
    // The flag is set on the step from 0 to 1 alone; a second defeat makes countA 2 and leaves the
    // flag's state as it is.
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
    // Combine returns a new delegate, so the result has to be stored back.
    changed = ProgressChanged_o::Combine(changed, listener);
}

void ProgressTracker_o::RemoveListener(ProgressChanged_o* listener)
{
    changed = ProgressChanged_o::Remove(changed, listener);
}

namespace
{
// The method is found by its name and argument count at run time; renaming a handler without
// changing the string in Subscribe breaks the binding with no compile error.
template <class D> D* TrackerHandler(ProgressTracker_o* self, const char* name, int32_t arguments)
{
    return D::New(self, vo::ClassGetMethod(ProgressTracker_o::vo_Class(), name, arguments));
}

vo::Vo2ZozString* TrackerNowText()
{
    return vo::DateTime::Now().ToString();
}
} // namespace

void ProgressTracker_o::AddReadyListener(DorodEngine::DorodAction_o* action)
{
    vo::NullCheck(ready)->AddListener(action);
}

void ProgressTracker_o::RemoveReadyListener(DorodEngine::DorodAction_o* action)
{
    vo::NullCheck(ready)->RemoveListener(action);
}

// One routine adds and removes, so both directions cover the same events. Removal works with
// freshly made delegates because they compare by target and method.
void ProgressTracker_o::Subscribe(bool add)
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    auto change = [add](auto** slot, auto* handler) {
        if (add)
            vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(slot), handler);
        else
            vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(slot), handler);
    };
    LevelController_o* controller = director->get_LevelController();
    if (DorodEngine::Object_o::op_Implicit(controller))
    {
        change(&controller->levelLoaded, TrackerHandler<LevelLoadedHandler_o>(this, "OnStageStarted", 3));
        change(&controller->runStarting, TrackerHandler<DorodEngine::DorodAction_o>(this, "OnStagesReset", 0));
    }
    change(&director->onStatusChanged, TrackerHandler<StatusChanged_o>(this, "OnSceneText", 1));
}

void ProgressTracker_o::Init()
{
    Refresh();
    // A second Init listens once all the same.
    Subscribe(false);
    Subscribe(true);
    vo::NullCheck(ready)->Set();
}

void ProgressTracker_o::OnDestroy()
{
    Subscribe(false);
}

void ProgressTracker_o::Refresh()
{
    DatedRecord_o* record = CurrentRecord();
    if (!IsActive() || record == nullptr)
        return;
    // The date is tested first: an undated record with health 0 gets the full reset, not just its
    // health back.
    if (record->GetDateTicks() == 0)
        ResetRecord(record);
    else if (record->value == 0)
        RestoreValue(record);
    else
        return;
    record->Log();
}

void ProgressTracker_o::OnStageStarted(int32_t stageIndex, int32_t, Level_o* stage)
{
    if (IsBonusStage(stageIndex) && DorodEngine::Object_o::op_Implicit(stage))
        stage->GiveBonus(PickBonus(), bonusTarget);
}

bool ProgressTracker_o::IsBonusStage(int32_t stageIndex)
{
    DatedRecord_o* record = CurrentRecord();
    return IsActive() && record != nullptr && stageIndex == record->dayIndex && record->value > 0;
}

int32_t ProgressTracker_o::PickBonus()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (DorodEngine::Object_o::op_Implicit(config) && config->logEnabled)
        return 1;
    // The bound 4 is the length of kBonusTable and must change with it.
    return kBonusTable[DorodEngine::Random_o::Range(0, 4)];
}

void ProgressTracker_o::OnStagesReset()
{
    escaped = false;
}

void ProgressTracker_o::OnSceneText(vo::Vo2ZozString* text)
{
    DatedRecord_o* record = CurrentRecord();
    if (record == nullptr)
        return;
    if (text != nullptr && text->length > 0 && !escaped)
        record->dayIndex = NextIndex(1, record->dayIndex);
    if (record->value == 0)
        RestoreValue(record);
    // Written directly and not through Changed, so the change event is not raised here.
    record->dateText = TrackerNowText();
    Singleton<GameDataService_o>::get_Instance()->RequestBundle();
    record->Log();
}

// With step 1 an index of 3 gives 4 and 4 wraps to 0; any index from -1 up lands in 0 to 4.
int32_t ProgressTracker_o::NextIndex(int32_t step, int32_t index)
{
    // In 64 bits: a saved step near the limit does not overflow.
    return static_cast<int32_t>((static_cast<int64_t>(index) + step) % 5);
}

bool ProgressTracker_o::IsValueZero(DatedRecord_o* record)
{
    return vo::NullCheck(record)->value == 0;
}

void ProgressTracker_o::ResetRecord(DatedRecord_o* record)
{
    vo::NullCheck(record);
    record->dayIndex = 1;
    record->value = 100;
    record->countA = 0;
    record->countB = 0;
    // With this date and health 100, the next Refresh leaves the record alone.
    record->dateText = TrackerNowText();
}

void ProgressTracker_o::RestoreValue(DatedRecord_o* record)
{
    vo::NullCheck(record)->value = 100;
    record->dateText = TrackerNowText();
}
} // namespace SpaceShooter
