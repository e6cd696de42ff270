// SpaceShooter.LanguageToggle: a settings toggle that switches the game to
// its language when the player turns it on.
//
// - Start: Refresh once the director's data is ready (at once when it is).
// - Refresh(): turns the toggle on when its language is the UI root's, then
//   marks itself ready; the toggle's change that this causes is ignored.
// - OnToggleChanged(isOn) (the toggle's value-changed listener): once ready
//   and turned on: the second preset sound, the language stored in the
//   settings (once the data service has them), the UI root's SetLanguage,
//   the data service's bundle request.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(LanguageToggle, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, languageCode),
    FIELD(Private | NonSerialized, bool, ready),
    FIELD(Private | NonSerialized, DorodEngine::UI::Toggle_o*, toggle),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, OnToggleChanged, (bool isOn)),
    METHOD(Public | SpecialName, bool, get_IsReady, ()));
} // namespace SpaceShooter
