// SpaceShooter.MenuAnimator: holds the menu's animator and its two boolean
// parameters. A least form: the two values last set (the animator comes
// with the engine's animation classes).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(MenuAnimator, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, firstFlag),
    FIELD(Public | NonSerialized, bool, secondFlag),
    METHOD(Public, void, SetFirst, (bool value)),
    METHOD(Public, void, SetSecond, (bool value)),
    // The second flag, then the first.
    METHOD(Public, void, SetFlags, (bool first, bool second)));
} // namespace SpaceShooter
