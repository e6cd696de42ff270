// SpaceShooter.AchievementBanner: the game-centre job queue: jobs run one at
// a time in queue order, each after the previous one's answer; the sign-in
// shares the busy flag, so no job starts during it and a sign-in asked for
// during a job is dropped with a log line.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameCenter/SocialJob.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using SocialJobs = vo::List<SocialJob_o*>;

VO_MANAGED_CLASS(AchievementBanner, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, busy),
    FIELD(Public, SocialJobs*, queue, SocialJobs::New()),
    FIELD(Public, SignInJob_o*, signIn, vo::New<SignInJob_o>()),
    METHOD(Public, void, SignInPlayer, ()),
    METHOD(Public, void, OnSignInDone, (bool ok)),
    // The platform's screen when signed in, else the HUD's localised notice
    // 32 (33 for the leaderboards).
    METHOD(Public, void, ShowAchievements, ()),
    METHOD(Public, void, ShowLeaderboards, ()),
    METHOD(Public, void, Enqueue, (SocialJob_o * job)),
    METHOD(Public, void, PushFront, (SocialJob_o * job)),
    METHOD(Public, SocialJob_o*, Dequeue, ()),
    METHOD(Public, void, ClearQueue, ()),
    METHOD(Public, void, ProcessNext, ()),
    METHOD(Public, void, OnJobDone, (bool ok)),
    METHOD(Private, bool, ShowScreen, (int32_t noticeId)));
} // namespace SpaceShooter
