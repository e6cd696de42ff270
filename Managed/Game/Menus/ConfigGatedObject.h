// SpaceShooter.ConfigGatedObject: on start-up its object stays active exactly
// when the game configuration's optionalItemVisible switch is set.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ConfigGatedObject, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, Start, ()));
} // namespace SpaceShooter
