// SpaceShooter.FloatCallback: a callback taking one float, without result.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(FloatCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(float));
} // namespace SpaceShooter
