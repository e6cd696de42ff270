/*
 * Takes a run from level to level. LoadLevel places an inactive copy in pendingLevel, StartLevel
 * plays the entrance, and SwitchToPendingLevel makes the copy currentLevel when the entrance ends,
 * or at once when there is no tunnel transition. The level's events then return here: a cleared
 * wave is reported, and a cleared level is recorded, saved and followed by the departure.
 * AdvanceLevel, called directly or by the countdown from ScheduleLevel, begins the next round.
 * LoadLevel has to come before StartLevel, since pendingLevel and selectedLevel carry the choice
 * between them.
 */
#include "Managed/Game/Levels/LevelController.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
constexpr const char* kTunnelTransitionTag = "TunnelTransition";
constexpr const char* kRootPrefabPath = "GameRoot";

GameDirector_o* Director()
{
    return vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
}

// Builds a new delegate each time, so an EventRemove must name the same method and argument count
// as its EventAdd to match it. The names are strings: renaming a handler means changing them at
// both places.
template <class D> D* Handler(LevelController_o* controller, const char* method, int32_t arguments)
{
    return D::New(controller, vo::ClassGetMethod(LevelController_o::vo_Class(), method, arguments));
}

// The event helpers replace the delegate stored in a field, so they need the field's address, seen
// as the base delegate type.
vo::Vo2ZozDelegate** Slot(void* field)
{
    return reinterpret_cast<vo::Vo2ZozDelegate**>(field);
}

LevelCatalogue_o* DirectorCatalogue()
{
    return Director()->get_LevelPrefabs();
}

int32_t NameCount(LevelCatalogue_o* catalogue)
{
    // Unlike LevelCount, which takes a missing catalogue as zero levels, this insists on having
    // one.
    return vo::NullCheck(catalogue)->get_LevelCount();
}

// Does no range test of its own; its callers check i against NameCount first.
DorodEngine::GameObject_o* LoadPrefabNamed(LevelCatalogue_o* catalogue, int32_t i)
{
    vo::Vo2ZozString* path = LevelController_o::LevelPath(catalogue->levelNames->At(static_cast<uintptr_t>(i)));
    return vo::As<DorodEngine::GameObject_o>(DorodEngine::Resources_o::Load(path));
}
} // namespace

StageRecord_o* LevelController_o::get_Stage()
{
    return stageRecord;
}

void LevelController_o::ResetStage()
{
    runState = 0;
}

int32_t LevelController_o::get_LevelIndex()
{
    return levelIndex;
}

void LevelController_o::set_LevelIndex(int32_t value)
{
    levelIndex = value;
}

int32_t LevelController_o::get_WaveIndex()
{
    return waveIndex;
}

void LevelController_o::set_WaveIndex(int32_t value)
{
    waveIndex = value;
}

int32_t LevelController_o::get_SelectedLevel()
{
    return selectedLevel;
}

void LevelController_o::set_SelectedLevel(int32_t value)
{
    selectedLevel = value;
}

Level_o* LevelController_o::get_CurrentLevel()
{
    return currentLevel;
}

bool LevelController_o::get_IsPlaying()
{
    return isPlaying;
}

void LevelController_o::set_IsPlaying(bool value)
{
    isPlaying = value;
}

StageState_o* LevelController_o::get_StageState()
{
    return stageState;
}

void LevelController_o::set_StageState(StageState_o* value)
{
    stageState = value;
}

void LevelController_o::Awake()
{
    // No level chosen yet. NextLevelIndex turns this into 0, the first level.
    selectedLevel = -1;
    stageState = vo::New<StageState_o>();
}

void LevelController_o::Update()
{
    // Refreshed on every sixth frame, and not before ActivateLevel has set a start time.
    if (isPlaying && DorodEngine::Time_o::get_frameCount() % 6 == 0 && levelStartTime > 0.0f)
    {
        const float now = DorodEngine::Time_o::get_time();
        // The inner cast drops the fraction: 12.9 s shows as 12.
        DebugOverlay_o::SetValue(VO_LITERAL("Level time"), static_cast<float>(static_cast<int32_t>(now - levelStartTime)));
        DebugOverlay_o::SetValue(VO_LITERAL("Stage time"), static_cast<float>(stageState->get_ElapsedSeconds()));
    }
    // Outside the test above, because a switch to the next level counts down after CompleteLevel
    // has cleared isPlaying.
    UpdateScheduledSwitch();
}

int32_t LevelController_o::LevelCount()
{
    LevelCatalogue_o* catalogue = DirectorCatalogue();
    // Zero for a missing catalogue makes the range tests built on this count reject any index.
    return Alive(catalogue) ? catalogue->get_LevelCount() : 0;
}

// Prepares the run and loads its level but does not start it: StartLevel is a separate call. The
// stage state is reset before the load, so listeners to levelLoaded see it fresh, and runStarting
// comes after them.
void LevelController_o::BeginRun(int32_t level, int32_t runMode)
{
    tunnelTransition = FindTunnelTransition();
    // Makes the next StartLevel with a transition play the arrival; later levels settle instead.
    firstEntrance = true;
    mode = runMode;
    vo::NullCheck(stageState)->Reset(runMode);
    LoadLevel(level, loadArgument);
    if (runStarting != nullptr)
        runStarting->Invoke();
}

// Replaces the pending level and leaves the current one running its course until the switch.
// pendingLevel still points at the current level after a switch, and the comparison below keeps
// that one from being destroyed here, since ClearLevel has to detach its listeners first.
void LevelController_o::LoadLevel(int32_t level, int32_t argument)
{
    isPlaying = false;
    selectedLevel = level;
    levelIndex = level;
    // A pending level never activated would stay inactive under the
    // controller for the rest of the run.
    if (Alive(pendingLevel) && pendingLevel != currentLevel)
        DorodEngine::Object_o::Destroy(pendingLevel->get_gameObject());
    pendingLevel = nullptr;
    LevelCatalogue_o* catalogue = DirectorCatalogue();
    // The range test comes first, so an index outside the catalogue is no error: InstantiateLevel
    // gives null, and levelLoaded is raised with that null. A name in range whose prefab cannot be
    // loaded is logged, and levelLoaded is not raised.
    if (level >= 0 && level < LevelCount() && !Alive(TryLoadLevelPrefab(level)))
    {
        DorodEngine::Debug::LogError(vo::Format("LevelController: level {0} (\"{1}\") has no prefab; nothing is loaded",
                                                level, LevelPath(catalogue->levelNames->At(static_cast<uintptr_t>(level)))),
                                     this);
        return;
    }
    pendingLevel = InstantiateLevel(level);
    if (levelLoaded != nullptr)
        levelLoaded->Invoke(level, argument, pendingLevel);
}

void LevelController_o::StartLevel()
{
    if (Alive(tunnelTransition))
    {
        // Added before the entrance begins, so its end cannot be missed. OnEntranceFinished takes
        // it off again.
        vo::EventAdd(Slot(&tunnelTransition->onFinished),
                     Handler<DorodEngine::DorodAction_o>(this, "OnEntranceFinished", 0));
        if (firstEntrance)
        {
            // The run's first stage: the ships come out of the tunnel, the
            // scenery's first extra shown.
            firstEntrance = false;
            auto* switcher = DorodEngine::Object_FindObjectOfTypeOf<ScenerySwitcher_o>();
            if (Alive(switcher))
                switcher->SetExtraActive1(true);
            tunnelTransition->BeginArrival();
        }
        else
            tunnelTransition->BeginSettle();
        vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->ApplyValueToTarget(1);
    }
    else
        SwitchToPendingLevel();
    // With a transition the new level is still inactive here; without one its first wave has
    // already been started.
    stageState->Init(selectedLevel);
    if (levelStarting != nullptr)
        levelStarting->Invoke();
}

// For a live level progressChanged is raised twice with wave 0, first through StartNextWave and
// SetProgress, then here. For a null level the second is the only one, so listeners have to accept
// a repeated position.
void LevelController_o::SwitchToPendingLevel()
{
    ActivateLevel(pendingLevel);
    levelIndex = selectedLevel;
    waveIndex = 0;
    if (progressChanged != nullptr)
        progressChanged->Invoke(mode, selectedLevel, 0);
}

// Level calls this as a wave starts, with the wave's zero-based index.
void LevelController_o::SetProgress(int32_t level, int32_t wave)
{
    levelIndex = level;
    waveIndex = wave;
    if (progressChanged != nullptr)
        progressChanged->Invoke(mode, level, wave);
}

void LevelController_o::ResetProgress()
{
    levelIndex = 0;
    waveIndex = 0;
}

void LevelController_o::ClearCurrentLevel()
{
    ClearLevel();
}

// Just stores the request; UpdateScheduledSwitch counts it down. A second call replaces the first,
// and a delay of zero or less schedules nothing.
void LevelController_o::ScheduleLevel(int32_t level, int32_t levelMode, float delay)
{
    switchDelay = delay;
    switchLevel = level;
    switchMode = levelMode;
}

int32_t LevelController_o::NextLevelIndex()
{
    // Wraps after the last level: with five levels, 3 gives 4 and 4 gives 0.
    return selectedLevel + 1 < LevelCount() ? selectedLevel + 1 : 0;
}

void LevelController_o::AdvanceLevel(int32_t level, int32_t levelMode)
{
    // Cancels a countdown still running, so a direct call is not followed by a second advance.
    switchDelay = 0.0f;
    mode = levelMode;
    // The bonuses are settled before the mode changes and before StartLevel calls Init for the
    // next stage.
    stageState->ApplyEndBonuses();
    stageState->ChangeMode(levelMode);
    // An index past the end goes back to level 0. Negative ones are passed on and load no level.
    LoadLevel(level < LevelCount() ? level : 0, loadArgument);
    StartLevel();
}

void LevelController_o::SetLevelObjectActive(bool flag)
{
    if (Alive(currentLevel))
        currentLevel->get_gameObject()->SetActive(flag);
}

void LevelController_o::SetFirstPartActive(bool flag)
{
    if (Alive(firstPart))
        firstPart->SetActive(flag);
}

void LevelController_o::SetSecondPartActive(bool flag)
{
    if (Alive(secondPart))
        secondPart->SetActive(flag);
}

void LevelController_o::SetThirdPartActive(bool flag)
{
    if (Alive(thirdPart))
        thirdPart->SetActive(flag);
}

void LevelController_o::Unused()
{
}

// Tries the transition already found, then the tagged scene object, then a new copy of the
// catalogue's default. The result can be null, and StartLevel then switches without an entrance.
TunnelTransition_o* LevelController_o::FindTunnelTransition()
{
    if (Alive(tunnelTransition))
        return tunnelTransition;
    DorodEngine::GameObject_o* found = DorodEngine::GameObject_o::FindGameObjectWithTag(vo::StringNew(kTunnelTransitionTag));
    if (!Alive(found))
    {
        LevelCatalogue_o* catalogue = DirectorCatalogue();
        if (Alive(catalogue) && Alive(catalogue->defaultEntrance))
            found = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(catalogue->defaultEntrance));
    }
    if (Alive(found))
        tunnelTransition = DorodEngine::GameObject_GetComponentOf<TunnelTransition_o>(found);
    return tunnelTransition;
}

Level_o* LevelController_o::InstantiateLevel(int32_t i)
{
    if (i < 0 || i >= LevelCount())
        return nullptr;
    DorodEngine::GameObject_o* prefab = TryLoadLevelPrefab(i);
    auto* copy = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(prefab));
    vo::NullCheck(copy)->get_transform()->SetParent(get_transform(), true);
    Level_o* level = DorodEngine::GameObject_GetComponentOf<Level_o>(copy);
    // Initialise builds the waves before the level is switched off, so they are ready when
    // AttachLevel activates it later.
    vo::NullCheck(level)->Initialise();
    copy->SetActive(false);
    return level;
}

void LevelController_o::ActivateLevel(Level_o* level)
{
    // Works on currentLevel, so it must run before AttachLevel overwrites that field.
    ClearLevel();
    AttachLevel(level);
    if (Alive(currentLevel))
    {
        // Puts the level back to its first wave. The listeners are attached by now, so
        // OnWaveStarted receives this first waveStarted too.
        currentLevel->DespawnCurrentWave();
        currentLevel->nextWaveIndex = 0;
        currentLevel->StartNextWave();
        isPlaying = true;
    }
    levelStartTime = DorodEngine::Time_o::get_time();
}

void LevelController_o::AttachLevel(Level_o* level)
{
    // Stored even when null: the controller then has no current level, and ClearLevel and the
    // detaching return early.
    currentLevel = level;
    if (!Alive(level))
        return;
    level->get_gameObject()->SetActive(true);
    vo::EventAdd(Slot(&level->waveStarted), Handler<LevelEventHandler_o>(this, "OnWaveStarted", 1));
    vo::EventAdd(Slot(&level->waveCleared), Handler<LevelEventHandler_o>(this, "OnWaveCleared", 1));
    vo::EventAdd(Slot(&level->levelCleared), Handler<LevelEventHandler_o>(this, "OnLevelCleared", 1));
}

// Mirrors AttachLevel: an event added there needs its removal here.
void LevelController_o::DetachStageListeners()
{
    if (!Alive(currentLevel))
        return;
    vo::EventRemove(Slot(&currentLevel->waveStarted), Handler<LevelEventHandler_o>(this, "OnWaveStarted", 1));
    vo::EventRemove(Slot(&currentLevel->waveCleared), Handler<LevelEventHandler_o>(this, "OnWaveCleared", 1));
    vo::EventRemove(Slot(&currentLevel->levelCleared), Handler<LevelEventHandler_o>(this, "OnLevelCleared", 1));
}

void LevelController_o::ClearLevel()
{
    if (!Alive(currentLevel))
        return;
    // Before Destroy, so nothing the old level raises while being torn down reaches this
    // controller.
    DetachStageListeners();
    DorodEngine::Object_o::Destroy(currentLevel->get_gameObject());
    currentLevel = nullptr;
    if (Singleton<ObjectPool_o>::get_Exists())
        Singleton<ObjectPool_o>::get_Instance()->TrimUnusedPools();
    // Called after currentLevel is set to null, so this controller's reference no longer keeps the
    // old level's assets in use.
    DorodEngine::Resources_o::UnloadUnusedAssets();
}

void LevelController_o::OnWaveStarted(Level_o* level)
{
    waveStartTime = DorodEngine::Time_o::get_time();
    // StartNextWave increments the index before raising the event, so 1 means that wave 0 has just
    // begun.
    if (vo::NullCheck(level)->nextWaveIndex == 1 && firstWaveStarted != nullptr)
        firstWaveStarted->Invoke(this);
    if (waveStarted != nullptr)
        waveStarted->Invoke(level);
}

void LevelController_o::OnWaveCleared(Level_o* level)
{
    GameDirector_o* director = Director();
    director->ClearSpawnRoot();
    const int32_t n = vo::NullCheck(UnitRegistry_o::get_Current())->get_Count();
    AchievementReporter_o* reporter = vo::NullCheck(Singleton<AchievementReporter_o>::get_Instance());
    // None or one registered unit reports through A, two or more through B. The service call below
    // passes the same split as n > 1.
    if (n < 2)
        reporter->ReportStageProgressA(levelIndex, waveIndex);
    else
        reporter->ReportStageProgressB(levelIndex, waveIndex);
    // Counted from waveStarted, so it includes the 0.5 s before the wave is shown. The fraction is
    // dropped: 10.0 to 42.8 gives 32.
    const int32_t seconds = static_cast<int32_t>(DorodEngine::Time_o::get_time() - waveStartTime);
    ISocialService_LogStageResult(director->get_SocialService(), levelIndex, waveIndex, mode != 0, seconds, n > 1);
    reporter->ProcessQueue();
    if (waveCleared != nullptr)
        waveCleared->Invoke(level);
}

void LevelController_o::OnLevelCleared(Level_o*)
{
    // Runs before levelCompleted is raised, so listeners find the result recorded and isPlaying
    // false.
    CompleteLevel();
    if (levelCompleted != nullptr)
        levelCompleted->Invoke(this);
}

void LevelController_o::CompleteLevel()
{
    GameDirector_o* director = Director();
    isPlaying = false;
    vo::NullCheck(director->get_TimeScaler())->SetStageFactor(1.0f);
    // Copied into the stage state while the units of this level are still registered.
    stageState->set_Lives(vo::NullCheck(UnitRegistry_o::get_Current())->get_TotalLivesLeft());
    director->RecordLevelReached(levelIndex);
    GameDataService_o* data = vo::NullCheck(Singleton<GameDataService_o>::get_Instance());
    // Strictly greater, so replaying the best level is no new best: with 3 stored, finishing 3
    // changes nothing, while 4 is logged and stored.
    if (data->GetHighestLevel() < levelIndex)
    {
        ISocialService_LogNewBestStage(director->get_SocialService(), levelIndex, mode, data->TimeSinceFirstStart(),
                                       data->GetRunCount());
        data->SetHighestLevel(levelIndex);
    }
    // Incremented before the count is read back below, so the reported score includes this
    // completion: a stored 2 is reported as 3.
    data->AddLevelCount(levelIndex, 1);
    AchievementReporter_o* reporter = vo::NullCheck(Singleton<AchievementReporter_o>::get_Instance());
    reporter->ReportIndexedScore(levelIndex, data->GetLevelCount(levelIndex));
    reporter->ProcessQueue();
    // Follows the changes to the highest level and the count, so that one save holds both.
    data->SaveWithCloud();
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->ApplyValueToTarget(0);
    if (Alive(tunnelTransition))
    {
        tunnelTransition->BeginDeparture();
        // OnExitStarted does nothing but take this handler off, which keeps one from piling up
        // with each completed level.
        vo::EventAdd(Slot(&tunnelTransition->onPhase3Begun), Handler<DorodEngine::DorodAction_o>(this, "OnExitStarted", 0));
    }
}

void LevelController_o::UpdateScheduledSwitch()
{
    // Zero or less means nothing is scheduled. Written as a negation, the test treats NaN as idle
    // too.
    if (!(switchDelay > 0.0f))
        return;
    switchDelay -= DorodEngine::Time_o::get_deltaTime();
    // Fires once, because AdvanceLevel sets the delay to zero. At 0.02 s a frame, a delay of 0.05
    // fires on the third.
    if (switchDelay <= 0.0f)
        AdvanceLevel(switchLevel, switchMode);
}

// Taken off before the switch, because StartLevel adds the handler anew for each level and a
// leftover one would switch twice.
void LevelController_o::OnEntranceFinished()
{
    if (Alive(tunnelTransition))
        vo::EventRemove(Slot(&tunnelTransition->onFinished),
                        Handler<DorodEngine::DorodAction_o>(this, "OnEntranceFinished", 0));
    SwitchToPendingLevel();
}

void LevelController_o::OnExitStarted()
{
    if (Alive(tunnelTransition))
        vo::EventRemove(Slot(&tunnelTransition->onPhase3Begun), Handler<DorodEngine::DorodAction_o>(this, "OnExitStarted", 0));
}

// Goes through the root prefab's assets and not through the director, so the functions built on it
// need no running game. A link absent on the way fails its null check.
LevelCatalogue_o* LevelController_o::LoadCatalogue()
{
    auto* root = vo::As<DorodEngine::GameObject_o>(DorodEngine::Resources_o::Load(vo::StringNew(kRootPrefabPath)));
    RootPrefabs_o* refs = DorodEngine::GameObject_GetComponentOf<RootPrefabs_o>(vo::NullCheck(root));
    return DorodEngine::GameObject_GetComponentOf<LevelCatalogue_o>(vo::NullCheck(vo::NullCheck(refs)->levelPrefabsPrefab));
}

// Gives the component on the prefab itself, not on a copy, so a change made through it would
// change the loaded asset. An index out of range gives null, but a name without a prefab fails the
// null check, where TryLoadLevelPrefab would return null.
Level_o* LevelController_o::LoadLevelAsset(int32_t i)
{
    LevelCatalogue_o* catalogue = LoadCatalogue();
    if (i < 0 || i >= NameCount(catalogue))
        return nullptr;
    return DorodEngine::GameObject_GetComponentOf<Level_o>(vo::NullCheck(LoadPrefabNamed(catalogue, i)));
}

DorodEngine::GameObject_o* LevelController_o::TryLoadLevelPrefab(int32_t i)
{
    LevelCatalogue_o* catalogue = DirectorCatalogue();
    if (i < 0 || i >= NameCount(catalogue))
        return nullptr;
    return LoadPrefabNamed(catalogue, i);
}

void LevelController_o::ForEachLevel(LevelVisitor_o* visitor)
{
    // Takes the count once; LoadLevelAsset then looks up the catalogue again for each level.
    // Prefabs without a Level component are skipped.
    const int32_t count = NameCount(LoadCatalogue());
    for (int32_t i = 0; i < count; ++i)
    {
        Level_o* level = LoadLevelAsset(i);
        if (Alive(level) && visitor != nullptr)
            visitor->Invoke(level);
    }
}

void LevelController_o::ForEachWaveOfLevel(int32_t i, WaveVisitor_o* visitor)
{
    ForEachWave(LoadLevelAsset(i), visitor);
}

// Entries without a wave are skipped and the visitor gets no index, so it cannot count positions
// in wavePrefabs by its calls.
void LevelController_o::ForEachWave(Level_o* level, WaveVisitor_o* visitor)
{
    if (!Alive(level) || level->wavePrefabs == nullptr)
        return;
    for (uintptr_t i = 0; i < level->wavePrefabs->maxLength; ++i)
    {
        DorodEngine::GameObject_o* prefab = level->wavePrefabs->At(i);
        WaveSequence_o* wave = Alive(prefab) ? DorodEngine::GameObject_GetComponentOf<WaveSequence_o>(prefab) : nullptr;
        if (Alive(wave) && visitor != nullptr)
            visitor->Invoke(wave);
    }
}

WaveSequence_o* LevelController_o::GetWaveAsset(int32_t levelIndexAsked, int32_t wave)
{
    Level_o* level = LoadLevelAsset(levelIndexAsked);
    // The negative test stands before the cast, which would turn -1 into a huge unsigned index.
    if (!Alive(level) || wave < 0 || level->wavePrefabs == nullptr ||
        static_cast<uintptr_t>(wave) >= level->wavePrefabs->maxLength)
        return nullptr;
    DorodEngine::GameObject_o* prefab = level->wavePrefabs->At(static_cast<uintptr_t>(wave));
    return Alive(prefab) ? DorodEngine::GameObject_GetComponentOf<WaveSequence_o>(prefab) : nullptr;
}

vo::Vo2ZozString* LevelController_o::LevelPath(vo::Vo2ZozString* name)
{
    // A resource path, so it has no file extension: "Ice" gives "Levels/Ice".
    return vo::Format("Levels/{0}", name);
}
} // namespace SpaceShooter
