// SpaceShooter.ShakePopup: a popup that appears with a camera shake, after
// an optional delay. Opened with a PopupArgs record, it takes the strength
// and the delay from the record's first two floats (speed, x); opened
// without one it keeps the values the scene gave it. A delay of exactly 0
// shakes and shows at once; otherwise the update counts the delay down in
// game time and shakes and shows once it reaches 0. RequestClose closes it
// on the next update. The shake goes to the director's camera shake, which
// ignores a shake weaker than the one running. Main thread.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/UiPopup.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ShakePopup, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, closeRequested),
    FIELD(Public, float, strength),
    FIELD(Public, float, delay),
    METHOD(Private, void, Update, ()),
    METHOD(Public | Virtual, void, OnSetup, (vo::Vo2ZozObject * record)),
    METHOD(Public | Virtual, void, OnOpen, ()),
    METHOD(Public, void, RequestClose, ()),
    METHOD(Public, bool, QueryFlag, ()),
    METHOD(Public, void, ShakeAndShow, ()));
} // namespace SpaceShooter
