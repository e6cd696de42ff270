// SpaceShooter.ILeaderboardSource: one list the leaderboard screen shows,
// its seven members in slot order: the kind (0 the save data's results, 1
// the friends' scores, 2 the sample list), readiness, a refresh that calls
// back with the source once it has data, the entry count, the player's own
// index (-1 for none), an entry (null outside the list) and an entry's two
// icons. A callback given as null is not called.
#pragma once

#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/LeaderboardEntry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
// LeaderboardLoaded: void (ILeaderboardSource source).
VO_MANAGED_DELEGATE(LeaderboardLoaded, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(vo::Vo2ZozObject*));
// IconsLoaded: void (int index, Sprite first, Sprite second).
VO_MANAGED_DELEGATE(IconsLoaded, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    void(int32_t, DorodEngine::Sprite_o*, DorodEngine::Sprite_o*));

VO_MANAGED_INTERFACE(ILeaderboardSource, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | SpecialName, bool, get_IsReady, ()),
    METHOD(Public, void, Refresh, (LeaderboardLoaded_o * loaded)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public | SpecialName, int32_t, get_PlayerIndex, ()),
    METHOD(Public, LeaderboardEntry_o*, GetEntry, (int32_t index)),
    METHOD(Public, void, LoadIcons, (int32_t index, IconsLoaded_o* loaded)));

// Calls through the interface (the source may not be null).
int32_t ILeaderboardSource_get_Kind(vo::Vo2ZozObject* source);
bool ILeaderboardSource_get_IsReady(vo::Vo2ZozObject* source);
void ILeaderboardSource_Refresh(vo::Vo2ZozObject* source, LeaderboardLoaded_o* loaded);
int32_t ILeaderboardSource_get_Count(vo::Vo2ZozObject* source);
int32_t ILeaderboardSource_get_PlayerIndex(vo::Vo2ZozObject* source);
LeaderboardEntry_o* ILeaderboardSource_GetEntry(vo::Vo2ZozObject* source, int32_t index);
void ILeaderboardSource_LoadIcons(vo::Vo2ZozObject* source, int32_t index, IconsLoaded_o* loaded);
} // namespace SpaceShooter
