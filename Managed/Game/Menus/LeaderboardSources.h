// SpaceShooter.LeaderboardSources: the director's holder of the three
// leaderboard lists, each made on its first request and the same object
// afterwards: Get(0) the local results, Get(1) the friends' scores, Get(2)
// the sample list, any other kind none. ReportScore posts a finished game's
// score through the director's social service while its player is logged
// in.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/LocalLeaderboardSource.h"
#include "Managed/Game/Menus/SampleLeaderboardSource.h"
#include "Managed/Game/Menus/SocialLeaderboardSource.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LeaderboardSources, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, LocalLeaderboardSource_o*, localSource),
    FIELD(Private, SocialLeaderboardSource_o*, socialSource),
    FIELD(Private, SampleLeaderboardSource_o*, sampleSource),
    CTOR(Public, ()),
    METHOD(Public, vo::Vo2ZozObject*, Get, (int32_t kind)),
    STATIC_METHOD(Public, void, ReportScore, (int32_t score)));
} // namespace SpaceShooter
