/*
 * Drives a menu panel from the HUD's state number and supplies the button actions that change that
 * number. SetHudState invokes the HUD's listener, which reaches OnHudStateChanged on each
 * subscribed panel; that calls Show or Hide, and both end in Broadcast, which records the result
 * in shown. Update is a second way in, for a wantShown changed from outside. Start has to run
 * before either, since Broadcast needs cachedTransform. The button actions keep no state of their
 * own and work on the current HUD, the director, the unit registry and the audio.
 */
#include "Managed/Game/Menus/MenuFlow.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/DorodEngine/SceneManager.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
// Each call builds a new delegate, yet OnDestroy can remove what Start added, because delegates
// match by target and method, not by identity. The method is looked up once by name and its two
// parameters, so a rename must reach the string too.
HudListener_o* MenuFlowListener(MenuFlow_o* flow)
{
    static const vo::MethodInfo* const s_Method = vo::ClassGetMethod(MenuFlow_o::vo_Class(), "OnHudStateChanged", 2);
    return HudListener_o::New(flow, s_Method);
}

// Turns an audio object the engine already counts as destroyed into a plain nullptr, so callers
// need only a pointer test and stay silent without audio.
GameAudio_o* MenuFlowAudio()
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    return DorodEngine::Object_o::op_Implicit(audio) ? audio : nullptr;
}

void MenuFlowSound2()
{
    if (GameAudio_o* audio = MenuFlowAudio())
        audio->PlayPresetSound2();
}

// The event name to the director's screen flow, when there is a director.
void MenuFlowEvent(const char* name)
{
    // Asked before get_Instance, which could otherwise create a director just to receive an event.
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    vo::NullCheck(Singleton<GameDirector_o>::get_Instance()->get_ScreenController())->SendEvent(vo::StringNew(name));
}

// The event goes out while the HUD still holds the old number and the panels have not yet
// switched.
void MenuFlowEventThen(const char* name, int32_t state)
{
    MenuFlowEvent(name);
    MenuFlow_o::SetHudState(state);
}
} // namespace

void MenuFlow_o::Start()
{
    cachedTransform = get_transform();
    animator = GetComponent<DorodEngine::Animator_o>();
    HudController_o* hud = vo::NullCheck(HudController_o::get_Current());
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), MenuFlowListener(this));
    // The children are switched off directly, not through Hide: no message is sent, the animator
    // is untouched and shown keeps its initial false.
    GameUtil_o::SetChildrenActive(cachedTransform, false);
}

void MenuFlow_o::OnDestroy()
{
    // The HUD can be destroyed before the panel when a scene is torn down, so a missing one is
    // accepted here, unlike in Start.
    HudController_o* hud = HudController_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(hud))
        vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener), MenuFlowListener(this));
}

void MenuFlow_o::Update()
{
    // Only a change of wantShown acts, so the HUD can overrule it: with wantShown true, a move to
    // another number hides the panel, and it stays hidden until wantShown goes false and true
    // again or its number returns. A wantShown already true in the scene shows the panel on the
    // first Update.
    if (wantShown == appliedWantShown)
        return;
    appliedWantShown = wantShown;
    if (wantShown)
        Show();
    else
        Hide();
}

void MenuFlow_o::OnHudStateChanged(int32_t, int32_t next)
{
    if (next == screenNumber)
    {
        if (!shown)
            Show();
    }
    else if (shown)
        Hide();
}

// Both names must match methods on the receivers, which are found by name. shown is written last,
// so a receiver reading it during the broadcast still sees the old value.
void MenuFlow_o::Broadcast(const char* message, bool value)
{
    vo::NullCheck(cachedTransform)
        ->BroadcastMessage(vo::StringNew(message), DorodEngine::SendMessageOptions_DontRequireReceiver);
    if (DorodEngine::Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Shown"), value);
    shown = value;
}

void MenuFlow_o::Show()
{
    Broadcast("OnMenuShow", true);
}

void MenuFlow_o::Hide()
{
    Broadcast("OnMenuHide", false);
}

// Listeners are told even when the number does not change; each panel filters repeats through
// shown. A listener must not call this itself, because the outer call stores its own number last
// and would overwrite the inner one.
void MenuFlow_o::SetHudState(int32_t number)
{
    HudController_o* hud = vo::NullCheck(HudController_o::get_Current());
    // The listeners read the previous number from the HUD.
    if (hud->listener != nullptr)
        hud->listener->Invoke(hud->state, number);
    hud->state = number;
}

void MenuFlow_o::ClickSound2()
{
    if (GameAudio_o* audio = MenuFlowAudio())
        audio->PlayPresetSound2();
}

void MenuFlow_o::ClickSound3()
{
    if (GameAudio_o* audio = MenuFlowAudio())
        audio->PlayPresetSound3();
}

void MenuFlow_o::ClickSound4()
{
    if (GameAudio_o* audio = MenuFlowAudio())
        audio->PlayPresetSound4();
}

void MenuFlow_o::ClickSound5()
{
    if (GameAudio_o* audio = MenuFlowAudio())
        audio->PlayPresetSound5();
}

void MenuFlow_o::GoTo1()
{
    SetHudState(1);
}

void MenuFlow_o::GoTo2()
{
    SetHudState(2);
}

void MenuFlow_o::GoTo3()
{
    SetHudState(3);
}

void MenuFlow_o::GoTo6()
{
    SetHudState(6);
}

void MenuFlow_o::GoTo8()
{
    SetHudState(8);
}

void MenuFlow_o::GoTo9()
{
    SetHudState(9);
}

void MenuFlow_o::GoTo15()
{
    SetHudState(15);
}

void MenuFlow_o::Pause()
{
    vo::NullCheck(HudController_o::get_Current())->SetPaused(true);
}

void MenuFlow_o::Resume()
{
    vo::NullCheck(HudController_o::get_Current())->SetPaused(false);
}

// The number stands both in the event name and in the state, so the two must be changed together,
// here and in the four methods below.
void MenuFlow_o::EventThen12()
{
    MenuFlowEventThen("menu_screen_12", 12);
}

void MenuFlow_o::EventThen13()
{
    MenuFlowEventThen("menu_screen_13", 13);
}

void MenuFlow_o::EventThen14()
{
    MenuFlowEventThen("menu_screen_14", 14);
}

void MenuFlow_o::EventThen4()
{
    MenuFlowEventThen("menu_screen_4", 4);
}

void MenuFlow_o::EventThen5()
{
    MenuFlowEventThen("menu_screen_5", 5);
}

void MenuFlow_o::StoreResults()
{
    vo::NullCheck(HudController_o::get_Current())->StoreResults();
}

// The sound plays even when the continue is refused. Without a registry or a continue left,
// nothing after it happens and the menu stays up.
void MenuFlow_o::Continue()
{
    MenuFlowSound2();
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(registry) || !registry->get_CanContinue())
        return;
    registry->Continue();
    MenuFlowEvent("menu_continue");
    SetHudState(0);
    if (GameAudio_o* audio = MenuFlowAudio())
        audio->SetTargetFlagA(false);
}

void MenuFlow_o::LeaveToSummary()
{
    MenuFlowSound2();
    MenuFlowEvent("menu_summary");
    // The director is required here, while the event above is merely skipped without one.
    // Reporting comes before state 8, so panels shown on 8 appear after the results are in.
    vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->ReportResults();
    GameLog_o::Log(VO_LITERAL("MenuFlow: the run goes to its summary"));
    SetHudState(8);
}

void MenuFlow_o::RestartScene()
{
    HudController_o* hud = vo::NullCheck(HudController_o::get_Current());
    // Stored before the load, because a Single load unloads the scene that is running.
    hud->StoreResults();
    SetHudState(0);
    DorodEngine::SceneManager_o::LoadScene(hud->gameScene, DorodEngine::LoadSceneMode_Single);
}

void MenuFlow_o::GiveUp()
{
    HudController_o* hud = vo::NullCheck(HudController_o::get_Current());
    // Resumed first, so the timed load does not begin on a paused HUD. No state number is set
    // here.
    hud->SetPaused(false);
    MenuFlowSound2();
    MenuFlowEvent("menu_give_up");
    hud->BeginTimedSceneLoad();
}

void MenuFlow_o::NextStage()
{
    MenuFlowSound2();
    vo::NullCheck(HudController_o::get_Current())->AdvanceStage();
}

void MenuFlow_o::Nothing1()
{
}

void MenuFlow_o::Nothing2()
{
}
} // namespace SpaceShooter
