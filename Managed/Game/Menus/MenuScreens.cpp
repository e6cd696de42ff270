/*
 * Runs two camera screens on shared templates. A change of HUD state flips a screen's shown flag
 * and gives its state machine an enter and a step method; Update then drives the step until it
 * clears the machine. The steps ramp weight, which the delegates registered on enable hand to the
 * camera blender together with the pose. Both screen types must keep the same field and method
 * names, since the templates reach fields directly and find methods by name.
 */
#include "Managed/Game/Menus/MenuScreens.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Menus/HudController.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

// The method is looked up by its name and a count of 0 parameters, so renaming a Show or Hide
// method means changing the string that names it too.
template <class S> StateAction_o* ScreenAction(S* screen, const char* method)
{
    return StateAction_o::New(screen, vo::ClassGetMethod(S::vo_Class(), method, 0));
}

template <class S> HudListener_o* ScreenHudListener(S* screen)
{
    return HudListener_o::New(screen, vo::ClassGetMethod(S::vo_Class(), "OnHudStateChanged", 2));
}

template <class S> CameraBlender_BlendWeightSource_o* ScreenWeight(S* screen)
{
    return CameraBlender_BlendWeightSource_o::New(screen, vo::ClassGetMethod(S::vo_Class(), "GetWeight", 0));
}

template <class S> CameraBlender_BlendOffsetSource_o* ScreenPose(S* screen)
{
    return CameraBlender_BlendOffsetSource_o::New(screen, vo::ClassGetMethod(S::vo_Class(), "GetPose", 2));
}

template <class S> void ScreenEnable(S* screen)
{
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), ScreenHudListener(screen));
    // The blender found here is kept in follow, so that disabling takes the sources off the same
    // one without a second search.
    screen->follow = DorodEngine::Object_FindObjectOfTypeOf<CameraBlender_o>();
    if (Object_o::op_Implicit(screen->follow))
        screen->follow->AddBlendSource(ScreenWeight(screen), ScreenPose(screen));
}

template <class S> void ScreenDisable(S* screen)
{
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), ScreenHudListener(screen));
    if (Object_o::op_Implicit(screen->follow))
        screen->follow->RemoveBlendSource(ScreenWeight(screen), ScreenPose(screen));
}

// Acts only when shown and the new state disagree. For screen 13, a change 1 to 13 shows it, 13 to
// 13 does nothing, 13 to 1 hides it and 1 to 4 does nothing. Weight is not touched here, which is
// why a ramp turned round goes on from its present value.
template <class S> void ScreenStateChanged(S* screen, int32_t current, int32_t number)
{
    if (current == number && !screen->shown)
    {
        screen->shown = true;
        screen->stateMachine.SetState(ScreenAction(screen, "ShowEnter"), ScreenAction(screen, "ShowStep"));
    }
    else if (current != number && screen->shown)
    {
        screen->shown = false;
        screen->stateMachine.SetState(ScreenAction(screen, "HideEnter"), ScreenAction(screen, "HideStep"));
    }
}

// The pose is written out whatever the weight, even at 0.
float ScreenPoseOf(DorodEngine::Transform_o* t, float weight, DorodEngine::Vector3_v* position,
                   DorodEngine::Vector3_v* eulerAngles)
{
    *position = t->position();
    *eulerAngles = t->get_eulerAngles();
    return weight;
}

void ScreenSetOpen(DorodEngine::Animator_o* animator, bool open)
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(vo::StringNew(kScreenOpenParameter), open);
}

void ScreenSetPanel(DorodEngine::GameObject_o* panel, bool active)
{
    if (Object_o::op_Implicit(panel))
        panel->SetActive(active);
}

// Without an animator there is no closing animation to wait for.
bool ScreenClosed(DorodEngine::Animator_o* animator)
{
    // The test is also false for a destroyed animator, so one destroyed during a hide ends the
    // wait.
    return !Object_o::op_Implicit(animator) ||
           GameUtil_o::IsAnimationFinished(animator, 0, vo::StringNew(kScreenClosedState));
}
} // namespace

void UiScreen_o::OnEnable()
{
    ScreenEnable(this);
}

void UiScreen_o::OnDisable()
{
    ScreenDisable(this);
}

void UiScreen_o::Update()
{
    stateMachine.Update();
}

// The previous state is not needed, as the shown flag already tells which side the screen was on.
void UiScreen_o::OnHudStateChanged(int32_t, int32_t current)
{
    ScreenStateChanged(this, current, kUiScreenNumber);
}

float UiScreen_o::GetWeight()
{
    return weight;
}

float UiScreen_o::GetPose(DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* eulerAngles)
{
    return ScreenPoseOf(get_transform(), weight, position, eulerAngles);
}

void UiScreen_o::ShowEnter()
{
    ScreenSetPanel(panel, true);
}

void UiScreen_o::ShowStep()
{
    // Two units a second: a frame of 0.1 s adds 0.2, so a full ramp takes five such frames.
    weight = DorodEngine::Mathf_v::MoveTowards(weight, 1.0f, 2.0f * DorodEngine::Time_o::get_deltaTime());
    // The exact comparison works because MoveTowards returns the target itself once the gap is no
    // larger than the step: from 0.9 a step of 0.2 gives 1, not 1.1.
    if (weight != 1.0f)
        return;
    ScreenSetOpen(animator, true);
    // Clearing ends the step, so the open bool is set once per finished ramp.
    stateMachine.Clear();
}

void UiScreen_o::HideEnter()
{
    ScreenSetOpen(animator, false);
}

void UiScreen_o::HideStep()
{
    weight = DorodEngine::Mathf_v::MoveTowards(weight, 0.0f, 2.0f * DorodEngine::Time_o::get_deltaTime());
    // While the closing state is still playing, the step runs on each frame with the weight
    // resting at 0.
    if (weight != 0.0f || !ScreenClosed(animator))
        return;
    ScreenSetPanel(panel, false);
    stateMachine.Clear();
}

bool UiScreen_o::get_IsShown()
{
    return shown;
}

void RecordsScreen_o::Awake()
{
    poseTransform = get_transform();
}

void RecordsScreen_o::OnEnable()
{
    ScreenEnable(this);
}

void RecordsScreen_o::OnDisable()
{
    ScreenDisable(this);
}

void RecordsScreen_o::Update()
{
    stateMachine.Update();
}

void RecordsScreen_o::OnHudStateChanged(int32_t, int32_t current)
{
    ScreenStateChanged(this, current, kRecordsScreenNumber);
}

float RecordsScreen_o::GetWeight()
{
    return weight;
}

float RecordsScreen_o::GetPose(DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* eulerAngles)
{
    // Uses the transform cached by Awake, or looks it up while there is none.
    return ScreenPoseOf(Object_o::op_Implicit(poseTransform) ? poseTransform : get_transform(), weight, position,
                        eulerAngles);
}

// Also runs when a hide is turned round halfway, so the list's tab is refreshed then too.
void RecordsScreen_o::ShowEnter()
{
    ScreenSetPanel(panel, true);
    ScreenSetOpen(animator, true);
    if (Object_o::op_Implicit(list))
        list->RefreshCurrentTab();
}

void RecordsScreen_o::ShowStep()
{
    // Dividing by 0.5 gives the same pace as UiScreen's factor of 2: 0.1 s moves the weight by
    // 0.2.
    weight = DorodEngine::Mathf_v::MoveTowards(weight, 1.0f, DorodEngine::Time_o::get_deltaTime() / 0.5f);
    if (weight != 1.0f)
        return;
    // Reached only by a ramp that gets to 1; a show turned back before that announces nothing.
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
        hud->ShowNextUnlock();
    stateMachine.Clear();
}

void RecordsScreen_o::HideEnter()
{
    ScreenSetOpen(animator, false);
}

void RecordsScreen_o::HideStep()
{
    weight = DorodEngine::Mathf_v::MoveTowards(weight, 0.0f, DorodEngine::Time_o::get_deltaTime() / 0.5f);
    if (!ScreenClosed(animator) || weight != 0.0f)
        return;
    ScreenSetPanel(panel, false);
    stateMachine.Clear();
}

bool RecordsScreen_o::get_IsShown()
{
    return shown;
}
} // namespace SpaceShooter
