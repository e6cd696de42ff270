// SpaceShooter.EaseInQuadStep: an eased step with the quadratic ease
// t × t.
#pragma once

#include "Managed/Game/Models/EasedStep.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EaseInQuadStep, EasedStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (TimedModel_o * inner), (inner)),
    STATIC_METHOD(Public, EaseInQuadStep_o*, Create, (TimedModel_o * inner)),
    METHOD(Public | Virtual, float, Ease, (float t)));
} // namespace SpaceShooter
