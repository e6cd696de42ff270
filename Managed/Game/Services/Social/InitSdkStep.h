// SpaceShooter.InitSdkStep: initialises the SDK when it is not: true when it
// is, or with the shown flag when the SDK answers through its visibility.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(InitSdkStep, SocialStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Run, ()),
    METHOD(Private, void, OnInitialised, ()),
    METHOD(Private, void, OnVisibility, (bool shown)));
} // namespace SpaceShooter
