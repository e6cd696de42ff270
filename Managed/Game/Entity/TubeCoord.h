// SpaceShooter.TubeCoord: a place in the arena's tube: the angle in degrees
// about the axis from +x towards +y (not normalised), the radius (2.7 the
// rim, 0 the axis) and the depth (0 on the rim plane, positive further down
// the tube). Game logic changes the three numbers; ApplyTo puts a transform
// where TubeProjection draws them. No operation changes the value.
//
// Serializable: a component's configured coordinate (the wave line's
// placement) comes from the scene's data.
//
// The rotation (0, 0, angle + 90) turns a sprite drawn pointing up so that,
// at angle 0 (on +x), it points along -x; the numbers are what the game's
// paths and shots are made to.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(TubeCoord, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, float, angle),
    FIELD(Public, float, radius),
    FIELD(Public, float, depth),
    // (cos a x r, sin a x r, depth), unprojected.
    METHOD(Public, DorodEngine::Vector3_v, GetPosition, ()),
    // Euler angles (0, 0, angle + 90).
    METHOD(Public, DorodEngine::Vector3_v, GetRotation, ()),
    // TubeProjection::PlaceLocal of GetPosition, then with the flag the world
    // Euler angles GetRotation (also when hidden); true when visible.
    METHOD(Public, bool, ApplyTo, (DorodEngine::Transform_o * transform, bool withRotation)),
    // The same through TubeProjection::PlaceWorld.
    METHOD(Public, bool, ApplyToWorld, (DorodEngine::Transform_o * transform, bool withRotation)),
    METHOD(Public, DorodEngine::Vector3_v, GetProjectedPosition, ()),
    METHOD(Public, float, GetProjectedScale, ()),
    // p x 0.16964601: p percent of the depth span 16.964602.
    STATIC_METHOD(Public, float, DepthFromPercent, (float percent)));
} // namespace SpaceShooter
