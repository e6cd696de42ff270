/*
 * Sets up a run in two stages tied to the engine's callbacks: Prepare, on awake, fetches the
 * director's helpers and fixes the player count, and BeginRun, on start, uses them to create the
 * units and open the run. Prepare must therefore have run before BeginRun or SetupPlayer, which
 * stop at a null check without the registry. Update then only reports debug values and watches the
 * reload button, and RestoreTime undoes the run's effects on shared objects when this one is
 * destroyed.
 */
#include "Managed/Game/Levels/StageStarter.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
GameDirector_o* StarterDirector()
{
    return vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
}
} // namespace

void StageStarter_o::Awake()
{
    Prepare();
}

void StageStarter_o::Start()
{
    BeginRun();
}

void StageStarter_o::Update()
{
    ReportDebugValues();
    CheckReloadInput();
}

void StageStarter_o::OnDestroy()
{
    RestoreTime();
}

void StageStarter_o::Prepare()
{
    GameDirector_o* director = StarterDirector();
    director->PrepareSceneA();
    director->PrepareSceneB();
    inputBinder = director->get_JoystickDetector();
    sceneRefs = director->get_SceneRefs();
    registry = director->get_UnitRegistry();
    // Only -1 means an empty slot: ships 0 and -1 give one player, 0 and 2 give two. An index past
    // the ship list still counts here, although SetupPlayer later refuses it. StageState sizes its
    // player scores from this count.
    vo::NullCheck(registry)->playerCount = (firstShip != -1 ? 1 : 0) + (secondShip != -1 ? 1 : 0);
    director->startFlagA = directorFlagA;
    director->startFlagB = directorFlagB;
    // BeginRun passes this on to the HUD's replay corner, so it has to be set by then.
    director->runStarted = true;
}

void StageStarter_o::BeginRun()
{
    DorodEngine::Resources_o::UnloadUnusedAssets();
    // (The registry's slot total follows playerCount, set on awake.)
    if (firstShip != -1)
        SetupPlayer(0, firstShip, unitLevel, sharedInput);
    if (secondShip != -1)
        SetupPlayer(1, secondShip, unitLevel, sharedInput);
    // The units are created before the registry's mode is set and ReadyAll is called, so both
    // calls find them in the registry.
    UnitRegistry_o* units = vo::NullCheck(registry);
    // The registry's mode is its one-hit mode: mode 1 plays one hit.
    units->SetOneHitMode(mode == 1);
    units->ReadyAll();
    PlainSingleton<EventHub_o>::get_Instance()->RaiseStageStarted(0.0f);
    GameDirector_o* director = StarterDirector();
    vo::NullCheck(HudController_o::get_Current())->SetReplayCorner(director->runStarted);
    // Reset reads the player count from the current registry and clears the scores. The same mode
    // number that chooses one-hit play also raises the score multiplier when it is 1.
    vo::NullCheck(vo::NullCheck(director->get_LevelController())->get_StageState())->Reset(mode);
    // Kind 0 leaves the audio as it is.
    if (musicKind != 0)
    {
        GameAudio_o* audio = vo::NullCheck(Singleton<GameAudio_o>::get_Instance());
        audio->SetTarget(musicKind);
        audio->ApplyValueToTarget(1);
    }
    startTime = DorodEngine::Time_o::get_time();
}

void StageStarter_o::SetupPlayer(int32_t slot, int32_t shipIndex, int32_t level, bool shared)
{
    vo::Array<DorodEngine::GameObject_o*>* ships = sceneRefs != nullptr ? sceneRefs->ships : nullptr;
    // Without scene references or a ship list the count is 0, so every index is refused and logged
    // rather than read.
    const int32_t count = ships == nullptr ? 0 : static_cast<int32_t>(ships->maxLength);
    if (shipIndex < 0 || shipIndex >= count)
    {
        DorodEngine::Debug::LogError(
            vo::Format("StageStarter: ship {0} for slot {1} is beyond the {2} ships; the slot stays empty", shipIndex,
                       slot, count),
            this);
        return;
    }
    GameUnit_o* unit = vo::NullCheck(registry)->Spawn(slot, ships->At(static_cast<uintptr_t>(shipIndex)));
    if (!DorodEngine::Object_o::op_Implicit(unit))
        return;
    // unitLevel counts from 1 and the weapon level from 0, so the default 1 gives weapon level 0.
    unit->SetWeaponLevel(level - 1);
    if (shared)
    {
        // With shared input the second slot gets a unit but no binding of its own.
        if (slot == 0)
            vo::NullCheck(inputBinder)->Create(0, false);
        return;
    }
    vo::NullCheck(inputBinder)->Create(slot, slot == 1);
}

void StageStarter_o::ReportDebugValues()
{
    if (DorodEngine::Time_o::get_frameCount() % 6 != 0)
        return;
    // The cast drops the fraction, so 12.9 s shows as 12.
    const float seconds = static_cast<float>(static_cast<int32_t>(DorodEngine::Time_o::get_time() - startTime));
    DebugOverlay_o::SetValue(VO_LITERAL("Run time"), seconds);
    DebugOverlay_o::SetValue(VO_LITERAL("Elapsed"),
                             static_cast<float>(static_cast<int32_t>(StarterDirector()->elapsedValue)));
}

void StageStarter_o::RestoreTime()
{
    // The director may already be gone when the scene is torn down, so its existence is asked
    // before its instance is used.
    if (Singleton<GameDirector_o>::get_Exists())
    {
        TimeScaler_o* scaler = Singleton<GameDirector_o>::get_Instance()->get_TimeScaler();
        if (scaler != nullptr)
        {
            scaler->SetCurveFactor(1.0f);
            scaler->SetDefeatFactor(1.0f);
            scaler->SetStageFactor(1.0f);
        }
    }
    // The registry is still null if Prepare never ran, and then there is nothing to despawn.
    if (DorodEngine::Object_o::op_Implicit(registry))
        registry->DespawnAll();
}

void StageStarter_o::CheckReloadInput()
{
    // A null or empty button name turns reloading off and keeps it from being looked up as an
    // input.
    if (reloadButton == nullptr || vo::StringLength(reloadButton) == 0)
        return;
    if (DorodEngine::Input_o::GetButtonDown(reloadButton))
        ReloadScene(reloadScene);
}

void StageStarter_o::ReloadScene(vo::Vo2ZozString* scene)
{
    DorodEngine::SceneManager_o::LoadScene(scene, 0);
}

// Reads the count on start because StageStarter sets it on awake. Without a registry the object
// stays visible.
void SoloOnlyObject_o::Start()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(registry) && registry->playerCount >= 2)
        get_gameObject()->SetActive(false);
}
} // namespace SpaceShooter
