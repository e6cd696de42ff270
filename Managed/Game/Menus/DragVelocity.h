// SpaceShooter.DragVelocity: the rate of a drag over its last 0.1 s. A new
// step first shrinks what the window holds to the room the step leaves
// (keeping its rate), or empties it when the step alone fills the window.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(DragVelocity, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, time),
    FIELD(Public, float, sum),
    FIELD(Public, float, spare),
    METHOD(Public, void, Add, (float dt, float value)),
    METHOD(Public, void, Clear, ()),
    METHOD(Public | SpecialName, float, get_Rate, ()));
} // namespace SpaceShooter
