// The orbit hunter's delegate types: HunterCallback (the completion of a
// turn, a burst or a dive; no arguments, no result) and HunterTargetSelector
// (a way of choosing the unit to hunt).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameUnit.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(HunterCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());
VO_MANAGED_DELEGATE(HunterTargetSelector, kGameAssembly, "SpaceShooter", vo::kClassPublic, GameUnit_o*());
} // namespace SpaceShooter
