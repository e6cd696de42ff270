// SpaceShooter.ScreenFit: fits the game's design size to the screen. Given
// the design size (640 x 960 for the game), the view's half-height in world
// units is the design height / 200, widened for screens narrower than the
// design: multiplied by the design aspect / the screen aspect when the
// design aspect is at least the screen's (aspect = width / height). A least
// form: the queries the director makes.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScreenFit, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Private, float, designWidth, 640.0f),
    STATIC_FIELD(Private, float, designHeight, 960.0f),
    STATIC_METHOD(Public, void, SetDesignSize, (float width, float height)),
    // The half-height for a screen of that size; 0 for a side of 0 or less.
    STATIC_METHOD(Public, float, GetViewHalfHeight, (float screenWidth, float screenHeight)));
} // namespace SpaceShooter
