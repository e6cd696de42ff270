// SpaceShooter.SdkAnswer: an SDK answer waiting on the main queue: a
// request's result for its callback, or the initialisation's completion or
// visibility call.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialResult.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
// The initialisation's completion, and its visibility call (shown or not).
VO_MANAGED_DELEGATE(SdkInitDone, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());
VO_MANAGED_DELEGATE(SdkVisibility, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));

VO_MANAGED_CLASS(SdkAnswer, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, SdkResultCallback_o*, callback),
    FIELD(Public, SocialResult_o*, result),
    FIELD(Public, SdkInitDone_o*, initDone),
    FIELD(Public, SdkVisibility_o*, visibility),
    FIELD(Public, bool, shown),
    // The initialisation's completion: the SDK reports itself initialised
    // from its delivery on.
    FIELD(Public, bool, completesInit),
    METHOD(Public, void, Deliver, ()));
} // namespace SpaceShooter
