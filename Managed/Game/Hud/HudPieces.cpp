/*
 * Engine callbacks look up neighbouring components and cache them, and later calls do nothing
 * where a lookup came back empty. The screen-fitting part works once, at start, while the switch
 * passes changes both ways between its toggle and the HUD. The label's fades run through a state
 * machine: the public calls install an enter and a tick step, and the per-frame update drives the
 * tick until it clears the machine. The popup keeps two flags that must both be set before it
 * closes.
 */
#include "Managed/Game/Hud/HudPieces.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr float kSafeAreaDesignHeight = 1136.0f;
constexpr float kSafeAreaDesignWidth = 640.0f;
constexpr float kVersionFadeTime = 0.1f;

} // namespace

void SafeAreaResizer_o::Start()
{
    canvas = DorodEngine::Component_GetComponentInParentOf<DorodEngine::Canvas_o>(this);
    rect = DorodEngine::Component_GetComponentOf<DorodEngine::RectTransform_o>(this);
    if (!Object_o::op_Implicit(canvas) || !Object_o::op_Implicit(rect))
        return;
    DorodEngine::Rect_v pixels = canvas->get_pixelRect();
    if (NeedsRoom(pixels.get_width(), pixels.get_height(), margin))
    {
        DorodEngine::Vector2_v size = rect->get_sizeDelta();
        // This replaces the height delta instead of subtracting from it, so running it twice gives
        // the same result; the width delta is written back as read.
        size.y = -margin;
        rect->set_sizeDelta(size);
    }
}

bool SafeAreaResizer_o::NeedsRoom(float width, float height, float margin)
{
    // The width test comes first so that the division never sees zero. With margin 88, 640 x 1224
    // gives exactly 1.9125 and fails the strict comparison, while 640 x 1225 passes.
    return width > 0.0f && height / width > (margin + kSafeAreaDesignHeight) / kSafeAreaDesignWidth;
}

void UpsideDownToggle_o::Awake()
{
    toggle = DorodEngine::Component_GetComponentOf<DorodEngine::UI::Toggle_o>(this);
}

void UpsideDownToggle_o::Start()
{
    HudController_o* hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(toggle) && Object_o::op_Implicit(hud))
        toggle->set_isOn(hud->upsideDown);
    // Set last, so that a change event raised by the assignment above still counts as the initial
    // state.
    started = true;
}

void UpsideDownToggle_o::OnValueChanged(bool)
{
    if (started)
        Singleton<GameAudio_o>::get_Instance()->PlayPresetSound2();
    HudController_o* hud = HudController_o::get_Current();
    // The state is read from the toggle, not from the ignored argument. This also runs before
    // start, so an early event already writes the toggle's state to the HUD.
    if (Object_o::op_Implicit(hud) && Object_o::op_Implicit(toggle))
        hud->SetUpsideDown(toggle->get_isOn());
    if (started)
    {
        if (Singleton<GameDataService_o>::get_Exists())
            Singleton<GameDataService_o>::get_Instance()->RequestBundle();
    }
}

void VersionLabel_o::Awake()
{
    label = DorodEngine::Component_GetComponentOf<DorodEngine::UI::Text_o>(this);
}

void VersionLabel_o::Start()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (Object_o::op_Implicit(config) && Object_o::op_Implicit(label))
        label->set_text(config->GetVersionText());
}

void VersionText_o::Apply(DorodEngine::Component_o* component)
{
    if (!DorodEngine::Object_o::op_Implicit(component))
        return;
    auto* text = DorodEngine::Component_GetComponentOf<DorodEngine::UI::Text_o>(component);
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (DorodEngine::Object_o::op_Implicit(text) && DorodEngine::Object_o::op_Implicit(config))
        text->set_text(config->GetAboutText());
}

void VersionLabel_o::Update()
{
    machine.Update();
}

void VersionLabel_o::SetAlpha(float alpha)
{
    if (Object_o::op_Implicit(label))
        label->set_color(GameUtil_o::ColorWithAlpha(label->get_color(), alpha));
}

void VersionLabel_o::Hide()
{
    SetAlpha(0.0f);
}

void VersionLabel_o::FadeIn()
{
    // The steps are bound by name, so these strings must match the method names.
    machine.SetState(Action(this, "FadeInEnter"), Action(this, "FadeInTick"));
}

void VersionLabel_o::FadeOut()
{
    machine.SetState(Action(this, "FadeOutEnter"), Action(this, "FadeOutTick"));
}

void VersionLabel_o::FadeInEnter()
{
    fadeStart = DorodEngine::Time_o::get_time();
    SetAlpha(0.0f);
}

void VersionLabel_o::FadeInTick()
{
    const float x = (DorodEngine::Time_o::get_time() - fadeStart) / kVersionFadeTime;
    // A frame that lands 0.12 s after the start writes 1.2, and the check below then ends the
    // fade.
    SetAlpha(x);
    if (x >= 1.0f)
        machine.Clear();
}

void VersionLabel_o::FadeOutEnter()
{
    fadeStart = DorodEngine::Time_o::get_time();
    SetAlpha(1.0f);
}

void VersionLabel_o::FadeOutTick()
{
    const float x = (DorodEngine::Time_o::get_time() - fadeStart) / kVersionFadeTime;
    // Past the end the alpha is held at 0: 0.16 s gives x = 1.6, which would otherwise write -0.6.
    SetAlpha(x < 1.0f ? 1.0f - x : 0.0f);
    if (x >= 1.0f)
        machine.Clear();
}

void SimplePopup_o::Open()
{
    open = true;
    ShowStepVirtual();
}

void SimplePopup_o::AllowClose()
{
    closable = true;
}

void SimplePopup_o::CloseIfAllowed()
{
    if (!open || !closable)
        return;
    // Cleared before closing, so a repeated call during or after the close returns at the guard.
    open = false;
    CloseVirtual();
}

void SimplePopup_o::OnHook()
{
}

bool SimplePopup_o::Blocks()
{
    return false;
}
} // namespace SpaceShooter
