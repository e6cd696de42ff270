// SpaceShooter.CameraSizer: sizes the camera to the screen. A least form:
// its tolerance, 0.01.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CameraSizer, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public | SpecialName, float, get_Tolerance, ()));
} // namespace SpaceShooter
