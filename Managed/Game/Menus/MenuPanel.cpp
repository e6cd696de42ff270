/*
 * Runs the main menu overlay as a small state machine steered by the HUD's number. OnHudState
 * chooses a pair of enter and update methods and hands them to states; Update then ticks the
 * current one until it clears itself. The phases move the weight and position of pathPose, which
 * the camera blender reads through GetWeight and GetPose. isOpen keeps a running entry from
 * starting twice, and isReady opens the start button only once an entry has finished.
 */
#include "Managed/Game/Menus/MenuPanel.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/PanelLinks.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Time_o;

namespace
{
constexpr int32_t kMenuHudPreparing = 11;
constexpr int32_t kMenuHudOpen = 1;
constexpr int32_t kMenuHudPlay = 2;
constexpr float kMenuHintDelay = 2.0f;

// Binds a method without parameters by its name at run time, so renaming an Enter or Update method
// means changing the strings in OnHudState too.
StateAction_o* MenuPanelAction(MenuPanel_o* panel, const char* method)
{
    return static_cast<StateAction_o*>(
        vo::DelegateCreate(StateAction_o::vo_Class(), panel, vo::ClassGetMethod(MenuPanel_o::vo_Class(), method, 0)));
}

void MenuPanelRefreshRemoteContent()
{
    Singleton<GameDataService_o>::get_Instance()->RefreshIfStale();
}
} // namespace

void MenuPanel_o::OnEnable()
{
    // The delegates made here are kept in fields, because OnDisable hands the same ones back to
    // unlink them.
    LinkPanelToHud(vo::NullCheck(HudController_o::get_Current()), hudListener, this, vo_Class(), "OnHudState");
    blender = LinkPanelToBlender(this, vo_Class(), "GetWeight", "GetPose", weightSource, poseSource);
    vo::NullCheck(arriveCover)->get_gameObject()->SetActive(false);
}

void MenuPanel_o::OnDisable()
{
    UnlinkPanelFromHud(HudController_o::get_Current(), hudListener);
    UnlinkPanelFromBlender(blender, weightSource, poseSource);
}

void MenuPanel_o::Update()
{
    states.Update();
}

float MenuPanel_o::GetWeight()
{
    return vo::NullCheck(pathPose)->get_Weight();
}

float MenuPanel_o::GetPose(DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* angles)
{
    return vo::NullCheck(pathPose)->GetPose(position, angles);
}

void MenuPanel_o::OnStartButton()
{
    // Also stops a double press: state 2 starts the fade out, which clears isReady. A missing
    // director or social service only skips the log entry; the state still changes.
    if (!isReady)
        return;
    Singleton<GameAudio_o>::get_Instance()->PlayPresetSound4();
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (Object_o::op_Implicit(director))
        if (vo::Vo2ZozObject* social = director->get_SocialService())
            ISocialService_LogNamedEvent(social, VO_LITERAL("menu_start"));
    vo::NullCheck(HudController_o::get_Current())->SetState(kMenuHudPlay);
}

void MenuPanel_o::OnSecondaryButton()
{
    Singleton<GameAudio_o>::get_Instance()->PlaySound(buttonSound);
    PlayHint();
}

void MenuPanel_o::PlayHint()
{
    FireButtonTrigger("Hint");
}

void MenuPanel_o::SetTitleShown(bool shown)
{
    if (Object_o::op_Implicit(titleAnimator))
        titleAnimator->SetBool(VO_LITERAL("Show"), shown);
}

void MenuPanel_o::FireButtonTrigger(const char* name)
{
    if (Object_o::op_Implicit(buttonAnimator))
        buttonAnimator->SetTrigger(vo::StringNew(name));
}

void MenuPanel_o::Open(const char* enter, const char* update)
{
    if (isOpen)
        return;
    // Set on entry, not at the end, so a second switch to 1 during the sweep returns above and the
    // sweep goes on undisturbed.
    isOpen = true;
    vo::NullCheck(HudController_o::get_Current())->ResetNotices();
    MenuPanelRefreshRemoteContent();
    states.SetState(MenuPanelAction(this, enter), MenuPanelAction(this, update));
}

void MenuPanel_o::OnHudState(int32_t previous, int32_t next)
{
    if (next == kMenuHudPreparing)
    {
        vo::NullCheck(HudController_o::get_Current())->ResetNotices();
        MenuPanelRefreshRemoteContent();
        // Full weight at the path's start puts the view in place before state 1 begins the sweep.
        // isOpen is left alone, so an open panel stays open.
        vo::NullCheck(pathPose)->set_Weight(1.0f);
        pathPose->Evaluate(0.0f);
    }
    else if (next == kMenuHudOpen)
        Open(previous == kMenuHudPreparing ? "EnterArrive" : "EnterFadeIn",
             previous == kMenuHudPreparing ? "UpdateArrive" : "UpdateFadeIn");
    else if (isOpen)
    {
        // Cleared before the fade out has finished, so a return to 1 midway opens the panel again.
        // FadeIn then goes on from the current weight: from 0.5 it needs only 0.25 s.
        isOpen = false;
        states.SetState(MenuPanelAction(this, "EnterFadeOut"), MenuPanelAction(this, "UpdateFadeOut"));
    }
}

// The panel's parts come in: the panel object, the title, the buttons, and
// the hint 2 s later.
void MenuPanel_o::ShowParts()
{
    if (Object_o::op_Implicit(panelObject))
        panelObject->SetActive(true);
    SetTitleShown(true);
    FireButtonTrigger("Show");
    // Scheduled by name; EnterFadeOut cancels it with the same string.
    Invoke(VO_LITERAL("PlayHint"), kMenuHintDelay);
}

void MenuPanel_o::EnterArrive()
{
    startTime = Time_o::get_time();
    vo::NullCheck(pathPose)->set_Weight(1.0f);
    delayLeft = showDelay;
    isReady = false;
    // The cover is raised only when the data service is idle at this moment; it is not checked
    // again during the sweep.
    if (!Singleton<GameDataService_o>::get_Instance()->get_IsBusy())
        vo::NullCheck(arriveCover)->get_gameObject()->SetActive(true);
}

void MenuPanel_o::UpdateArrive()
{
    // A sweep of no length has arrived at once.
    const float p = arriveDuration > 0.0f ? (Time_o::get_time() - startTime) / arriveDuration : 1.1f;
    vo::NullCheck(pathPose)->Evaluate(p);
    // showDelay must be above 0 and run out before the sweep ends, since nothing counts it down
    // after states.Clear. The defaults fit: 1 s of delay against 1.1 s of sweep.
    if (delayLeft > 0.0f)
    {
        delayLeft -= Time_o::get_deltaTime();
        if (delayLeft <= 0.0f)
            ShowParts();
    }
    // The sweep runs a tenth past its duration: with arriveDuration 2 it ends after 2.2 s. The
    // delay is handled first, so parts due in this same frame still come in.
    if (p >= 1.1f)
    {
        Singleton<AchievementReporter_o>::get_Instance()->ShowBanner();
        HudController_o* hud = vo::NullCheck(HudController_o::get_Current());
        hud->ShowNextUnlock();
        vo::NullCheck(buttonGroup)->Show();
        isReady = true;
        vo::NullCheck(arriveCover)->get_gameObject()->SetActive(false);
        states.Clear();
    }
}

void MenuPanel_o::EnterFadeIn()
{
    // No delay and no cover on this way in. The pose goes straight to the path's end and only the
    // weight moves.
    ShowParts();
    startTime = Time_o::get_time();
    vo::NullCheck(pathPose)->Evaluate(1.0f);
    Singleton<GameAudio_o>::get_Instance()->ApplyValueToTarget(3);
}

void MenuPanel_o::UpdateFadeIn()
{
    PathPose_o* pose = vo::NullCheck(pathPose);
    // At 2 per second a frame of 0.125 s adds 0.25, so 0 reaches 1 in four frames. MoveTowards
    // lands exactly on its target, which makes the equality test below reliable. A weight already
    // at 1 finishes on the first update.
    pose->set_Weight(DorodEngine::Mathf_v::MoveTowards(pose->get_Weight(), 1.0f, 2.0f * Time_o::get_deltaTime()));
    if (pose->get_Weight() == 1.0f)
    {
        vo::NullCheck(HudController_o::get_Current())->ShowNextUnlock();
        vo::NullCheck(buttonGroup)->Show();
        isReady = true;
        states.Clear();
    }
}

void MenuPanel_o::EnterFadeOut()
{
    startTime = Time_o::get_time();
    SetTitleShown(false);
    FireButtonTrigger("Hide");
    // Leaving within 2 s of the parts coming in would otherwise fire the hint on buttons that are
    // already hidden.
    CancelInvoke(VO_LITERAL("PlayHint"));
    vo::NullCheck(buttonGroup)->Hide();
    isReady = false;
    // Needed when the arrival is cut short, because its own end, which lowers the cover, is then
    // never reached.
    vo::NullCheck(arriveCover)->get_gameObject()->SetActive(false);
}

void MenuPanel_o::UpdateFadeOut()
{
    PathPose_o* pose = vo::NullCheck(pathPose);
    pose->set_Weight(DorodEngine::Mathf_v::MoveTowards(pose->get_Weight(), 0.0f, 2.0f * Time_o::get_deltaTime()));
    // The panel object stays active until the weight is 0, which leaves the hide animations up to
    // half a second to be seen.
    if (pose->get_Weight() == 0.0f)
    {
        if (Object_o::op_Implicit(panelObject))
            panelObject->SetActive(false);
        states.Clear();
    }
}
} // namespace SpaceShooter
