// SpaceShooter.TubeProjection: the perspective of the tube, made on an
// orthographic camera by scaling an object's planar offset and size with its
// depth. Class-wide values: the field of view (140 degrees), the focal depth
// F (-10 until SetUp), the half height it was set up for, and the visible
// range F + nearOffset <= d <= F + farOffset (not-a-number is hidden).
// ScaleAt(d) is F / (F - d) for a visible depth, else 0. x and y are planar
// (unprojected) coordinates, d the depth, angles in degrees. Main thread.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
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
    STATIC_METHOD(Public, float, ScaleAt, (float depth)),
    // Without the far limit.
    STATIC_METHOD(Public, float, ScaleAtNearOnly, (float depth)),
    // The depth whose scale is s; 0 for s = 0.
    STATIC_METHOD(Public, float, DepthForScale, (float scale)),
    // (r cos a x e, r sin a x e, d); a hidden depth lands on the axis.
    STATIC_METHOD(Public, DorodEngine::Vector3_v, Project, (float angle, float radius, float depth)),
    // (atan2 in (-180, 180], L / e, d), L the planar length; L itself when
    // e is 0.
    STATIC_METHOD(Public, DorodEngine::Vector3_v, Unproject, (DorodEngine::Vector3_v p)),
    STATIC_METHOD(Public, DorodEngine::Vector3_v, UnprojectAtDepth, (DorodEngine::Vector3_v p, float depth)),
    // Hidden: world position (x, y) x 10000 at z -100, local scale 1, false.
    // Visible: local position (x e, y e, d), local scale (e, e, 1), true.
    STATIC_METHOD(Public, bool, PlaceLocal, (DorodEngine::Transform_o * t, float x, float y, float depth)),
    // The same, the visible branch setting the world position.
    STATIC_METHOD(Public, bool, PlaceWorld, (DorodEngine::Transform_o * t, float x, float y, float depth)),
    // The five values as before the first use; for tests, whose statics
    // outlive each test of one executable.
    CPP(static void ResetForTests();));
} // namespace SpaceShooter
