// SpaceShooter.SocialSdk: the managed face of the social-network SDK
// stand-in (Platform/SocialSdk). Every answer waits on the main queue and is
// delivered by DeliverAnswers in the next frame (the social service calls it
// each frame); answers queued while delivering wait for the next call.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SdkAnswer.h"
#include "Managed/Game/Services/Social/SocialForm.h"
#include "Managed/Game/Services/Social/SocialResult.h"
#include "Managed/Game/Services/Social/SocialToken.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using SdkAnswerList = vo::List<SdkAnswer_o*>;
using SocialTextForm = vo::Dictionary<vo::Vo2ZozString*, vo::Vo2ZozString*>;
using SocialNames = vo::List<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(SocialSdk, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, SdkAnswerList*, pending),
    // Whether the stand-in has its folder (the persistent data path, taken
    // at the first initialisation).
    STATIC_FIELD(Private, bool, folderChosen),
    STATIC_METHOD(Public | SpecialName, bool, get_IsInitialized, ()),
    // Reads the state under the persistent data path (a state that cannot be
    // read is logged as an error); then the completion, or the visibility
    // call with false when the SDK hides the game.
    STATIC_METHOD(Public, void, Init, (SdkInitDone_o * onInit, SdkVisibility_o* onVisibility)),
    STATIC_METHOD(Public, void, ActivateApp, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_IsLoggedIn, ()),
    // The token, or null while logged out.
    STATIC_METHOD(Public | SpecialName, SocialToken_o*, get_CurrentToken, ()),
    STATIC_METHOD(Public, void, RefreshCurrentAccessToken, (SdkResultCallback_o * callback)),
    STATIC_METHOD(Public, void, LogInWithReadPermissions, (SocialNames * permissions, SdkResultCallback_o* callback)),
    STATIC_METHOD(Public, void, LogInWithPublishPermissions, (SocialNames * permissions, SdkResultCallback_o* callback)),
    STATIC_METHOD(Public, void, LogOut, ()),
    // method 0 GET, 1 POST; formData may be null.
    STATIC_METHOD(Public, void, API,
                  (vo::Vo2ZozString * path, int32_t method, SdkResultCallback_o* callback, SocialTextForm* formData)),
    STATIC_METHOD_AS(Public, void, APIWithForm, API,
                     (vo::Vo2ZozString * path, int32_t method, SdkResultCallback_o* callback, SocialForm_o* form)),
    STATIC_METHOD(Public | SpecialName, vo::Vo2ZozString*, get_AppId, ()),
    // valueToSum is null for none; each parameter value is sent as its text.
    STATIC_METHOD(Public, void, LogAppEvent,
                  (vo::Vo2ZozString * name, vo::Vo2ZozObject* valueToSum, SocialDictionary* parameters)),
    // Runs the answers queued before this call, oldest first.
    STATIC_METHOD(Public, void, DeliverAnswers, ()),
    // The number of answers waiting.
    STATIC_METHOD(Public | SpecialName, int32_t, get_PendingCount, ()),
    // Tests: the stand-in reset over folder (null: none), no answers waiting.
    STATIC_METHOD(Public, void, ResetForTests, (vo::Vo2ZozString * folder)),
    STATIC_METHOD(Private, void, Queue, (SdkAnswer_o * answer)));
} // namespace SpaceShooter
