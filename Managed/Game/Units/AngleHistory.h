// SpaceShooter.AngleHistory: the sample history of an angle in degrees (a
// ship keeps 40 samples over 2 s of its orbit angle).
//
// - TravelOver(t): the signed turn over the last t seconds. From t = 1.2 on,
//   the shortest turns between neighbouring samples summed over
//   min(truncate(t / interval + 0.5), filled) steps back from the newest, so
//   full revolutions count; below 1.2 the shortest turn from the sample t
//   seconds ago to the newest.
// - AngleAt(t): the angle t seconds ago, between the two samples around it
//   along the shorter arc.
// A count below 1 is refused with an ArgumentException.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/TimedHistory.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(AngleHistory, TimedHistory<float>, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (int32_t slots, float period), (slots, period)),
    METHOD(Public, float, TravelOver, (float seconds)),
    METHOD(Public, float, AngleAt, (float seconds)));
} // namespace SpaceShooter
