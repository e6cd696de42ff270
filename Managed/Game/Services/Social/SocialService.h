// SpaceShooter.SocialService: the game's glue to the social-network SDK: it
// initialises the SDK (only when the configuration's social or analytics
// switch is on), logs the player in with the read and publish permissions,
// keeps the logged-in identity, fetches the friends' and the app's score
// lists and players' pictures into its social data, posts a new best score,
// uploads a screenshot and forwards the analytics events (when the
// analytics switch was on at start-up). The director creates it on a child
// object. Each frame it delivers the SDK's waiting answers.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Social/AnalyticsEvents.h"
#include "Managed/Game/Services/Social/SocialData.h"
#include "Managed/Game/Services/Social/StepSequence.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SocialService, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ISocialService_o),
    FIELD(Private | NonSerialized, bool, busy),
    FIELD(Private | NonSerialized, bool, loggingIn),
    FIELD(Private | NonSerialized, vo::Vo2ZozString*, userId, VO_LITERAL("")),
    FIELD(Private | NonSerialized, vo::Vo2ZozString*, accessToken, VO_LITERAL("")),
    // DateTime ticks; 0 (the minimum date) when logged out.
    FIELD(Private | NonSerialized, int64_t, tokenExpiry),
    FIELD(Private | NonSerialized, SocialData_o*, data),
    FIELD(Private | NonSerialized, bool, appScoresLoaded),
    FIELD(Private | NonSerialized, SocialChanged_o*, changed),
    FIELD(Private | NonSerialized, StepSequence_o*, resumeSequence),
    FIELD(Private | NonSerialized, StepSequence_o*, loginSequence),
    FIELD(Private | NonSerialized, StepSequence_o*, appScoresSequence),
    FIELD(Private | NonSerialized, AnalyticsEvents_o*, analytics),
    STATIC_FIELD(Private, SdkInitDone_o*, s_OnSdkInitialised),
    // The interface, in its slot order.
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
    METHOD(Public, void, GetPicture, (vo::Vo2ZozString * id, PictureReady_o* ready)),
    METHOD(Public, void, ShareScreenshot, ()),
    // The start-up (from Awake, so that the director's Start finds the
    // analytics), the pause notification and the SDK's answers each frame.
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnApplicationPause, (bool paused)),
    METHOD(Public, void, Init, ()),
    METHOD(Public, void, InitOrActivate, ()),
    METHOD(Public, void, OnPauseChanged, (bool paused)),
    STATIC_METHOD(Private, void, OnSdkInitialised, ()),
    METHOD(Public, void, RunSequence, (StepSequence_o * sequence, LoginDone_o* done)),
    // The completions of a sequence, the app scores and a picture.
    METHOD(Public, void, OnSequenceDone, (bool ok, LoginDone_o* done)),
    METHOD(Public, void, OnAppScoresDone, (bool ok, DorodEngine::DorodAction_o* done)),
    METHOD(Private, void, OnScorePosted, (bool ok)),
    METHOD(Public, vo::Vo2ZozString*, PermissionsText, ()),
    METHOD(Private, vo::Enumerator, ScreenshotRoutine, ()),
    METHOD(Private, void, NotifyChanged, ()),
    METHOD(Public | SpecialName, int64_t, get_TokenExpiry, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_AccessToken, ()));
} // namespace SpaceShooter
