// SpaceShooter.ProgressStep: a timed model that hands each tick's progress
// to a float callback (OnProgress; nothing without one).
#pragma once

#include "Managed/Game/Models/FloatCallback.h"
#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ProgressStep, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, FloatCallback_o*, callback),
    CTOR(Public, (float duration), (duration)),
    STATIC_METHOD(Public, ProgressStep_o*, Create, (FloatCallback_o * callback, float duration)),
    METHOD(Public, void, OnProgress, (float value)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter
