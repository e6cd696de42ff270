/*
 * Carries the play scene from load to teardown. Awake caches the registry, prefab list, level
 * controller and joystick detector; Start depends on them to reset the registry, spawn the ships
 * and give the state machine its first enter/update pair. Update then ticks that machine: an enter
 * method stamps stateStartTime, and the matching update method compares the stamp with Now() to
 * decide when to move on. The selection and the run both end by opening the cover, readying the
 * units and clearing the machine.
 */
#include "Managed/Game/Levels/PlaySceneFlow.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
// The method is looked up by its string name with no parameters, so the string must match a METHOD
// entry in the header; renaming a state method means changing the strings passed here as well.
StateAction_o* FlowAction(PlaySceneFlow_o* self, const char* name)
{
    return StateAction_o::New(self, vo::ClassGetMethod(PlaySceneFlow_o::vo_Class(), name, 0));
}

GameDirector_o* FlowDirector()
{
    return vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
}

HudController_o* FlowHud()
{
    return vo::NullCheck(HudController_o::get_Current());
}

} // namespace

void PlaySceneFlow_o::Awake()
{
    GameDirector_o* director = FlowDirector();
    registry = UnitRegistry_o::get_Current();
    sceneRefs = director->get_SceneRefs();
    levelController = director->get_LevelController();
    joystickDetector = director->get_JoystickDetector();
    // Start reads this flag back when it sets the HUD's replay corner, so it has to be set by
    // then.
    director->inGame = true;
}

void PlaySceneFlow_o::Start()
{
    if (Singleton<ObjectPool_o>::get_Exists())
        Singleton<ObjectPool_o>::get_Instance()->RemoveAllPools();
    DorodEngine::Resources_o::UnloadUnusedAssets();
    GameDirector_o* director = FlowDirector();
    director->SetHighFrameRate(true);
    UnitRegistry_o* units = vo::NullCheck(registry);
    units->ClearTiers();
    units->ResetLives();
    units->ResetContinues();
    SpawnPlayers();
    // Hands the registry's own flag back to its setter after the spawn, so the setter runs with
    // the new units already in their slots.
    units->SetOneHitMode(units->oneHitMode);
    LevelController_o* controller = vo::NullCheck(levelController);
    units->RaiseWeaponLevels(WeaponStartBonus(controller->get_LevelIndex()));
    // Returning here leaves the state machine empty, so Update has nothing to run, the cover is
    // not touched and no run is counted or reported.
    if (showcaseMode)
    {
        vo::NullCheck(controller->FindTunnelTransition())->BeginDeparture();
        return;
    }
    HudController_o* hud = FlowHud();
    hud->SetCover(true, true);
    hud->SetReplayCorner(director->inGame);
    GameDataService_o* data = vo::NullCheck(Singleton<GameDataService_o>::get_Instance());
    if (hud->selectionFlag)
        stateMachine.SetState(FlowAction(this, "EnterSelection"), FlowAction(this, "UpdateSelection"));
    else
    {
        data->CountRun();
        stateMachine.SetState(FlowAction(this, "EnterBeginRun"), FlowAction(this, "UpdateBeginRun"));
    }
    // Slots 0 and 1 are read whatever the player count, so the slot array needs at least two
    // entries. On the run path CountRun has already been called, so the count sent includes this
    // run.
    ISocialService_LogPlayEnd(director->get_SocialService(), data->get_IsNew(), data->GetRunCount(), units->get_Count(),
                              units->slots->At(0), units->slots->At(1), controller->get_LevelIndex(),
                              units->oneHitMode ? 1 : 0);
}

void PlaySceneFlow_o::SpawnPlayers()
{
    vo::Array<DorodEngine::GameObject_o*>* ships = sceneRefs != nullptr ? sceneRefs->ships : nullptr;
    const int32_t shipCount = ships == nullptr ? 0 : static_cast<int32_t>(ships->maxLength);
    const int32_t slotCount = static_cast<int32_t>(registry->slots->maxLength);
    // The ship count limits the slot index as well as the choice: 1 ship, 2 players and 2 slots
    // give n = 1, so slot 1 is passed over even if it chose ship 0. A missing ship list gives n =
    // 0.
    const int32_t n = std::min(std::min(shipCount, registry->playerCount), slotCount);
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t s = registry->slots->At(static_cast<uintptr_t>(i));
        // A negative entry is a slot without a choice; it is skipped silently and later slots
        // still spawn.
        if (s < 0)
            continue;
        // A choice past the ship list (a longer choice table, a stale save).
        if (s >= shipCount)
        {
            DorodEngine::Debug::LogError(
                vo::Format("PlaySceneFlow: slot {0} chose ship {1}, beyond the {2} ships; the slot stays empty", i, s,
                           shipCount),
                this);
            continue;
        }
        registry->Spawn(i, ships->At(static_cast<uintptr_t>(s)));
        vo::NullCheck(joystickDetector)->Create(i, i == 1);
    }
}

void PlaySceneFlow_o::Update()
{
    stateMachine.Update();
}

void PlaySceneFlow_o::OnApplicationFocus(bool focused)
{
    OnFocusChanged(focused);
}

// Regaining focus does not lift the pause. Focus lost during the begin-run second does not pause
// either, because the level is not playing yet.
void PlaySceneFlow_o::OnFocusChanged(bool focused)
{
    if (focused)
        return;
    if (DorodEngine::Object_o::op_Implicit(levelController) && levelController->get_IsPlaying() &&
        DorodEngine::Object_o::op_Implicit(registry) && registry->get_AnyAlive())
        FlowDirector()->SetPaused(true);
}

// The units go first because despawning hands them to the pool, which is emptied last. The factors
// belong to the director's scaler, not to this scene, so a stage factor left at 0.5 would go on
// slowing whatever runs next.
void PlaySceneFlow_o::OnDestroy()
{
    if (DorodEngine::Object_o::op_Implicit(registry))
        registry->DespawnAll();
    if (Singleton<GameDirector_o>::get_Exists())
    {
        TimeScaler_o* scaler = Singleton<GameDirector_o>::get_Instance()->get_TimeScaler();
        if (scaler != nullptr)
        {
            scaler->SetCurveFactor(1.0f);
            scaler->SetDefeatFactor(1.0f);
            scaler->SetSpareFactor(1.0f);
            scaler->SetStageFactor(1.0f);
        }
    }
    if (Singleton<ObjectPool_o>::get_Exists())
        Singleton<ObjectPool_o>::get_Instance()->RemoveAllPools();
}

void PlaySceneFlow_o::EnterBeginRun()
{
    stateStartTime = Now();
    vo::NullCheck(levelController)
        ->BeginRun(levelController->get_LevelIndex(), FlowHud()->get_SelectionModel()->get_Value());
}

// Waits on game time, so a time scale of 0 holds the state for as long as it lasts.
void PlaySceneFlow_o::UpdateBeginRun()
{
    if (Now() - stateStartTime >= 1.0f)
        stateMachine.SetState(FlowAction(this, "EnterStartLevel"), FlowAction(this, "UpdateStartLevel"));
}

void PlaySceneFlow_o::EnterStartLevel()
{
    stateStartTime = Now();
    vo::NullCheck(levelController)->StartLevel();
}

void PlaySceneFlow_o::UpdateStartLevel()
{
    if (Now() - stateStartTime < 0.1f)
        return;
    FlowHud()->SetCover(false, false);
    // As in the selection: the cover opens on the ships, which now enter
    // (the stage entrance, already under way, carries them in).
    vo::NullCheck(registry)->ReadyAll();
    // Without this the update method would open the cover and ready the units again on every
    // frame.
    stateMachine.Clear();
}

void PlaySceneFlow_o::EnterSelection()
{
    stateStartTime = Now();
    walkedLevels = 0;
    walkedWaves = 0;
    LevelController_o::ForEachLevel(
        LevelVisitor_o::New(this, vo::ClassGetMethod(PlaySceneFlow_o::vo_Class(), "VisitLevel", 1)));
}

void PlaySceneFlow_o::VisitLevel(Level_o*)
{
    // The wave walk takes the counter as the level's index, not the level.
    LevelController_o::ForEachWaveOfLevel(
        walkedLevels, WaveVisitor_o::New(this, vo::ClassGetMethod(PlaySceneFlow_o::vo_Class(), "VisitWave", 1)));
    // Raised after the wave walk, so the first level is walked with index 0.
    walkedLevels += 1;
}

// The count runs on across levels: levels of 3 and 2 waves leave 5.
void PlaySceneFlow_o::VisitWave(WaveSequence_o*)
{
    walkedWaves += 1;
}

void PlaySceneFlow_o::UpdateSelection()
{
    if (Now() - stateStartTime < 1.0f)
        return;
    FlowHud()->SetCover(false, false);
    vo::NullCheck(registry)->ReadyAll();
    stateMachine.Clear();
}

int32_t PlaySceneFlow_o::WeaponStartBonus(int32_t level)
{
    return GameUtil_o::ClampBetween(level, 0, 2);
}
} // namespace SpaceShooter
