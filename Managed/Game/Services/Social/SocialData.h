// SpaceShooter.SocialData: the social score requests' results: one entry per
// player (a score only raised, a position only lowered by later updates),
// list position to player, and the players' pictures (kept by Clear).
#pragma once

#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/ScoreEntry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using ScoreEntryTable = vo::Dictionary<vo::Vo2ZozString*, ScoreEntry_o*>;
using ScorePositionTable = vo::Dictionary<int32_t, vo::Vo2ZozString*>;
using PictureTable = vo::Dictionary<vo::Vo2ZozString*, DorodEngine::Texture2D_o*>;

VO_MANAGED_CLASS(SocialData, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ScoreEntryTable*, entries, ScoreEntryTable::New()),
    FIELD(Public, ScorePositionTable*, positions, ScorePositionTable::New()),
    FIELD(Public, PictureTable*, pictures, PictureTable::New()),
    METHOD(Public, void, AddOrUpdate, (vo::Vo2ZozString * identifier, vo::Vo2ZozString* name, int32_t score,
                                       int32_t position)),
    METHOD(Public, void, Clear, ()),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public, ScoreEntry_o*, TryGetEntry, (vo::Vo2ZozString * identifier)),
    METHOD(Public, ScoreEntry_o*, GetEntryAt, (int32_t position)),
    METHOD(Public, void, SetPicture, (vo::Vo2ZozString * identifier, DorodEngine::Texture2D_o* texture)),
    METHOD(Public, DorodEngine::Texture2D_o*, TryGetPicture, (vo::Vo2ZozString * identifier)));
} // namespace SpaceShooter
