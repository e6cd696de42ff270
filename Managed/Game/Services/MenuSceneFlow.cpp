/*
 * Opens the menu scene as a chain of steps run by one state machine: Start cleans up and queues
 * BeginPreparation, the director's ready callback lands in OnReady, and UpdateWait opens the menu
 * when the delay is over. Update ticks that machine, so a queued step waits for the next tick.
 * Steps are bound by method name, so renaming one means changing its string as well. Neighbours
 * are looked up at each use and null-checked, so a missing one stops the step that needs it.
 */
#include "Managed/Game/Services/MenuSceneFlow.h"

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
constexpr int32_t kFlowHudPreparing = 11;
constexpr int32_t kFlowHudMenu = 1;
constexpr int32_t kFlowHudResults = 4;
// ISocialService's Resume: the saved login restored, friend scores fetched.
constexpr int32_t kSocialResumeSlot = 19;

// The name must match a method declared in the class macro; the 0 asks for the one without
// parameters.
StateAction_o* MenuSceneFlowAction(MenuSceneFlow_o* flow, const char* method)
{
    return static_cast<StateAction_o*>(vo::DelegateCreate(
        StateAction_o::vo_Class(), flow, vo::ClassGetMethod(MenuSceneFlow_o::vo_Class(), method, 0)));
}

GameDirector_o* MenuSceneFlowDirector()
{
    return vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
}

HudController_o* MenuSceneFlowHud()
{
    return vo::NullCheck(HudController_o::get_Current());
}
} // namespace

void MenuSceneFlow_o::PrepareDirector()
{
    GameDirector_o* director = MenuSceneFlowDirector();
    director->OnSceneLoading(0);
    director->BeginLoading();
    director->sceneStarted = false;
}

void MenuSceneFlow_o::Start()
{
    // Existence is asked first, so a scene without a pool skips this step.
    if (Singleton<ObjectPool_o>::get_Exists())
        Singleton<ObjectPool_o>::get_Instance()->RemoveAllPools();
    DorodEngine::Resources_o::UnloadUnusedAssets();
    MenuSceneFlowHud()->ResetNotices();
    vo::NullCheck(UnitRegistry_o::get_Current())->ResetSlots();
    GameDirector_o* director = MenuSceneFlowDirector();
    director->SetHighFrameRate(false);
    vo::NullCheck(director->get_LevelController())->ResetStage();
    vo::CallInterface<void()>(vo::NullCheck(director->get_SocialService()), ISocialService_o::vo_Class(),
                              kSocialResumeSlot);
    vo::NullCheck(director->get_CameraShake())->Stop();
    HudController_o* hud = MenuSceneFlowHud();
    if (!hud->get_OverlayShown())
        hud->SetMenuFlags(true, true);
    hud->PlaceReplayButton(director->sceneStarted);
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->SetTarget(1);
    // Given as the update action with no enter action, so the preparation runs from Update and not
    // inside Start.
    states.SetState(nullptr, MenuSceneFlowAction(this, "BeginPreparation"));
}

void MenuSceneFlow_o::Update()
{
    states.Update();
}

void MenuSceneFlow_o::BeginPreparation()
{
    // Must come before WhenReady: a director that is ready already calls OnReady at once, and
    // clearing afterwards would wipe out the wait state it had just set.
    states.Clear();
    MenuSceneFlowHud()->SetState(kFlowHudPreparing);
    MenuSceneFlowDirector()->WhenReady(DorodEngine::DorodAction_o::New(
        this, vo::ClassGetMethod(MenuSceneFlow_o::vo_Class(), "OnReady", 0)));
}

void MenuSceneFlow_o::OnReady()
{
    states.SetState(MenuSceneFlowAction(this, "EnterWait"), MenuSceneFlowAction(this, "UpdateWait"));
}

void MenuSceneFlow_o::EnterWait()
{
    startTime = DorodEngine::Time_o::get_time();
}

void MenuSceneFlow_o::UpdateWait()
{
    // With openDelay 0.5 and startTime 2.0, updates before 2.5 return here.
    if (!(openDelay <= DorodEngine::Time_o::get_time() - startTime))
        return;
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->ApplyValueToTarget(1);
    HudController_o* hud = MenuSceneFlowHud();
    const bool toResults = hud->returnToResult;
    hud->SetState(toResults ? kFlowHudResults : kFlowHudMenu);
    hud->returnToResult = false;
    hud->ShowOverlay(false);
    hud->SetMenuFlags(false, false);
    // Leaves the machine idle; otherwise the menu would be opened again on each update.
    states.Clear();
}
} // namespace SpaceShooter
