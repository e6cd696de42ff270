// SpaceShooter.SaveSyncDone: the end of a save synchronisation: the data and
// whether it was made from defaults because no save existed anywhere.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
struct SaveRoot_o;
VO_MANAGED_DELEGATE(SaveSyncDone, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(SaveRoot_o*, bool));
} // namespace SpaceShooter
