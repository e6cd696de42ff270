// SpaceShooter.SocialLeaderboardSource: the friends' scores (kind 1), read
// from the director's social service on every call. A refresh does
// nothing while the service is busy or the player is logged out; within 5 s
// of unscaled time after the last load it calls back at once with what is
// loaded, else it loads and calls back once the load is done. The first
// refresh always loads. Icons: the entry's profile picture as a sprite.
#pragma once

#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/ILeaderboardSource.h"
#include "Managed/Game/Services/Social/ScoreEntry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SocialLeaderboardSource, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ILeaderboardSource_o),
    FIELD(Private, float, lastRefreshTime, -5.0f),
    // The callbacks of the refreshes waiting for the load.
    FIELD(Private | NonSerialized, LeaderboardLoaded_o*, pendingLoaded),
    METHOD(Public | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | SpecialName, bool, get_IsReady, ()),
    METHOD(Public, void, Refresh, (LeaderboardLoaded_o * loaded)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public | SpecialName, int32_t, get_PlayerIndex, ()),
    METHOD(Public, LeaderboardEntry_o*, GetEntry, (int32_t index)),
    METHOD(Public, void, LoadIcons, (int32_t index, IconsLoaded_o* loaded)),
    METHOD(Private, void, OnScoresLoaded, ()),
    // The director's social service, or null.
    CPP(static vo::Vo2ZozObject* Service(); ScoreEntry_o* EntryAt(vo::Vo2ZozObject* service, int32_t index);));

// One icon request: the entry's index and the callback, until the picture
// arrives.
VO_MANAGED_CLASS(SocialIconRequest, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, index),
    FIELD(Public, IconsLoaded_o*, loaded),
    METHOD(Public, void, OnPicture, (vo::Vo2ZozString * userId, DorodEngine::Texture2D_o* texture)));
} // namespace SpaceShooter
