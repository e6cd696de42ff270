// SpaceShooter.SocialJob: one queued game-centre job: Run keeps the callback
// and executes the job, which ends with Finish exactly once.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameCenter/GameCenterCallback.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SocialJob, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Public, GameCenterCallback_o*, callback),
    ABSTRACT(Public, void, Execute, ()),
    METHOD(Public, void, Run, (GameCenterCallback_o * done)),
    // The callback with ok, when there is one.
    METHOD(Public, void, Finish, (bool ok)),
    METHOD(Public, void, Succeed, ()));

// The sign-in of the local player: at once when already authenticated.
VO_MANAGED_CLASS(SignInJob, SocialJob_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Execute, ()),
    METHOD(Public, void, OnAuthenticated, (bool ok)));

// An achievement's progress (percent) for the user it was queued for.
VO_MANAGED_CLASS(ReportProgressJob, SocialJob_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, userId),
    FIELD(Public, vo::Vo2ZozString*, achievementId),
    FIELD(Public, double, progress),
    CTOR(Public, (vo::Vo2ZozString * user, vo::Vo2ZozString* achievement, double percent)),
    METHOD(Public | Virtual, void, Execute, ()),
    METHOD(Public, void, OnReported, (bool success)));

// A leaderboard score for the user it was queued for.
VO_MANAGED_CLASS(ReportScoreJob, SocialJob_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, userId),
    FIELD(Public, vo::Vo2ZozString*, boardId),
    FIELD(Public, int64_t, score),
    CTOR(Public, (vo::Vo2ZozString * user, vo::Vo2ZozString* board, int64_t value)),
    METHOD(Public | Virtual, void, Execute, ()),
    METHOD(Public, void, OnReported, (bool success)));
} // namespace SpaceShooter
