// SpaceShooter.GameUtil: the game's small helpers. A least form: the bounds
// clamp, its two bounds in either order (ordered with Swap<T>).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameUtil, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, int32_t, ClampBetween, (int32_t value, int32_t a, int32_t b)),
    STATIC_METHOD(Public, float, ClampBetween, (float value, float a, float b)));
} // namespace SpaceShooter
