// SpaceShooter.Easing: easing functions over 0 to 1.
// - SineOut(x) = sin((x − 1) π/2) + 1.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(Easing, vo::Object_o, kGameAssembly, "SpaceShooter",
    vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_METHOD(Public, float, SineOut, (float x)));
} // namespace SpaceShooter
