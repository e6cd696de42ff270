// SpaceShooter.ITickC: a client of the tick hub's C list, ticked from the
// hub's FixedUpdate.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(ITickC, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Tick, ()));
} // namespace SpaceShooter
