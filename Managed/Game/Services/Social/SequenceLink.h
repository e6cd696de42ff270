// SpaceShooter.SequenceLink: the completion a step sequence gives its step
// at index: on true the sequence goes on with the next step, on false it
// finishes false.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/StepSequence.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SequenceLink, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, StepSequence_o*, sequence),
    FIELD(Public, int32_t, index),
    METHOD(Public, void, Done, (bool ok)));
} // namespace SpaceShooter
