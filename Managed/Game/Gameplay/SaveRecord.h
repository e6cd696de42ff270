// SpaceShooter.SaveRecord: the common base of the save records of the older
// save format, each a class of its own filed under its kind number.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SaveRecord, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSerializable,
    // The kind number of the record's class.
    ABSTRACT(Public | SpecialName, int32_t, get_Kind, ()),
    // Brings a record written by an older build (its version and format
    // texts) up to date.
    ABSTRACT(Public, void, Upgrade, (vo::Vo2ZozString*, vo::Vo2ZozString*)));
} // namespace SpaceShooter
