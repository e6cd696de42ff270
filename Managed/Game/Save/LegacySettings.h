// SpaceShooter.LegacySettings: the player settings of the older save format
// (record kind 1): the settings record's four fields with its defaults.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRecord.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LegacySettings, SaveRecord_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, firstVolume, 100),
    FIELD(Public, int32_t, secondVolume, 100),
    FIELD(Public, bool, audioFlag),
    FIELD(Public, vo::Vo2ZozString*, language, VO_LITERAL("English")),
    METHOD(Public | Virtual | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | Virtual, void, Upgrade, (vo::Vo2ZozString * version, vo::Vo2ZozString* format)));
} // namespace SpaceShooter
