/*
 * Ties two camera blend sources and two toggles to the HUD and the game's services. A HUD screen
 * change picks a state in a blend source's state machine; Update ticks it, and the tick moves the
 * weight that the camera blender reads through GetWeight and GetPose. Both blend sources run the
 * same templates, told apart by a ScreenBlendNames constant. The toggles show a value kept
 * elsewhere and write their own back when switched on.
 */
#include "Managed/Game/Hud/ScreenBlendSources.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Hud/CounterPanel.h"
#include "Managed/Game/Menus/PanelLinks.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
// Weight per second: a full fade from 0 to 1 takes 0.5 s.
constexpr float kScreenBlendRate = 2.0f;
constexpr int32_t kToggleCounterScreen = 3;

// What tells the two blend sources apart: their screen and their
// animator's names (each made once, on first use).
struct ScreenBlendNames
{
    int32_t screen;
    vo::Vo2ZozString* (*showParameter)();
    vo::Vo2ZozString* (*hideState)();
};
// Lambdas without captures convert to plain function pointers, so the table can be constexpr while
// the strings are made at run time.
constexpr ScreenBlendNames kScreen14Names{14, [] { return VO_LITERAL("Show14"); },
                                          [] { return VO_LITERAL("Hidden14"); }};
constexpr ScreenBlendNames kScreen12Names{12, [] { return VO_LITERAL("Show12"); },
                                          [] { return VO_LITERAL("Hidden12"); }};

// The callbacks are named as text, so renaming OnScreenChanged, GetWeight or GetPose in the class
// must be matched here.
template <class T> void BlendSourceEnable(T* self)
{
    LinkPanelToHud(HudController_o::get_Current(), self->hudListener, self, T::vo_Class(), "OnScreenChanged");
    self->blendTarget =
        LinkPanelToBlender(self, T::vo_Class(), "GetWeight", "GetPose", self->weightSource, self->poseSource);
}

// Unlinking uses the listener, blender and sources held in the fields since OnEnable, so nothing
// may replace them in between.
template <class T> void BlendSourceDisable(T* self)
{
    UnlinkPanelFromHud(HudController_o::get_Current(), self->hudListener);
    UnlinkPanelFromBlender(self->blendTarget, self->weightSource, self->poseSource);
}

// The shown flag makes only a real crossing restart the state machine: for screen 14, going 3 to
// 14 starts the show and 14 to 3 the hide, while 3 to 5 does nothing. The weight is not reset
// here.
template <class T> void BlendSourceScreenChanged(T* self, int32_t next, const ScreenBlendNames& names)
{
    if (next == names.screen && !self->shown)
    {
        self->shown = true;
        self->stateMachine.SetState(Action(self, "ShowEnter"), Action(self, "ShowTick"));
    }
    else if (next != names.screen && self->shown)
    {
        self->shown = false;
        self->stateMachine.SetState(Action(self, "HideEnter"), Action(self, "HideTick"));
    }
}

// Reads the transform at the time of the call, so a moving object gives its current pose. Both
// pointers are written without a test and must not be null.
template <class T> float BlendSourcePose(T* self, DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* angles)
{
    DorodEngine::Transform_o* t = self->get_transform();
    *position = t->position();
    *angles = t->get_eulerAngles();
    return self->weight;
}

template <class T> void BlendSourceShowEnter(T* self)
{
    // The panel is switched on before the first tick, so it is active during the whole fade.
    if (Object_o::op_Implicit(self->panel))
        self->panel->SetActive(true);
}

template <class T> void BlendSourceShowTick(T* self, const ScreenBlendNames& names)
{
    // MoveTowards stops exactly at its target, which makes the exact comparison below valid. At 60
    // frames a second a step is about 0.033, so a full fade takes about 30 ticks.
    self->weight = DorodEngine::Mathf_v::MoveTowards(self->weight, 1.0f,
                                                     kScreenBlendRate * DorodEngine::Time_o::get_deltaTime());
    if (self->weight != 1.0f)
        return;
    // Reached only at full weight: a show that is interrupted by a screen change never sets the
    // flag.
    if (Object_o::op_Implicit(self->animator))
        self->animator->SetBool(names.showParameter(), true);
    // Ends the ticking; otherwise the flag would be set again on each frame.
    self->stateMachine.Clear();
}

template <class T> void BlendSourceHideEnter(T* self, const ScreenBlendNames& names)
{
    // Cleared on entry, so the hide animation can run while the weight is still falling.
    if (Object_o::op_Implicit(self->animator))
        self->animator->SetBool(names.showParameter(), false);
}

template <class T> void BlendSourceHideTick(T* self, const ScreenBlendNames& names)
{
    self->weight = DorodEngine::Mathf_v::MoveTowards(self->weight, 0.0f,
                                                     kScreenBlendRate * DorodEngine::Time_o::get_deltaTime());
    // Once at 0 the weight stays there, and later ticks only wait for the animation.
    if (self->weight != 0.0f)
        return;
    // Without an animator there is no hide state to wait for.
    if (Object_o::op_Implicit(self->animator) &&
        !GameUtil_o::IsAnimationFinished(self->animator, 0, names.hideState()))
        return;
    // Comes last, after both the fade and the animation, because hiding the panel earlier would
    // cut them off from view.
    if (Object_o::op_Implicit(self->panel))
        self->panel->SetActive(false);
    self->stateMachine.Clear();
}
} // namespace

// Supplies a body for each method that SCREEN_BLEND_SOURCE_MEMBERS declares, so a method added to
// that list needs one here too. Real members are needed because the HUD, the blender and the state
// machine are given them by name.
#define SCREEN_BLEND_SOURCE_BODY(Class, names)                                                                       \
    void Class::OnEnable() { BlendSourceEnable(this); }                                                              \
    void Class::OnDisable() { BlendSourceDisable(this); }                                                            \
    void Class::Update() { stateMachine.Update(); }                                                                  \
    void Class::OnScreenChanged(int32_t, int32_t next) { BlendSourceScreenChanged(this, next, names); }              \
    float Class::GetWeight() { return weight; }                                                                      \
    float Class::GetPose(DorodEngine::Vector3_v* position, DorodEngine::Vector3_v* angles)                           \
    {                                                                                                                \
        return BlendSourcePose(this, position, angles);                                                              \
    }                                                                                                                \
    void Class::ShowEnter() { BlendSourceShowEnter(this); }                                                          \
    void Class::ShowTick() { BlendSourceShowTick(this, names); }                                                     \
    void Class::HideEnter() { BlendSourceHideEnter(this, names); }                                                   \
    void Class::HideTick() { BlendSourceHideTick(this, names); }

SCREEN_BLEND_SOURCE_BODY(Screen14BlendSource_o, kScreen14Names)
SCREEN_BLEND_SOURCE_BODY(Screen12BlendSource_o, kScreen12Names)

#undef SCREEN_BLEND_SOURCE_BODY

void CounterValueToggle_o::Awake()
{
    toggle = DorodEngine::Component_GetComponentOf<DorodEngine::UI::Toggle_o>(this);
}

void CounterValueToggle_o::OnEnable()
{
    LinkPanelToHud(HudController_o::get_Current(), hudListener, this, vo_Class(), "OnScreenChanged");
}

void CounterValueToggle_o::OnDisable()
{
    UnlinkPanelFromHud(HudController_o::get_Current(), hudListener);
}

void CounterValueToggle_o::OnScreenChanged(int32_t, int32_t next)
{
    // The toggle is brought up to date on arrival at the screen, not while it is showing.
    if (next != kToggleCounterScreen || !Object_o::op_Implicit(toggle))
        return;
    HudController_o* hud = HudController_o::get_Current();
    CounterPanel_o* counters = Object_o::op_Implicit(hud) ? hud->get_Counters() : nullptr;
    // If this change raises OnToggled(true), the value written back is the one the panel already
    // holds.
    if (counters != nullptr)
        toggle->set_isOn(value == counters->get_Value());
}

void CounterValueToggle_o::OnToggled(bool on)
{
    // Switching off writes nothing, so a toggle going off cannot overwrite the value set by the
    // one going on.
    if (!on)
        return;
    HudController_o* hud = HudController_o::get_Current();
    CounterPanel_o* counters = Object_o::op_Implicit(hud) ? hud->get_Counters() : nullptr;
    if (counters != nullptr)
        counters->SetValue(value);
}

void ContentOptionToggle_o::Awake()
{
    toggle = DorodEngine::Component_GetComponentOf<DorodEngine::UI::Toggle_o>(this);
}

void ContentOptionToggle_o::Start()
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    // The saved choice is read in OnReady, once the director reports that the game is ready.
    if (director != nullptr)
        director->WhenReady(DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(vo_Class(), "OnReady", 0)));
}

void ContentOptionToggle_o::OnReady()
{
    if (Singleton<GameDataService_o>::get_Exists() && Object_o::op_Implicit(toggle) &&
        optionIndex == Singleton<GameDataService_o>::get_Instance()->selectedOption)
        toggle->set_isOn(true);
    // Set after set_isOn on purpose: a toggle callback raised by that call still finds ready false
    // and returns, with no sound and no content request. It is also set when there is no data
    // service, so later switches are handled.
    ready = true;
}

void ContentOptionToggle_o::OnToggled(bool on)
{
    if (!on || !ready)
        return;
    // Played before the service test, so the player hears the switch even when no data service
    // exists.
    Singleton<GameAudio_o>::get_Instance()->PlayPresetSound2();
    if (!Singleton<GameDataService_o>::get_Exists())
        return;
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    // Stored before the request, so that the request is made with the new option in place.
    data->selectedOption = optionIndex;
    data->RequestBundle();
}
} // namespace SpaceShooter
