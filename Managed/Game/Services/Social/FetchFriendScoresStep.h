// SpaceShooter.FetchFriendScoresStep: the logged-in user's friends' scores,
// added to the social data (never emptied first).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/FetchScoresStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(FetchFriendScoresStep, FetchScoresStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Run, ()));
} // namespace SpaceShooter
