// SpaceShooter.CameraDistance: the camera's distance for the view. Given the
// view's half-height h in world units it stores h and sets the distance to
// -h / tan(field of view / 2), the field of view (degrees) its own. A least
// form: the query the director makes at start-up.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CameraDistance, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, float, fieldOfView, 60.0f),
    STATIC_FIELD(Public, float, halfHeight),
    STATIC_FIELD(Public, float, distance),
    // Stores the half-height and answers the new distance.
    STATIC_METHOD(Public, float, Apply, (float viewHalfHeight)));
} // namespace SpaceShooter
