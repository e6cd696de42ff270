// SpaceShooter.EaseOutQuadStep: an eased step with the quadratic ease
// 1 − (1 − t)².
#pragma once

#include "Managed/Game/Models/EasedStep.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EaseOutQuadStep, EasedStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (TimedModel_o * inner), (inner)),
    STATIC_METHOD(Public, EaseOutQuadStep_o*, Create, (TimedModel_o * inner)),
    METHOD(Public | Virtual, float, Ease, (float t)));
} // namespace SpaceShooter
