// SpaceShooter.FetchScoresStep: the score list of a subject (a user: the
// friends' scores; the app: every player's) read into the social data,
// emptied first when clearFirst is set. Elements without the score and user
// keys, without a text identifier or with a score that is not a 32-bit
// integer are skipped; the step still finishes true.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialData.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(FetchScoresStep, SocialStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SocialData_o*, data),
    FIELD(Public, vo::Vo2ZozString*, subject),
    FIELD(Public, bool, clearFirst),
    METHOD(Public | Virtual, void, Run, ()),
    METHOD(Public, void, OnResult, (SocialResult_o * result)),
    METHOD(Public, void, ParseEntry, (int32_t position, SocialDictionary* element)));
} // namespace SpaceShooter
