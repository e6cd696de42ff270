// SpaceShooter.LocalLeaderboardSource: the player's own results (kind 0)
// from the save data's score history, through the game-data service: the
// latest-dated result is the player's entry; a result's name is its date in
// local time; its icons are its two ships' sprites.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/ILeaderboardSource.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LocalLeaderboardSource, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ILeaderboardSource_o),
    METHOD(Public | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | SpecialName, bool, get_IsReady, ()),
    METHOD(Public, void, Refresh, (LeaderboardLoaded_o * loaded)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public | SpecialName, int32_t, get_PlayerIndex, ()),
    METHOD(Public, LeaderboardEntry_o*, GetEntry, (int32_t index)),
    METHOD(Public, void, LoadIcons, (int32_t index, IconsLoaded_o* loaded)));
} // namespace SpaceShooter
