// SpaceShooter.ScreenDesign: the game's design resolution (640 x 960 at
// 100 pixels a unit) turned into an orthographic camera size and a fitted
// screen rectangle. CameraSizeFor(w, h) is half the design height in units,
// widened by design aspect over screen aspect when the screen is narrower
// than the design, so that the design width stays in view; GetFittedSize
// the largest rectangle of the design aspect inside the screen, in pixels.
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScreenDesign, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    STATIC_FIELD(Public, DorodEngine::Vector2_v, designSize, (DorodEngine::Vector2_v{640.0f, 960.0f})),
    STATIC_METHOD(Public | SpecialName, float, get_UnitsPerPixel, ()),
    STATIC_METHOD(Public | SpecialName, float, get_PixelsPerUnit, ()),
    STATIC_METHOD(Public, float, GetOrthographicSize, ()),
    STATIC_METHOD(Public, float, CameraSizeFor, (float w, float h)),
    STATIC_METHOD(Public, float, CameraSizeOn, (float w, float h, float screenWidth, float screenHeight)),
    STATIC_METHOD(Public, DorodEngine::Vector2_v, GetFittedSize, ()));
} // namespace SpaceShooter
