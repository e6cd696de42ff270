// SpaceShooter.PendingRequest: one cloud request awaiting its answer: the
// callback and the deadline in seconds of unscaled time.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/CloudSaveCallback.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(PendingRequest, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, CloudSaveCallback_o*, callback),
    FIELD(Public, float, deadline));
} // namespace SpaceShooter
