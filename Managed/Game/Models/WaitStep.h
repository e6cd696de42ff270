// SpaceShooter.WaitStep: a timed model that does nothing for its duration,
// the pause between the steps of a sequence.
#pragma once

#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(WaitStep, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, (float duration), (duration)),
    STATIC_METHOD(Public, WaitStep_o*, Create, (float duration)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter
