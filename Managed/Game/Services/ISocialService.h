// SpaceShooter.ISocialService: the social service's interface, its 25
// members in slot order (a call through it names the slot): 0-5 the state
// queries, 6-7 the change listeners, 8-17 the ten analytics events, 18-24
// log-in, resume, log-out, score posting, app scores, pictures and the
// screenshot upload.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Services/Social/SocialData.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
// The social service's change listeners, log-in completion and picture
// answer (the user identifier and the picture, or null).
VO_MANAGED_DELEGATE(SocialChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());
VO_MANAGED_DELEGATE(LoginDone, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));
VO_MANAGED_DELEGATE(PictureReady, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(vo::Vo2ZozString*, DorodEngine::Texture2D_o*));

VO_MANAGED_INTERFACE(ISocialService, kGameAssembly, "SpaceShooter", vo::kClassPublic,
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
    // The span in ticks.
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

// The calls the director makes through the interface (the service may not
// be null).
bool ISocialService_get_IsLoggedIn(vo::Vo2ZozObject* service);
void ISocialService_LogPlayEndExtended(vo::Vo2ZozObject* service, bool f, int32_t count, int32_t a, int32_t b,
                                       int32_t kind, int32_t m, int32_t tier, int32_t k3, int32_t k4);
void ISocialService_LogCountEvent(vo::Vo2ZozObject* service, int32_t n);
void ISocialService_LogUnitEvent(vo::Vo2ZozObject* service, int32_t players, int32_t a, int32_t b, int32_t kind,
                                 vo::Vo2ZozObject* v);
void ISocialService_LogConfigEvent(vo::Vo2ZozObject* service, vo::Vo2ZozObject* v);
void ISocialService_PostScore(vo::Vo2ZozObject* service, int32_t score);
// The call of the sample's results script.
void ISocialService_LogPlayEnd(vo::Vo2ZozObject* service, bool f, int32_t count, int32_t players, int32_t x,
                               int32_t y, int32_t n, int32_t kind);
// The calls of the menu's social buttons.
bool ISocialService_get_IsBusy(vo::Vo2ZozObject* service);
bool ISocialService_get_IsLoggingIn(vo::Vo2ZozObject* service);
void ISocialService_add_Changed(vo::Vo2ZozObject* service, SocialChanged_o* listener);
void ISocialService_remove_Changed(vo::Vo2ZozObject* service, SocialChanged_o* listener);
void ISocialService_LogNamedEvent(vo::Vo2ZozObject* service, vo::Vo2ZozObject* t);
// The menus' picks: the ships of slots 0 and 1, and a level with whether
// more than one player plays.
void ISocialService_LogCountersEvent(vo::Vo2ZozObject* service, int32_t a, int32_t b);
void ISocialService_LogPickEvent(vo::Vo2ZozObject* service, int32_t index, bool multi);
// The level controller's reports: a new highest level (level, mode, time
// since the first start in ticks, runs) and a cleared wave (level, wave,
// whether the mode is not 0, seconds, more than one unit).
void ISocialService_LogNewBestStage(vo::Vo2ZozObject* service, int32_t stage, int32_t kind, int64_t span, int32_t count);
void ISocialService_LogStageResult(vo::Vo2ZozObject* service, int32_t a, int32_t b, bool f, int32_t seconds,
                                   bool multi);
void ISocialService_Login(vo::Vo2ZozObject* service, LoginDone_o* done);
void ISocialService_Logout(vo::Vo2ZozObject* service);
// The leaderboard's friends' list: the loaded scores, the user, the load
// and the pictures.
bool ISocialService_get_HasAppScores(vo::Vo2ZozObject* service);
SocialData_o* ISocialService_get_Data(vo::Vo2ZozObject* service);
vo::Vo2ZozString* ISocialService_get_UserId(vo::Vo2ZozObject* service);
void ISocialService_FetchAppScores(vo::Vo2ZozObject* service, DorodEngine::DorodAction_o* done);
void ISocialService_GetPicture(vo::Vo2ZozObject* service, vo::Vo2ZozString* userId, PictureReady_o* ready);
} // namespace SpaceShooter
