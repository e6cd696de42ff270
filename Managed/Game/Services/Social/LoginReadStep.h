// SpaceShooter.LoginReadStep: the read permissions: true at once when the logged-in
// token holds them, otherwise the SDK's log-in with them, judged by
// SocialStep.CheckResult.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(LoginReadStep, SocialStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Run, ()),
    METHOD(Private, void, OnResult, (SocialResult_o * result)));
} // namespace SpaceShooter
