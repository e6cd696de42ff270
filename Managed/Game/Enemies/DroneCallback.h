// SpaceShooter.DroneCallback: an action taking an escort drone (the boss's
// registration of a launched drone, the squad's walk over its members).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
struct EscortDrone_o;
VO_MANAGED_DELEGATE(DroneCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(EscortDrone_o*));
} // namespace SpaceShooter
