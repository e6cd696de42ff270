// SpaceShooter.NullSocialService: the social service that does nothing: its
// constructor writes one line to the game log; the state queries answer
// false, null or the empty text, every other member does nothing.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
// Implements ISocialService without declaring a field, so one instance behaves like another and
// holds nothing to save or release. Callers such as MenuSceneFlow go through the interface and
// need no special case for a game without a network. A subclass can list the interface again and
// declare just the method it cares about, as the flow tests do with Resume, and keep the
// do-nothing answers for the rest. The done, ready and listener arguments are accepted to fit the
// interface and then dropped, so code that waits for one of them to be called would wait for ever.
VO_MANAGED_CLASS(NullSocialService, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ISocialService_o),
    CTOR(Public, ()),
    METHOD(Public | SpecialName, bool, get_IsBusy, ()),
    METHOD(Public | SpecialName, bool, get_IsLoggingIn, ()),
    METHOD(Public | SpecialName, bool, get_IsLoggedIn, ()),
    METHOD(Public | SpecialName, bool, get_HasAppScores, ()),
    METHOD(Public | SpecialName, SocialData_o*, get_Data, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_UserId, ()),
    METHOD(Public | SpecialName, void, add_Changed, (SocialChanged_o * listener)),
    METHOD(Public | SpecialName, void, remove_Changed, (SocialChanged_o * listener)),
    METHOD(Public, void, LogPlayEnd,
           (bool f, int32_t count, int32_t players, int32_t x, int32_t y, int32_t n, int32_t kind)),
    METHOD(Public, void, LogPlayEndExtended,
           (bool f, int32_t count, int32_t a, int32_t b, int32_t kind, int32_t m, int32_t tier, int32_t k3,
            int32_t k4)),
    METHOD(Public, void, LogUnitEvent, (int32_t players, int32_t a, int32_t b, int32_t kind, vo::Vo2ZozObject* v)),
    METHOD(Public, void, LogNewBestStage, (int32_t stage, int32_t kind, int64_t span, int32_t count)),
    METHOD(Public, void, LogStageResult, (int32_t a, int32_t b, bool f, int32_t seconds, bool multi)),
    METHOD(Public, void, LogCountEvent, (int32_t n)),
    METHOD(Public, void, LogNamedEvent, (vo::Vo2ZozObject * t)),
    METHOD(Public, void, LogCountersEvent, (int32_t a, int32_t b)),
    METHOD(Public, void, LogPickEvent, (int32_t index, bool multi)),
    METHOD(Public, void, LogConfigEvent, (vo::Vo2ZozObject * v)),
    METHOD(Public, void, Login, (LoginDone_o * done)),
    METHOD(Public, void, Resume, ()),
    METHOD(Public, void, Logout, ()),
    METHOD(Public, void, PostScore, (int32_t score)),
    METHOD(Public, void, FetchAppScores, (DorodEngine::DorodAction_o * done)),
    METHOD(Public, void, GetPicture, (vo::Vo2ZozString * userId, PictureReady_o* ready)),
    METHOD(Public, void, ShareScreenshot, ()));
} // namespace SpaceShooter
