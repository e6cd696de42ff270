// SpaceShooter.ITickB: a client of the tick hub's B list, ticked from the
// hub's LateUpdate.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(ITickB, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Tick, ()));
} // namespace SpaceShooter
