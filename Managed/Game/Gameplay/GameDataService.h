// SpaceShooter.GameDataService: the game's data service (its remote content
// and save data), a scene manager reached through Singleton<T>. A least
// form: the save record's values the director reads and writes, the load
// that runs one save synchronisation per run and keeps its save root and
// fresh flag, and the one-time remote bundle request.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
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
    FIELD(Private | NonSerialized, bool, loadStarted),
    FIELD(Private | NonSerialized, bool, loading),
    FIELD(Private | NonSerialized, DorodEngine::DorodAction_o*, onLoaded),
    FIELD(Private | NonSerialized, bool, bundleRequested),
    // Synchronises the save data once and then calls done; a second call
    // only calls done, and only when the load has finished.
    METHOD(Public, void, Load, (DorodEngine::DorodAction_o* done)),
    METHOD(Private, void, OnDataLoaded, (SaveRoot_o* root, bool fresh)),
    METHOD(Public, bool, HasData, ()),
    METHOD(Public | SpecialName, bool, get_IsNew, ()),
    // Starts the remote bundle request; nothing after the first.
    METHOD(Public, void, RequestBundle, ()),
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
    METHOD(Private, void, OnApplicationQuit, ()));
} // namespace SpaceShooter
