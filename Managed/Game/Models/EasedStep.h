// SpaceShooter.EasedStep: a timed model around an inner one. It takes the
// inner model's duration when made and starts the inner model with itself;
// each tick passes Ease(progress) to the inner model's Apply (the inner
// model's own Tick never runs).
#pragma once

#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EasedStep, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Protected, TimedModel_o*, inner),
    CTOR(Public, (TimedModel_o * inner), (inner != nullptr ? inner->get_Duration() : 0.0f)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Apply, (float t)),
    ABSTRACT(Public, float, Ease, (float)));
} // namespace SpaceShooter
