// SpaceShooter.MenuButtonGroup: a menu's group of buttons, shown and hidden
// as a whole. A least form: whether it was last shown (its show and hide
// animations come with the menus).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(MenuButtonGroup, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, shown),
    METHOD(Public, void, Show, ()),
    METHOD(Public, void, Hide, ()));
} // namespace SpaceShooter
