// SpaceShooter.RestoreSessionStep: resumes the last session: on a logged-in
// SDK the token refreshed; otherwise the stored token handed to the SDK's
// native plug-in while it has not expired, then refreshed when that logged
// the user in; false in every other case.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(RestoreSessionStep, SocialStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Run, ()),
    METHOD(Private, void, Refresh, ()),
    METHOD(Private, void, OnRefreshed, (SocialResult_o * result)),
    // The data manager's stored token and its expiry (ticks): it keeps none
    // yet, so the empty text and the minimum date.
    STATIC_METHOD(Public, vo::Vo2ZozString*, StoredToken, ()),
    STATIC_METHOD(Public, int64_t, StoredTokenExpiry, ()));
} // namespace SpaceShooter
