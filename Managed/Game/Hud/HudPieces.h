// The HUD's small parts:
// - SafeAreaResizer: on a canvas taller than (margin + 1136) / 640 (1.9125
//   with the default margin of 88) its rectangle gives up margin canvas units
//   of height (size delta y = -margin); on other screens nothing changes.
// - UpsideDownToggle: the settings switch that turns the display upside
//   down. At start it shows the HUD's stored flag, which applies the
//   orientation but plays no sound and requests nothing; a user switch
//   plays the second preset sound and asks for the remote content.
// - VersionLabel: the game's version, faded in (0.1 s, the alpha not
//   clamped on the last frame) and out (0.1 s) by the title and HUD
//   screens.
// - SimplePopup: a popup screen that closes only once it has been opened
//   and allowed to close.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/UiPopup.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SafeAreaResizer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::Canvas_o*, canvas),
    FIELD(Private | NonSerialized, DorodEngine::RectTransform_o*, rect),
    FIELD(Public, float, margin, 88.0f),
    METHOD(Private, void, Start, ()),
    // Whether a canvas of width x height pixels is taller than the design
    // with the margin to spare (false for no width).
    STATIC_METHOD(Public, bool, NeedsRoom, (float width, float height, float margin)));

VO_MANAGED_CLASS(UpsideDownToggle, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Toggle_o*, toggle),
    FIELD(Private | NonSerialized, bool, started),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, OnValueChanged, (bool on)));

VO_MANAGED_CLASS(VersionLabel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Text_o*, label),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Private | NonSerialized, float, fadeStart),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SetAlpha, (float alpha)),
    METHOD(Public, void, Hide, ()),
    METHOD(Public, void, FadeIn, ()),
    METHOD(Public, void, FadeOut, ()),
    METHOD(Private, void, FadeInEnter, ()),
    METHOD(Private, void, FadeInTick, ()),
    METHOD(Private, void, FadeOutEnter, ()),
    METHOD(Private, void, FadeOutTick, ()));

VO_MANAGED_CLASS(SimplePopup, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, open),
    FIELD(Public | NonSerialized, bool, closable),
    METHOD(Public, void, Open, ()),
    METHOD(Public, void, AllowClose, ()),
    METHOD(Public, void, CloseIfAllowed, ()),
    METHOD(Public, void, OnHook, ()),
    METHOD(Public, bool, Blocks, ()));
// The about text (the configuration's note, the version with the build, the
// closing line) into the UI text on the component's object; nothing without
// either.
VO_MANAGED_CLASS(VersionText, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, void, Apply, (DorodEngine::Component_o * component)));
} // namespace SpaceShooter
