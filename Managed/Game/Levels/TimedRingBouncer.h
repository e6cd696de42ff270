// SpaceShooter.TimedRingBouncer: moves its object along its facing (its z
// angle - 90 degrees) at 1.8 units a second and bounces it inside the
// circle of radius 2.7 round the origin: on reaching it, the object is put
// back at 2.688 from the origin on its line of travel and turns round. Its
// done flag is set once lifetime seconds of game time have passed; it
// keeps moving.
#pragma once

#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedRingBouncer, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, lifetime),
    FIELD(Private | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, float, velocity),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
