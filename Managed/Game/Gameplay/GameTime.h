// SpaceShooter.GameTime: the game's frame time. SmoothedDeltaTime: while the
// frame's deltaTime is at least 0.001 s the mean of deltaTime and
// unscaledDeltaTime, else deltaTime.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameTime, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, float, SmoothedDeltaTime, ()));
} // namespace SpaceShooter
