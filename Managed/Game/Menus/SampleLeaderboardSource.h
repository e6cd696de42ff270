// SpaceShooter.SampleLeaderboardSource: the generated list (kind 2): 142
// records made once from the engine's random numbers (scores 100 to
// 229999, ship pairs at random), best score first and the lower id first
// among equals; the player stands at rank 125. Names are the ids in a
// fixed format; the icons are the records' ship sprites.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/ILeaderboardSource.h"
#include "Managed/Game/Save/ScoreRecord.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using SampleRecordList = vo::List<ScoreRecord_o*>;

VO_MANAGED_CLASS(SampleLeaderboardSource, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ILeaderboardSource_o),
    FIELD(Private, SampleRecordList*, records, SampleRecordList::New()),
    FIELD(Private, int32_t, sampleCount, 142),
    FIELD(Private, int32_t, sampleRank, 125),
    CTOR(Public, ()),
    METHOD(Public | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | SpecialName, bool, get_IsReady, ()),
    METHOD(Public, void, Refresh, (LeaderboardLoaded_o * loaded)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public | SpecialName, int32_t, get_PlayerIndex, ()),
    METHOD(Public, LeaderboardEntry_o*, GetEntry, (int32_t index)),
    METHOD(Public, void, LoadIcons, (int32_t index, IconsLoaded_o* loaded)),
    // The ship sprites of two ship ids (none for an id below 0), as the
    // local list gives them too.
    CPP(static void LoadShipIcons(int32_t index, int32_t firstShip, int32_t secondShip, IconsLoaded_o* loaded);));
} // namespace SpaceShooter
