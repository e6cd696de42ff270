// SpaceShooter.SoundPopup: a popup that plays its sound when it opens and
// closes only once it has been allowed to: Close before AllowClose, or
// while not open, does nothing.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/UiPopup.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SoundPopup, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, openSoundPath),
    FIELD(Private | NonSerialized, bool, isOpen),
    FIELD(Private | NonSerialized, bool, closable),
    METHOD(Public | Virtual, void, OnOpen, ()),
    METHOD(Public, void, AllowClose, ()),
    METHOD(Public | Virtual, void, Close, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, bool, IsBlocking, ()),
    METHOD(Public | SpecialName, bool, get_IsOpen, ()));
} // namespace SpaceShooter
