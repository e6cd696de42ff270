// SpaceShooter.IAudioTarget: what the component on an audio target prefab
// implements, in slot order: a value code, a signal and two flags.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IAudioTarget, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)));
} // namespace SpaceShooter
