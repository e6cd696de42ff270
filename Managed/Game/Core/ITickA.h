// SpaceShooter.ITickA: a client of the tick hub's A list, ticked from the
// hub's Update.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(ITickA, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Tick, ()));
} // namespace SpaceShooter
