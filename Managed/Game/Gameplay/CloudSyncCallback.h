// SpaceShooter.CloudSyncCallback: the end of a cloud fetch or upload, true on
// success.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(CloudSyncCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));
} // namespace SpaceShooter
