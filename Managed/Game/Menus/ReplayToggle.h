// SpaceShooter.ReplayToggle: the settings switch of screen recording. Its
// start shows the HUD's setting without a sound or a save (the switch's
// change handler runs then, before the start is marked done); a change
// afterwards plays the second preset sound, applies the setting to the
// HUD, saves the game data and, when switched on, reports it to the social
// service.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ReplayToggle, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, bool, initialised),
    FIELD(Private | NonSerialized, DorodEngine::UI::Toggle_o*, toggle),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, OnValueChanged, (bool on)));
} // namespace SpaceShooter
