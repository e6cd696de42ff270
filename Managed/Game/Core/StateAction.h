// SpaceShooter.StateAction: the entry and per-frame actions of StateMachine,
// a delegate without arguments or result.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(StateAction, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());
} // namespace SpaceShooter
