/*
 * Owns the save root while the game runs: it loads the root once, lets one save task run at a time
 * and gives access to the records. Load and the save methods start tasks that answer through
 * OnDataLoaded, OnSaved or OnSynced, which take over the root they are given and clear busy.
 * Requests made while busy only set saveDropped, which AfterSave turns into a single local save.
 * The write on pause is the exception and goes ahead even when busy. Apart from a few accessors
 * that test for null, record access needs the load to have finished.
 */
#include "Managed/Game/Gameplay/GameDataService.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Save/CloudSaveTask.h"
#include "Managed/Game/Save/SaveTask.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/SaveSync.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"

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
    // Starts the play-time clock, so that the first save has a mark to count from.
    MarkTime();
    onLoaded = done;
    // The load holds the same flag as a save, so no save can start before there is a root to
    // write.
    busy = true;
    // The load counts as a cloud save for the interval. With a load at 5.0 s, SaveWithCloudIfDue
    // does nothing at 64.9 s and saves at 65.0 s, unless another cloud save came between.
    lastCloudSave = DorodEngine::Time_o::get_unscaledTime();
    SaveSync_o* sync = vo::New<SaveSync_o>();
    sync->Sync(SaveSyncDone_o::New(this, vo::ClassGetMethod(vo_Class(), "OnDataLoaded", 2)));
}

void GameDataService_o::OnDataLoaded(SaveRoot_o* root, bool fresh)
{
    data = root;
    isNew = fresh;
    loading = false;
    if (data != nullptr && data->settings != nullptr)
    {
        LanguageSelector_o* settings = data->settings;
        settings->LogValues();
        if (UiRoot_o* ui = UiRoot_o::get_Current(); DorodEngine::Object_o::op_Inequality(ui, nullptr))
            ui->set_Language(settings->languageKey);
        if (Singleton<GameAudio_o>::get_Exists())
        {
            GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
            audio->SetMuted(settings->muted);
            audio->SetVolume1(settings->volume1);
            audio->SetVolume2(settings->volume2);
        }
    }
    busy = false;
    // The root was just saved: a request dropped while loading is void.
    saveDropped = false;
    // The field is emptied before the call, so the action is held for one invocation only. It runs
    // last, with data set and busy cleared, and may therefore start a save itself.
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
    // A missing record, a null text and a text that does not parse all give 0, so a caller that
    // measures the time since then gets a very long span.
    if (text == nullptr || !vo::DateTime::TryParse(text->chars, static_cast<size_t>(text->length), &date))
        return 0;
    return date.Ticks();
}

void GameDataService_o::set_IsNew(bool value)
{
    isNew = value;
}

void GameDataService_o::MarkTime()
{
    // UTC keeps the differences between marks free of time zone and daylight saving changes.
    lastMark = vo::DateTime::UtcNow().Ticks();
}

void GameDataService_o::CountPlayTime()
{
    const int64_t now = vo::DateTime::UtcNow().Ticks();
    // Without a mark there is no span to count; subtracting 0 would add all the time since the
    // minimum date.
    if (lastMark != 0)
    {
        PlayRecord_o* play = vo::NullCheck(vo::NullCheck(data)->play);
        int64_t sum = 0;
        // The sum is tried out first, and AddPlayTime is called only when it fits. A tick is 100
        // ns, so a mark 50,000,000 ticks old adds 5 seconds.
        if (__builtin_add_overflow(play->get_PlayTime(), now - lastMark, &sum))
            GameLog_o::LogWarning(VO_LITERAL("GameDataService: the play time would overflow; it is left unchanged"));
        else
            play->AddPlayTime(now - lastMark);
    }
    // The mark moves on in every case, so that the next call does not count the same span again.
    lastMark = now;
}

void GameDataService_o::PrepareSave()
{
    CountPlayTime();
    if (Singleton<GameAudio_o>::get_Exists())
    {
        GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
        // The audio object holds the values in use, so they are copied into the root before it is
        // written. Without an audio object the root keeps the settings it has.
        SetAudioSettings(audio->IsMuted, audio->GetVolume1(), audio->GetVolume2());
    }
}

void GameDataService_o::OnSaveFailed(const vo::ManagedException& failure)
{
    vo::Vo2ZozException* exception = failure.GetException();
    DorodEngine::Debug_o::LogException(exception);
    GameUtil_o::ShowErrorNotice(exception->message, exception->stackTrace, VO_LITERAL(""));
    // No task will answer after a failure, so busy has to be cleared here; otherwise each later
    // request would be dropped.
    busy = false;
}

void GameDataService_o::SaveLocal()
{
    if (busy)
    {
        saveDropped = true;
        return;
    }
    busy = true;
    try
    {
        // Inside the try because it can raise as well, and busy is already set by then.
        PrepareSave();
        vo::New<SaveTask_o>()->Start(data, SaveTaskDone_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSaved", 1)));
    }
    catch (const vo::ManagedException& failure)
    {
        OnSaveFailed(failure);
    }
}

void GameDataService_o::SaveWithCloud()
{
    if (busy)
    {
        saveDropped = true;
        return;
    }
    busy = true;
    // Stamped when the request is made, not when it is answered, so a failed attempt also waits
    // out the interval. A request dropped as busy returns before this and does not move the stamp.
    lastCloudSave = DorodEngine::Time_o::get_unscaledTime();
    try
    {
        PrepareSave();
        vo::New<CloudSaveTask_o>()->Start(data,
                                          SaveTaskDone_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSynced", 1)));
    }
    catch (const vo::ManagedException& failure)
    {
        OnSaveFailed(failure);
    }
}

void GameDataService_o::OnSaved(SaveRoot_o* root)
{
    data = root;
    // Cleared before AfterSave, whose SaveLocal would otherwise find the service busy and drop the
    // request again. The root is taken over first because that save writes data.
    busy = false;
    AfterSave();
}

void GameDataService_o::OnSynced(SaveRoot_o* root)
{
    try
    {
        // What changed in data while the cloud answered goes into the
        // merged root too (its own save was dropped as busy).
        if (root != nullptr && root != data)
            root->MergeFrom(data);
    }
    catch (const vo::ManagedException& failure)
    {
        // When the merge raises, data stays the root in use, and a request dropped meanwhile still
        // gets its local save.
        OnSaveFailed(failure);
        AfterSave();
        return;
    }
    // A null root means there is nothing to take over, and the current data stays.
    if (root != nullptr)
        data = root;
    busy = false;
    AfterSave();
}

void GameDataService_o::AfterSave()
{
    if (!saveDropped)
        return;
    // Cleared before the save starts, so that a request dropped during that save is remembered
    // anew. Three requests dropped during one save lead to one SaveLocal, which writes the current
    // data with all their changes.
    saveDropped = false;
    SaveLocal();
}

void GameDataService_o::SaveWithCloudIfDue()
{
    // Unscaled time keeps the interval in real seconds, whatever the game's time scale is.
    if (DorodEngine::Time_o::get_unscaledTime() - lastCloudSave >= vo_GetStatics()->kCloudSaveInterval)
        SaveWithCloud();
}

void GameDataService_o::OnApplicationPause(bool paused)
{
    if (!paused)
    {
        // Moving the mark to now leaves the time spent in the background out of the next count.
        MarkTime();
        return;
    }
    if (!busy)
    {
        SaveLocal();
        return;
    }
    // A save (a cloud one) is still running: the file is written now all
    // the same, so that a kill in the background loses nothing.
    if (data == nullptr)
        return;
    try
    {
        PrepareSave();
        SaveFile_o* file = vo::New<SaveFile_o>();
        file->data = data;
        file->state = 1;
        file->Save();
    }
    catch (const vo::ManagedException& failure)
    {
        // Reported here and not through OnSaveFailed, because busy belongs to the save still
        // running; clearing it would let a second one start beside it.
        vo::Vo2ZozException* exception = failure.GetException();
        DorodEngine::Debug_o::LogException(exception);
        GameUtil_o::ShowErrorNotice(exception->message, exception->stackTrace, VO_LITERAL(""));
    }
}

void GameDataService_o::SaveAndSync()
{
    SaveWithCloud();
}

PlayRecord_o* GameDataService_o::get_Play()
{
    // Gives null before the load, which the callers below pass through NullCheck.
    return data != nullptr ? data->play : nullptr;
}

DatedRecord_o* GameDataService_o::get_Dated()
{
    return vo::NullCheck(data)->dated;
}

void GameDataService_o::SetHighestLevel(int32_t level)
{
    vo::NullCheck(get_Play())->set_HighestLevel(level);
}

int32_t GameDataService_o::GetHighestLevel()
{
    return vo::NullCheck(get_Play())->get_HighestLevel();
}

void GameDataService_o::AddTallyA(int32_t n)
{
    vo::NullCheck(get_Play())->AddTallyA(n);
}

int32_t GameDataService_o::GetTallyA()
{
    return vo::NullCheck(get_Play())->get_TallyA();
}

void GameDataService_o::AddTallyB(int32_t n)
{
    vo::NullCheck(get_Play())->AddTallyB(n);
}

int32_t GameDataService_o::GetTallyB()
{
    return vo::NullCheck(get_Play())->get_TallyB();
}

void GameDataService_o::AddLevelCount(int32_t key, int32_t n)
{
    vo::NullCheck(get_Play())->AddLevelCount(key, n);
}

int32_t GameDataService_o::GetLevelCount(int32_t key)
{
    return vo::NullCheck(get_Play())->GetLevelCount(key);
}

int32_t GameDataService_o::GetRunCount()
{
    return data == nullptr ? 0 : vo::NullCheck(data->play)->get_RunCount();
}

void GameDataService_o::CountRun()
{
    if (data != nullptr)
        vo::NullCheck(data->play)->CountRun();
}

int64_t GameDataService_o::TimeSinceFirstStart()
{
    // In 100 ns ticks: one day is 864,000,000,000.
    return vo::DateTime::UtcNow().Ticks() - vo::NullCheck(get_Play())->get_FirstStart();
}

int64_t GameDataService_o::TimeSinceReviewRequest()
{
    return vo::DateTime::UtcNow().Ticks() - vo::NullCheck(get_Play())->get_LastReviewRequest();
}

void GameDataService_o::MarkReviewRequest()
{
    vo::NullCheck(get_Play())->MarkReviewRequest();
}

int32_t GameDataService_o::GetReviewRequestCount()
{
    return vo::NullCheck(get_Play())->get_ReviewRequestCount();
}

void GameDataService_o::CountReviewRequest()
{
    vo::NullCheck(get_Play())->AddReviewRequests(1);
}

bool GameDataService_o::HasFlag(int32_t which)
{
    return vo::NullCheck(get_Play())->HasFlag(which);
}

void GameDataService_o::SetFlag(int32_t which, int32_t value)
{
    vo::NullCheck(get_Play())->SetFlag(which, value);
}

// Writes to the save root only and leaves the audio object alone. When an audio object exists, the
// next PrepareSave overwrites these values with the ones it holds.
void GameDataService_o::SetAudioSettings(bool flag, int32_t firstVolume, int32_t secondVolume)
{
    LanguageSelector_o* settings = vo::NullCheck(vo::NullCheck(data)->settings);
    settings->muted = flag;
    settings->volume1 = firstVolume;
    settings->volume2 = secondVolume;
}

void GameDataService_o::SetLanguage(vo::Vo2ZozString* language)
{
    // Changes the stored key only; the UI root is given the language in OnDataLoaded.
    vo::NullCheck(vo::NullCheck(data)->settings)->languageKey = language;
}

vo::Vo2ZozString* GameDataService_o::GetLanguage()
{
    return vo::NullCheck(vo::NullCheck(data)->settings)->languageKey;
}

void GameDataService_o::AddScore(int32_t score, int32_t firstShip, int32_t secondShip)
{
    vo::NullCheck(vo::NullCheck(data)->scores)->AddScore(score, firstShip, secondShip);
}

int32_t GameDataService_o::GetTopScore()
{
    return data == nullptr ? 0 : vo::NullCheck(data->scores)->get_TopScore();
}

int32_t GameDataService_o::GetScoreCount()
{
    return vo::NullCheck(vo::NullCheck(data)->scores)->get_Count();
}

int32_t GameDataService_o::GetLatestScoreIndex()
{
    return vo::NullCheck(vo::NullCheck(data)->scores)->IndexOfLatest();
}

Records::ScoreEntry_o* GameDataService_o::GetScoreAt(int32_t index)
{
    ScoreHistory_o* scores = vo::NullCheck(vo::NullCheck(data)->scores);
    // Checked here so that callers may pass an index they have not verified, as HasLatestScore
    // does.
    if (index < 0 || index >= scores->get_Count())
        return nullptr;
    return scores->GetAt(index);
}

bool GameDataService_o::HasLatestScore()
{
    // An index outside the list, such as -1, comes back as a null entry and gives false. A second
    // ship of 0 counts as a ship; a negative one does not.
    Records::ScoreEntry_o* latest = GetScoreAt(GetLatestScoreIndex());
    return latest != nullptr && latest->secondShip >= 0;
}

bool GameDataService_o::GetControlOption()
{
    return false;
}

void GameDataService_o::SetControlOption(bool)
{
}

vo::Vo2ZozString* GameDataService_o::GetSocialToken()
{
    return VO_LITERAL("");
}

int64_t GameDataService_o::GetSocialTokenExpiry()
{
    return 0;
}

void GameDataService_o::SetSocialToken(vo::Vo2ZozString*)
{
}

void GameDataService_o::OnApplicationQuit()
{
    Singleton<GameDataService_o>::OnEndOfLife(this);
}
void GameDataService_o::CountPickup()
{
    // Counted in this service, not in the save root, so PrepareSave does not carry it into a save.
    ++pickupCount;
}
} // namespace SpaceShooter
