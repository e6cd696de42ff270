// SpaceShooter.CountdownOption: the countdown panel's companion: when its
// option is set the countdown starts from the moment the panel shows,
// otherwise from the unit registry's game-over time.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CountdownOption, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, option));
} // namespace SpaceShooter
