// SpaceShooter.TubeProjection: the perspective of the tube, made on an
// orthographic camera by scaling an object's planar offset and size with its
// depth. Class-wide values: the field of view (140 degrees), the focal depth
// F (-10 until SetUp), the half height it was set up for, and the visible
// range F + nearOffset <= d <= F + farOffset (not-a-number is hidden).
// ScaleAt(d) is F / (F - d) for a visible depth, else 0. Main thread.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TubeProjection, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_FIELD(Public, float, fieldOfView, 140.0f),
    STATIC_FIELD(Public, float, focal, -10.0f),
    STATIC_FIELD(Public, float, halfHeight, 4.8f),
    STATIC_FIELD(Public, float, farOffset, 84.823006f),
    STATIC_FIELD(Public, float, nearOffset, 0.3f),
    // focal = -h / tan(fieldOfView / 2); returns it.
    STATIC_METHOD(Public, float, SetUp, (float h)),
    STATIC_METHOD(Public, bool, IsHidden, (float depth)),
    STATIC_METHOD(Public, float, ScaleAt, (float depth)));
} // namespace SpaceShooter
