// SpaceShooter.JoystickDetector: the game-controller detector. A least form:
// the pause state the director passes on.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(JoystickDetector, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, bool, paused),
    METHOD(Public, void, SetPaused, (bool value)),
    METHOD(Public | SpecialName, bool, get_Paused, ()));
} // namespace SpaceShooter
