/*
 * Runs a menu panel as a small state machine whose enter and tick steps are methods looked up by
 * name. HUD changes arrive in OnHudState, which calls Show or Hide; these choose a path or a fade
 * tick, and Update then advances it once a frame. The ticks write weight and progress into
 * pathSample, and the camera blender reads them back through GetWeight and GetPose. A finished
 * show leads to TickWaiting and on to StartRun, whose HUD change comes back here as a Hide.
 * OnEnable makes these connections and OnDisable undoes them.
 */
#include "Managed/Game/Menus/PlayerSetupPanel.h"

#include "Managed/DorodEngine/AnimationModule/AnimatorStateInfo.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/PanelLinks.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/UI/Controls/Button.h"

namespace SpaceShooter
{
using DorodEngine::Mathf_v;
using DorodEngine::Object_o;

namespace
{
constexpr int32_t kSetupPanelTitleScreen = 1;
constexpr int32_t kSetupPanelScreen = 2;
constexpr int32_t kSetupPanelNextScreen = 3;
constexpr float kSetupPanelHoldTime = 0.5f;

// The method is found by its name and a parameter count of 0, so renaming a step means changing
// its string too; the compiler does not notice a mismatch.
StateAction_o* SetupPanelAction(PlayerSetupPanel_o* panel, const char* method)
{
    return StateAction_o::New(panel, vo::ClassGetMethod(PlayerSetupPanel_o::vo_Class(), method, 0));
}

void SetupPanelClear(ChoicePicker_o* picker)
{
    if (Object_o::op_Implicit(picker))
        picker->ClearChoice();
}

bool SetupPanelHasPick(ChoicePicker_o* picker)
{
    return Object_o::op_Implicit(picker) && picker->chosen;
}

// The share of a full 0 to 1 move that belongs to this frame: 0.1 s at a duration of 2 gives 0.05.
// A duration of zero or less gives 1, which completes the move in one tick and avoids the
// division.
float SetupPanelRate(float duration)
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    return duration > 0.0f ? dt / duration : 1.0f;
}
} // namespace

void PlayerSetupPanel_o::Awake()
{
    ownTransform = get_transform();
}

void PlayerSetupPanel_o::OnEnable()
{
    hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
    {
        LinkPanelToHud(hud, hudHandler, this, vo_Class(), "OnHudState");
        selection = hud->get_SelectionModel();
        if (selection != nullptr)
        {
            // The handler is made once and kept, so OnDisable can take off the same delegate that
            // was added here, and enabling again reuses it.
            if (countHandler == nullptr)
                countHandler = SelectionEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnPlayerCountChanged", 1));
            selection->playerCountChanged = SelectionEvent_o::Combine(selection->playerCountChanged, countHandler);
        }
    }
    // The blender calls GetWeight and GetPose through these names. Both sources are kept in fields
    // because OnDisable needs them to unlink.
    blender = LinkPanelToBlender(this, vo_Class(), "GetWeight", "GetPose", weightSource, poseSource);
}

// Works on the HUD, selection and blender remembered by OnEnable, so the handlers come off the
// very objects they were put on.
void PlayerSetupPanel_o::OnDisable()
{
    UnlinkPanelFromHud(hud, hudHandler);
    if (selection != nullptr && countHandler != nullptr)
        selection->playerCountChanged = SelectionEvent_o::Remove(selection->playerCountChanged, countHandler);
    UnlinkPanelFromBlender(blender, weightSource, poseSource);
}

void PlayerSetupPanel_o::Update()
{
    state.Update();
}

float PlayerSetupPanel_o::GetWeight()
{
    return pathSample != nullptr ? pathSample->get_Weight() : 0.0f;
}

float PlayerSetupPanel_o::GetPose(DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* angles)
{
    // Both outputs are written even without a sample, so the caller does not read unset vectors.
    if (pathSample == nullptr)
    {
        *position = DorodEngine::Vector3_v{};
        *angles = DorodEngine::Vector3_v{};
        return 0.0f;
    }
    return pathSample->Read(*position, *angles);
}

void PlayerSetupPanel_o::OnHudState(int32_t previous, int32_t next)
{
    if (next == kSetupPanelScreen)
        Show(previous);
    else
        Hide(next);
}

void PlayerSetupPanel_o::Show(int32_t previous)
{
    // Being told to show twice must change nothing: going on would clear the picks and start the
    // transition again.
    if (shown)
        return;
    shown = selecting = true;
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->ApplyValueToTarget(2);
    SetupPanelClear(picker1);
    SetupPanelClear(picker2);
    // The second picker's active flag has to match the player count before TickWaiting runs,
    // because AllPicked decides by it whether a second pick is needed.
    SetTwoPlayers(selection != nullptr && selection->get_PlayerCount() > 1);
    SyncProgress();
    state.SetState(SetupPanelAction(this, "EnterShow"),
                   SetupPanelAction(this, previous == kSetupPanelTitleScreen ? "TickPathShow" : "TickFadeShow"));
}

void PlayerSetupPanel_o::Hide(int32_t next)
{
    // HUD changes between two other screens also end up here and must not start a hide.
    if (!shown)
        return;
    shown = selecting = false;
    SyncProgress();
    state.SetState(SetupPanelAction(this, "EnterHide"),
                   SetupPanelAction(this, next == kSetupPanelTitleScreen ? "TickPathHide" : "TickFadeHide"));
}

// Lets a show or hide that interrupts the opposite move go on from where the path stands instead
// of jumping to an end. Without an ease curve pathProgress already holds that place and is left
// alone.
void PlayerSetupPanel_o::SyncProgress()
{
    if (pathSample != nullptr && pathSample->ease != nullptr)
        pathProgress = pathSample->get_Progress();
}

// Picks made under the old count are dropped. AllPicked then fails on the next waiting tick, which
// restarts the hold, so a lone player's pick cannot start a run just after a second player joins.
void PlayerSetupPanel_o::OnPlayerCountChanged(int32_t count)
{
    SetupPanelClear(picker1);
    SetupPanelClear(picker2);
    SetTwoPlayers(count > 1);
}

// Changes only the model; the picker and the animator follow when the model's event calls
// OnPlayerCountChanged.
void PlayerSetupPanel_o::SelectTwoPlayers()
{
    if (selecting && selection != nullptr)
        selection->SetPlayerCount(2);
}

void PlayerSetupPanel_o::SelectOnePlayer()
{
    if (selecting && selection != nullptr)
        selection->SetPlayerCount(1);
}

void PlayerSetupPanel_o::SetTwoPlayers(bool two)
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("TwoPlayers"), two);
    if (Object_o::op_Implicit(picker2))
        picker2->active = two;
}

void PlayerSetupPanel_o::SetOpen(bool open)
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Open"), open);
    // Only the first picker follows the open state; the second one's flag belongs to
    // SetTwoPlayers.
    if (Object_o::op_Implicit(picker1))
        picker1->active = open;
}

void PlayerSetupPanel_o::SetInputEnabled(bool enabled)
{
    auto* buttons = DorodEngine::Component_GetComponentsInChildrenOf<DorodEngine::UI::Button_o>(this, true);
    // The null test is part of the loop condition, so a missing array ends the loop before its
    // length is read.
    for (uintptr_t i = 0; buttons != nullptr && i < buttons->maxLength; ++i)
        buttons->At(i)->set_interactable(enabled);
    ChoicePicker_o* pickers[] = {picker1, picker2};
    for (ChoicePicker_o* picker : pickers)
    {
        if (!Object_o::op_Implicit(picker))
            continue;
        auto* scroller = DorodEngine::Component_GetComponentInChildrenOf<SnapScroller_o>(picker, true);
        if (Object_o::op_Implicit(scroller))
            scroller->dragEnabled = enabled;
    }
}

// A missing first picker gives false, so the wait never ends by itself. The second picker counts
// as done when it has a pick, is missing or is inactive; its active flag is read last, once it is
// known to exist.
bool PlayerSetupPanel_o::AllPicked()
{
    if (!SetupPanelHasPick(picker1))
        return false;
    return SetupPanelHasPick(picker2) || !Object_o::op_Implicit(picker2) || !picker2->active;
}

void PlayerSetupPanel_o::StartRun()
{
    // Cleared before the HUD changes, so the player count buttons stop working from here on
    // although the panel is still shown.
    selecting = false;
    const int32_t first = selection != nullptr ? selection->GetChoice(0) : -1;
    const int32_t second = selection != nullptr ? selection->GetChoice(1) : -1;
    GameLog_o::Log(vo::Format("PlayerSetupPanel: ships picked {0} and {1}", first, second));
    // The director is fetched only if one exists. Without it or its service the counters event is
    // skipped, and the HUD still moves on.
    GameDirector_o* director = Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
    vo::Vo2ZozObject* service = director != nullptr ? director->get_SocialService() : nullptr;
    if (service != nullptr)
        ISocialService_LogCountersEvent(service, first, second);
    if (Object_o::op_Implicit(hud))
        hud->SetState(kSetupPanelNextScreen);
}

void PlayerSetupPanel_o::EnterShow()
{
    if (Object_o::op_Implicit(content))
        content->SetActive(true);
    // Input works from the start of the show, but the hold is timed only from EnterWaiting, so an
    // early pick still waits the full half second.
    SetInputEnabled(true);
}

void PlayerSetupPanel_o::TickPathShow()
{
    const float rate = SetupPanelRate(duration);
    if (pathSample != nullptr)
    {
        pathSample->set_Weight(Mathf_v::MoveTowards(pathSample->get_Weight(), 1.0f, rate));
        pathProgress = Mathf_v::MoveTowards(pathProgress, 1.0f, rate);
        pathSample->SetProgress(pathProgress);
    }
    if (pathSample == nullptr || pathProgress >= 1.0f)
        state.SetState(SetupPanelAction(this, "EnterWaiting"), SetupPanelAction(this, "TickWaiting"));
}

void PlayerSetupPanel_o::TickFadeShow()
{
    if (pathSample != nullptr)
        pathSample->set_Weight(Mathf_v::MoveTowards(pathSample->get_Weight(), 1.0f, SetupPanelRate(duration)));
    // The exact comparison relies on MoveTowards stopping at its target and not passing it.
    if (pathSample == nullptr || pathSample->get_Weight() == 1.0f)
        state.SetState(SetupPanelAction(this, "EnterWaiting"), SetupPanelAction(this, "TickWaiting"));
}

void PlayerSetupPanel_o::EnterWaiting()
{
    SetOpen(true);
    pickStableSince = DorodEngine::Time_o::get_time();
}

// The hold counts from the last tick on which a pick was lacking. If that was at 4.0 s, a tick at
// 4.25 s still waits and one at 4.5 s starts the run; a withdrawal in between moves the start time
// forward.
void PlayerSetupPanel_o::TickWaiting()
{
    const float now = DorodEngine::Time_o::get_time();
    if (!AllPicked())
    {
        pickStableSince = now;
        return;
    }
    if (now - pickStableSince >= kSetupPanelHoldTime)
    {
        // Must come before StartRun: the HUD change there runs Hide at once, and clearing
        // afterwards would throw away the hide steps it has just set.
        state.Clear();
        StartRun();
    }
}

void PlayerSetupPanel_o::EnterHide()
{
    SetOpen(false);
    SetInputEnabled(false);
}

void PlayerSetupPanel_o::TickPathHide()
{
    const float rate = SetupPanelRate(duration);
    if (pathSample != nullptr)
    {
        pathSample->set_Weight(Mathf_v::MoveTowards(pathSample->get_Weight(), 0.0f, rate));
        pathProgress = Mathf_v::MoveTowards(pathProgress, 0.0f, rate);
        pathSample->SetProgress(pathProgress);
    }
    // The content stays active until the path is back at 0, so it remains visible on the way.
    if (pathSample != nullptr && pathProgress > 0.0f)
        return;
    if (Object_o::op_Implicit(content))
        content->SetActive(false);
    state.Clear();
}

void PlayerSetupPanel_o::TickFadeHide()
{
    if (pathSample != nullptr)
    {
        pathSample->set_Weight(Mathf_v::MoveTowards(pathSample->get_Weight(), 0.0f, SetupPanelRate(duration)));
        if (pathSample->get_Weight() != 0.0f)
            return;
    }
    // The weight alone does not end a fade: the content also waits for the closing animation,
    // checked anew on each tick. Without an animator the weight decides.
    if (Object_o::op_Implicit(animator) &&
        !animator->GetCurrentAnimatorStateInfo(0).IsName(VO_LITERAL("Closed")))
        return;
    if (Object_o::op_Implicit(content))
        content->SetActive(false);
    state.Clear();
}

bool PlayerSetupPanel_o::get_Shown()
{
    return shown;
}

// True from Show until StartRun or Hide, whichever comes first, so it can turn false while
// get_Shown is still true.
bool PlayerSetupPanel_o::get_Selecting()
{
    return selecting;
}
} // namespace SpaceShooter
