// SpaceShooter.TubeCoord: a place in the arena's tube as a polar record: the
// angle in degrees about the centre, the radius and the depth (0 on the
// play plane, positive further down the tube). GameUtil::CopyPosition puts a
// transform there; GameUtil::ConvertVector3 gives the position it stands for.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(TubeCoord, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, angle),
    FIELD(Public, float, radius),
    FIELD(Public, float, depth));

// The units' polar record is the same value.
using PolarPosition_v = TubeCoord_v;
} // namespace SpaceShooter
