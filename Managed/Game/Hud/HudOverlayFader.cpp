/*
 * Shows, hides and fades three graphics, skipping a reference that is unset. Awake finds the
 * parts' colour effects, then Start hides everything. FadeOut hands a pair of actions to the state
 * machine: EnterFade notes the start time, and UpdateFade, run from Update, derives the alphas
 * from the time since. Show and HideNow set their end state directly and clear the machine, which
 * stops a running fade.
 */
#include "Managed/Game/Hud/HudOverlayFader.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/Game/Core/ScriptHelpers.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::UI::Graphic_o;

namespace
{
void FaderSetAlpha(Graphic_o* graphic, float a)
{
    if (!Object_o::op_Implicit(graphic))
        return;
    DorodEngine::Color_v c = graphic->get_color();
    c.a = a;
    graphic->set_color(c);
}

void FaderEnable(Graphic_o* graphic, bool on)
{
    if (Object_o::op_Implicit(graphic))
        graphic->set_enabled(on);
}

GradientEffect_o* FaderEffectOf(Graphic_o* graphic)
{
    if (!Object_o::op_Implicit(graphic))
        return nullptr;
    return DorodEngine::GameObject_GetComponentOf<GradientEffect_o>(graphic->get_gameObject());
}
} // namespace

void HudOverlayFader_o::Awake()
{
    // Looked up once: a part assigned later would still be paired with the effect found here.
    partAEffect = FaderEffectOf(partA);
    partBEffect = FaderEffectOf(partB);
}

void HudOverlayFader_o::Start()
{
    HideNow();
}

void HudOverlayFader_o::Update()
{
    stateMachine.Update();
}

void HudOverlayFader_o::Show()
{
    FaderEnable(blocker, true);
    FaderEnable(partA, true);
    FaderEnable(partB, true);
    SetPartA(1.0f);
    SetPartB(1.0f);
    FaderSetAlpha(blocker, 1.0f);
    if (Object_o::op_Implicit(blocker))
        blocker->set_raycastTarget(true);
    // Without this a fade in progress would overwrite the alphas on the next update.
    stateMachine.Clear();
}

void HudOverlayFader_o::HideNow()
{
    FaderEnable(blocker, false);
    FaderEnable(partA, false);
    FaderEnable(partB, false);
    FaderSetAlpha(blocker, 0.0f);
    if (Object_o::op_Implicit(blocker))
        blocker->set_raycastTarget(false);
    stateMachine.Clear();
}

void HudOverlayFader_o::FadeOut()
{
    stateMachine.SetState(Action(this, "EnterFade"), Action(this, "UpdateFade"));
}

void HudOverlayFader_o::SetPartA(float x)
{
    if (Object_o::op_Implicit(partAEffect))
        partAEffect->SetAlpha(x);
    FaderSetAlpha(partA, x);
}

void HudOverlayFader_o::SetPartB(float x)
{
    if (Object_o::op_Implicit(partBEffect))
        partBEffect->SetAlpha(x);
    FaderSetAlpha(partB, x);
}

void HudOverlayFader_o::EnterFade()
{
    fadeStart = Now();
    // Touches pass through from the start of the fade, while the blocker is still visible.
    if (Object_o::op_Implicit(blocker))
        blocker->set_raycastTarget(false);
}

void HudOverlayFader_o::UpdateFade()
{
    const float t = Now() - fadeStart;
    // InverseLerp clamps to 0..1, so p is 1 up to 1.8 s; at 2.0 s it is halfway, 0.5.
    const float p = DorodEngine::Mathf_v::Lerp(1.0f, 0.0f, DorodEngine::Mathf_v::InverseLerp(1.8f, 2.2f, t));
    SetPartA(p);
    SetPartB(p);
    const float b = DorodEngine::Mathf_v::Lerp(1.0f, 0.0f, DorodEngine::Mathf_v::InverseLerp(0.0f, 1.0f, t));
    FaderSetAlpha(blocker, b);
    // Tests the computed values, not the graphics' alphas, so parts already transparent do not end
    // the fade early.
    if (p == 0.0f && b == 0.0f)
    {
        FaderEnable(partA, false);
        FaderEnable(partB, false);
        FaderEnable(blocker, false);
        stateMachine.Clear();
    }
}
} // namespace SpaceShooter
