// SpaceShooter.SocialToken: the SDK's current access token: its text, its
// expiry (DateTime ticks, local time), the granted permissions and the user.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SocialToken, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, tokenString),
    FIELD(Public, int64_t, expirationTicks),
    FIELD(Public, vo::List<vo::Vo2ZozString*>*, permissions),
    FIELD(Public, vo::Vo2ZozString*, userId));
} // namespace SpaceShooter
