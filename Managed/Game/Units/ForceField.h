// SpaceShooter.ForceField: an angular force field about the orbit: centre
// and width in degrees, and a strength. Its contribution at an angle a, d the
// shortest signed turn from a to the centre: sign(d) x LerpAngle(strength, 0,
// |d| / width), the strength at the centre falling linearly to 0 at width
// degrees away (sign(0) = +1).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(ForceField, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, center),
    FIELD(Public, float, width),
    FIELD(Public, float, strength),
    METHOD(Public, float, ContributionAt, (float angle)));
} // namespace SpaceShooter
