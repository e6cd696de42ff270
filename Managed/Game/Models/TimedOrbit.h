// SpaceShooter.TimedOrbit: a timed model that carries its owner around a
// centre for a number of turns. set_Target takes the owner's angle about the
// centre and its distance (the full 3D length); each tick places it at the
// centre plus the direction at startAngle + 360 × turns × p times the
// radius, which shrinks as radius × (1 − p²) in mode 1 (spiral in) and stays
// otherwise. The world position is written, so z becomes the centre's.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedOrbit, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, DorodEngine::Vector3_v, centre),
    FIELD(Private, float, turns),
    FIELD(Private, float, startAngle),
    FIELD(Private, float, radius),
    FIELD(Private, int32_t, mode),
    CTOR(Public, (int32_t mode, float duration, float x, float y, float z, float turns), (duration)),
    STATIC_METHOD(Public, TimedOrbit_o*, Create, (float duration, float x, float y, float z, float turns)),
    STATIC_METHOD(Public, TimedOrbit_o*, Create, (int32_t mode, float duration, float x, float y, float z, float turns)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Apply, (float p)),
    METHOD(Public, DorodEngine::Vector3_v, DirectionAt, (float p)),
    METHOD(Public, float, RadiusAt, (float p)));
} // namespace SpaceShooter
