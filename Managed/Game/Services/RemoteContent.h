// SpaceShooter.RemoteContent: the remote content service. A least form: the
// control mode, which the shipped game answers as 0 (the on-screen sticks;
// 1 would be the touch buttons). SetControlModeForTesting changes the
// answer for the tests of the mode-1 paths; nothing else sets it.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(RemoteContent, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, int32_t, GetControlMode, ()),
    STATIC_FIELD(Private, bool, s_DataRequested),
    STATIC_METHOD(Public, void, RequestData, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_DataRequested, ()),
    STATIC_METHOD(Public, void, ResetForTests, ()));

void SetControlModeForTesting(int32_t mode);
} // namespace SpaceShooter
