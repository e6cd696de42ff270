// SpaceShooter.StepSequence: a step that runs its steps one after another
// and stops at the first that finishes false (finishing false); an empty or
// completed sequence finishes true.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using SocialStepList = vo::List<SocialStep_o*>;

VO_MANAGED_CLASS(StepSequence, SocialStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SocialStepList*, steps, SocialStepList::New()),
    METHOD(Public, void, Add, (SocialStep_o * step)),
    METHOD(Public | Virtual, void, Run, ()),
    METHOD(Public, void, RunFrom, (int32_t index)));
} // namespace SpaceShooter
