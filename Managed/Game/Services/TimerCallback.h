// SpaceShooter.TimerCallback: the game timer's callback, given the index of
// the tick within its run (from 0); combined callbacks run in the order they
// were added.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(TimerCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t));
} // namespace SpaceShooter
