// SpaceShooter.SocialStep: one social operation that waits for the SDK: Run
// starts it and Finish ends it with one bool. The statics shared by all
// social code: the read and publish permission names, judging an SDK
// result, checking the token's permissions, and waiting for the SDK's
// initialisation.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialSdk.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <initializer_list>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(StepDone, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));
VO_MANAGED_DELEGATE(SdkReady, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());
VO_MANAGED_DELEGATE(SdkFailed, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());

// A new list of these names.
SocialNames* SocialNameList(std::initializer_list<const char*> names);

VO_MANAGED_CLASS(SocialStep, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Public, StepDone_o*, onDone),
    FIELD(Public, bool, busy),
    STATIC_FIELD(Public, SocialNames*, readPermissions, SocialNameList({"public_profile", "user_friends"})),
    STATIC_FIELD(Public, SocialNames*, publishPermissions, SocialNameList({"publish_actions"})),
    ABSTRACT(Public, void, Run, ()),
    // busy, the callback kept, then Run.
    METHOD(Public, void, Start, (StepDone_o * callback)),
    // Not busy, then the callback with ok when there is one.
    METHOD(Public, void, Finish, (bool ok)),
    METHOD(Public | SpecialName, bool, get_IsBusy, ()),
    METHOD(Public | SpecialName, void, set_IsBusy, (bool value)),
    // False for null, an error text or a cancellation; else whether the raw
    // text is not empty.
    STATIC_METHOD(Public, bool, CheckResult, (SocialResult_o * result)),
    // Whether the current token holds every required name (each counted
    // once, however often the token lists it).
    STATIC_METHOD(Public, bool, HasPermissions, (SocialNames * required)),
    STATIC_METHOD(Public, bool, HasAllPermissions, ()),
    // onReady at once on an initialised SDK; otherwise the SDK initialised
    // and onReady when it is (or shown), onFail when it hides the game.
    STATIC_METHOD(Public, void, RunWhenSdkReady, (SdkReady_o * onReady, SdkFailed_o* onFail)));
} // namespace SpaceShooter
