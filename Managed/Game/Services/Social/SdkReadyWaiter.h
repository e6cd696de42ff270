// SpaceShooter.SdkReadyWaiter: what SocialStep.RunWhenSdkReady waits with:
// the two actions, called from the SDK's initialisation callbacks.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SdkReadyWaiter, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SdkReady_o*, onReady),
    FIELD(Public, SdkFailed_o*, onFail),
    METHOD(Public, void, OnInitialised, ()),
    METHOD(Public, void, OnVisibility, (bool shown)));
} // namespace SpaceShooter
