// SpaceShooter.HudOverlayFader: the HUD's overlay of three graphics. Show
// puts all three up at once (the first, a touch blocker, catching touches);
// FadeOut lets the blocker fade over one second while the other two stay
// until 1.8 s and fade out by 2.2 s; once both values are exactly 0 all
// three are disabled. The two parts' colour effects (GradientEffect, the
// UI's three-colour effect) follow their alpha. Main thread.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/GradientEffect.h"
#include "Managed/UI/Core/Graphic.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(HudOverlayFader, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::UI::Graphic_o*, blocker),
    FIELD(Public, DorodEngine::UI::Graphic_o*, partA),
    FIELD(Public, DorodEngine::UI::Graphic_o*, partB),
    FIELD(Private | NonSerialized, GradientEffect_o*, partAEffect),
    FIELD(Private | NonSerialized, GradientEffect_o*, partBEffect),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Public | NonSerialized, float, fadeStart),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Show, ()),
    METHOD(Public, void, HideNow, ()),
    METHOD(Public, void, FadeOut, ()),
    METHOD(Public, void, SetPartA, (float x)),
    METHOD(Public, void, SetPartB, (float x)),
    METHOD(Public, void, EnterFade, ()),
    METHOD(Public, void, UpdateFade, ()));
} // namespace SpaceShooter
