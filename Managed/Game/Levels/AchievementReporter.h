// SpaceShooter.AchievementReporter: the achievements service (a scene
// singleton). A least form until the game centre's stand-in: the local
// player's sign-in state with its changed event, and the achievements and
// leaderboard screens behind the configuration's achievements switch (a
// log line, then the screen when signed in, else a HUD notice), and the
// store-review request (a log line until the platform's store stand-in).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
// The sign-in state changed (signed in or not).
VO_MANAGED_DELEGATE(SignInChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));

VO_MANAGED_CLASS(AchievementReporter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, bool, signedIn),
    FIELD(Public | NonSerialized, SignInChanged_o*, signInChanged),
    // Whether the local player is signed in (false without the service; the
    // service is not made for the question).
    STATIC_METHOD(Public, bool, IsAuthenticated, ()),
    // The platform's sign-in answer: stored, then the event.
    METHOD(Public, void, SetSignedIn, (bool value)),
    METHOD(Public, void, ShowAchievements, ()),
    METHOD(Public, void, ShowLeaderboards, ()),
    // Asks the platform to show its store-review prompt.
    METHOD(Public, void, RequestStoreReview, ()),
    // The platform's achievement banner, when the configuration enables
    // achievements: one game log line until the game centre's stand-in.
    METHOD(Public, void, ShowBanner, ()),
    // Progress (percent) of an achievement: logged as reported while a HUD
    // exists, the configuration's achievements switch is set and the local
    // player is signed in; nothing otherwise. The game's achievement ids
    // are the entries of AchievementId.
    METHOD(Public, void, ReportProgress, (vo::Vo2ZozString * id, float percent)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, AchievementId, (int32_t entry)),
    METHOD(Private, void, ShowScreen, (vo::Vo2ZozString * what)));
} // namespace SpaceShooter
