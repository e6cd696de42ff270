// SpaceShooter.ModeProviders: one provider object for each of three kinds,
// made on first use. A least form: the score post of a finished level, which
// goes through the social service when its player is logged in.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ModeProviders, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, ()),
    // service: an ISocialService, or null (nothing is posted).
    METHOD(Public, void, PostScore, (vo::Vo2ZozObject * service, int32_t score)));
} // namespace SpaceShooter
