// SpaceShooter.GameUtil: the game's small helpers. A least form: the bounds
// clamp, its two bounds in either order (ordered with Swap<T>); a colour
// from four bytes (each 0-255 component divided by 255).
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameUtil, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, int32_t, ClampBetween, (int32_t value, int32_t a, int32_t b)),
    STATIC_METHOD(Public, float, ClampBetween, (float value, float a, float b)),
    STATIC_METHOD(Public, DorodEngine::Color_v, ColorFromBytes, (int32_t r, int32_t g, int32_t b, int32_t a)));
} // namespace SpaceShooter
