// SpaceShooter.PostScoreStep: posts the score with the publish permission.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PostScoreStep, SocialStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, score),
    METHOD(Public | Virtual, void, Run, ()),
    METHOD(Private, void, OnResult, (SocialResult_o * result)));
} // namespace SpaceShooter
