// The elastic eased steps, each an EasedStep whose ease is the Easing
// curve of its name (they overshoot above 1 and below 0):
// - EaseOutElasticStep: 2^(-10x) sin((x - 0.075) 2pi / 0.3) + 1;
// - EaseInElasticStep: 1 - EaseOutElastic(1 - x);
// - EaseInOutElasticStep: with y = 2x, EaseInElastic(y) / 2 below 1, else
//   EaseOutElastic(y - 1) / 2 + 1/2.
#pragma once

#include "Managed/Game/Models/EasedStep.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EaseOutElasticStep, EasedStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (TimedModel_o * inner), (inner)),
    STATIC_METHOD(Public, EaseOutElasticStep_o*, Create, (TimedModel_o * inner)),
    METHOD(Public | Virtual, float, Ease, (float t)));

VO_MANAGED_CLASS(EaseInElasticStep, EasedStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (TimedModel_o * inner), (inner)),
    STATIC_METHOD(Public, EaseInElasticStep_o*, Create, (TimedModel_o * inner)),
    METHOD(Public | Virtual, float, Ease, (float t)));

VO_MANAGED_CLASS(EaseInOutElasticStep, EasedStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (TimedModel_o * inner), (inner)),
    STATIC_METHOD(Public, EaseInOutElasticStep_o*, Create, (TimedModel_o * inner)),
    METHOD(Public | Virtual, float, Ease, (float t)));
} // namespace SpaceShooter
