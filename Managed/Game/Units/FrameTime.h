// SpaceShooter.FrameTime: the smoothed frame time the ships, what they own
// and what chases them move by. SmoothDeltaTime: while the engine's deltaTime
// is at least 0.001 s the mean of deltaTime and unscaledDeltaTime, else
// deltaTime itself (0 while paused). UnscaledTime: the engine's unscaled time.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(FrameTime, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    STATIC_PROPERTY(Public, float, SmoothDeltaTime, get),
    STATIC_PROPERTY(Public, float, UnscaledTime, get));
} // namespace SpaceShooter
