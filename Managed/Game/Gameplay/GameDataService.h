// SpaceShooter.GameDataService: the game-wide owner of the save root, a
// scene manager reached through Singleton<T>: the load that runs one save
// synchronisation per run and applies the settings, the local and cloud
// saves (one at a time; requests made meanwhile are dropped, and one local
// save follows), the play time, and access to the records. Besides, the
// save record's values the director reads and writes and the one-time
// remote bundle request.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
// The save record's values in use: the progress level, and the store review
// prompts shown so far with the UTC date and time of the last (text of the
// default form, empty for none).
VO_MANAGED_CLASS(SaveValues, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, progressLevel),
    FIELD(Public, int32_t, reviewPromptCount),
    FIELD(Public, vo::Vo2ZozString*, lastReviewPrompt),
    // The saved entries a stage of kind 48 needs (null or empty: none).
    FIELD(Public, vo::List<int32_t>*, savedEntries),
    // The unlock items 1 to 3 newly unlocked (1) for the menu.
    FIELD(Public, int32_t, unlockFlag1),
    FIELD(Public, int32_t, unlockFlag2),
    FIELD(Public, int32_t, unlockFlag3),
    // The two values the results record carries and the one the results
    // event reads besides.
    FIELD(Public, int32_t, resultValueA),
    FIELD(Public, int32_t, resultValueB),
    FIELD(Public, int32_t, eventValue),
    // The last score recorded with its two ids.
    FIELD(Public, int32_t, recordedScore),
    FIELD(Public, int32_t, recordedFirst),
    FIELD(Public, int32_t, recordedSecond),
    // Item 1 to 3's unlock flag; other items change nothing.
    METHOD(Public, void, SetUnlockFlag, (int32_t item, int32_t value)),
    METHOD(Public, void, RecordScore, (int32_t score, int32_t first, int32_t second)));

VO_MANAGED_CLASS(GameDataService, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, SaveValues_o*, record, vo::New<SaveValues_o>()),
    // The synchronised save root (null until the load has finished) and
    // whether it was made fresh because no save existed anywhere.
    FIELD(Public | NonSerialized, SaveRoot_o*, data),
    FIELD(Public | NonSerialized, bool, isNew),
    // The pickup statistics counter: one a pickup.
    FIELD(Public | NonSerialized, int32_t, pickupCount),
    METHOD(Public, void, CountPickup, ()),
    // When play time was last counted (UTC ticks; 0, the minimum, for never).
    FIELD(Public | NonSerialized, int64_t, lastMark),
    FIELD(Private | NonSerialized, bool, loadStarted),
    FIELD(Private | NonSerialized, bool, loading),
    FIELD(Private | NonSerialized, DorodEngine::DorodAction_o*, onLoaded),
    // A save (or the load) is running: further save requests are dropped
    // until it ends; saveDropped remembers that one was, so that one
    // SaveLocal follows the save.
    FIELD(Public | NonSerialized, bool, busy),
    FIELD(Private | NonSerialized, bool, saveDropped),
    // Unscaled time of the last request that included the cloud.
    FIELD(Public | NonSerialized, float, lastCloudSave),
    FIELD(Private | NonSerialized, bool, bundleRequested),
    STATIC_FIELD(Public, float, kCloudSaveInterval, 60.0f),
    // Synchronises the save data once and then calls done; a second call
    // only calls done, and only when the load has finished.
    METHOD(Public, void, Load, (DorodEngine::DorodAction_o* done)),
    // Keeps the root and applies its settings to the UI root and the audio.
    METHOD(Public, void, OnDataLoaded, (SaveRoot_o* root, bool fresh)),
    // A local save (nothing while busy): play time counted, the audio
    // settings read back, then a save task.
    METHOD(Public, void, SaveLocal, ()),
    // The same with the cloud: the cloud copy absorbs the data, saved
    // locally and uploaded.
    METHOD(Public, void, SaveWithCloud, ()),
    METHOD(Public, void, OnSaved, (SaveRoot_o* root)),
    // The merged root, with what changed in data while the cloud answered.
    METHOD(Public, void, OnSynced, (SaveRoot_o* root)),
    // SaveWithCloud once 60 s of unscaled time have passed since the last.
    METHOD(Public, void, SaveWithCloudIfDue, ()),
    // Paused: the data written to the file at once, busy or not; resumed:
    // the time marked only (time in the background is not play time).
    METHOD(Public, void, OnApplicationPause, (bool paused)),
    METHOD(Public, void, SaveAndSync, ()),
    METHOD(Public, bool, HasData, ()),
    METHOD(Public | SpecialName, bool, get_IsNew, ()),
    METHOD(Public | SpecialName, void, set_IsNew, (bool value)),
    METHOD(Public, void, MarkTime, ()),
    // Adds the time since the mark to the play record (a sum that would
    // overflow leaves it unchanged) and marks the time.
    METHOD(Public, void, CountPlayTime, ()),
    // Record access: after the load only, except where noted.
    METHOD(Public | SpecialName, PlayRecord_o*, get_Play, ()),
    METHOD(Public | SpecialName, DatedRecord_o*, get_Dated, ()),
    METHOD(Public, void, SetHighestLevel, (int32_t level)),
    METHOD(Public, int32_t, GetHighestLevel, ()),
    METHOD(Public, void, AddTallyA, (int32_t n)),
    METHOD(Public, int32_t, GetTallyA, ()),
    METHOD(Public, void, AddTallyB, (int32_t n)),
    METHOD(Public, int32_t, GetTallyB, ()),
    METHOD(Public, void, AddLevelCount, (int32_t key, int32_t n)),
    METHOD(Public, int32_t, GetLevelCount, (int32_t key)),
    // 0 before the load.
    METHOD(Public, int32_t, GetRunCount, ()),
    // Nothing before the load.
    METHOD(Public, void, CountRun, ()),
    // Time spans in ticks.
    METHOD(Public, int64_t, TimeSinceFirstStart, ()),
    METHOD(Public, int64_t, TimeSinceReviewRequest, ()),
    METHOD(Public, void, MarkReviewRequest, ()),
    METHOD(Public, int32_t, GetReviewRequestCount, ()),
    METHOD(Public, void, CountReviewRequest, ()),
    METHOD(Public, bool, HasFlag, (int32_t which)),
    METHOD(Public, void, SetFlag, (int32_t which, int32_t value)),
    METHOD(Public, void, SetAudioSettings, (bool flag, int32_t firstVolume, int32_t secondVolume)),
    METHOD(Public, void, SetLanguage, (vo::Vo2ZozString * language)),
    METHOD(Public, vo::Vo2ZozString*, GetLanguage, ()),
    METHOD(Public, void, AddScore, (int32_t score, int32_t firstShip, int32_t secondShip)),
    // 0 before the load.
    METHOD(Public, int32_t, GetTopScore, ()),
    METHOD(Public, int32_t, GetScoreCount, ()),
    METHOD(Public, int32_t, GetLatestScoreIndex, ()),
    // Null outside the range.
    METHOD(Public, Records::ScoreEntry_o*, GetScoreAt, (int32_t index)),
    // The latest-dated entry exists and names a second ship.
    METHOD(Public, bool, HasLatestScore, ()),
    // Not stored: always false, and the setter does nothing.
    METHOD(Public, bool, GetControlOption, ()),
    METHOD(Public, void, SetControlOption, (bool value)),
    // Not stored: "", the minimum date, and a setter that does nothing.
    METHOD(Public, vo::Vo2ZozString*, GetSocialToken, ()),
    METHOD(Public, int64_t, GetSocialTokenExpiry, ()),
    METHOD(Public, void, SetSocialToken, (vo::Vo2ZozString * token)),
    // Starts the remote bundle request; nothing after the first.
    METHOD(Public, void, RequestBundle, ()),
    // The remote content's option the settings chose (0 until chosen).
    FIELD(Public | NonSerialized, int32_t, selectedOption),
    METHOD(Public | SpecialName, bool, get_BundleRequested, ()),
    METHOD(Public | SpecialName, bool, get_IsBusy, ()),
    // The menus' refresh: the bundle requested again once 60 s of unscaled
    // time have passed since the last request was made. requestRunning is
    // the busy flag get_IsBusy answers (set while a request runs).
    FIELD(Public | NonSerialized, float, bundleRequestTime),
    FIELD(Public | NonSerialized, bool, requestRunning),
    METHOD(Public, void, RefreshIfStale, ()),
    // The date of the last review prompt; DateTime's default for a text
    // that does not read as one.
    METHOD(Public, int64_t, GetLastReviewPromptTicks, ()),
    METHOD(Private, void, OnApplicationQuit, ()),
    // Play time and the audio settings into data before a save.
    METHOD(Private, void, PrepareSave, ()),
    METHOD(Private, void, AfterSave, ()),
    // A save that raised: logged, shown, and busy cleared.
    CPP(void OnSaveFailed(const vo::ManagedException& failure);));
} // namespace SpaceShooter
