// SpaceShooter.EaseInOutQuadStep: an eased step with the quadratic ease
// with u = 2t: u²/2 below 1, else 1/2 + (1 − (2 − u)²)/2.
#pragma once

#include "Managed/Game/Models/EasedStep.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EaseInOutQuadStep, EasedStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (TimedModel_o * inner), (inner)),
    STATIC_METHOD(Public, EaseInOutQuadStep_o*, Create, (TimedModel_o * inner)),
    METHOD(Public | Virtual, float, Ease, (float t)));
} // namespace SpaceShooter
