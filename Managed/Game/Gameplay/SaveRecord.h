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
    // Run on a record made because the old file lacked it; the base does
    // nothing.
    METHOD(Public | Virtual, void, InitDefaults, ()),
    // Brings a record written by an older build (its version and format
    // texts) up to date.
    ABSTRACT(Public, void, Upgrade, (vo::Vo2ZozString*, vo::Vo2ZozString*)),
    // Fills the record in place from its JSON (the JSON utility's overwrite).
    METHOD(Public, void, FromJson, (vo::Vo2ZozString * json)),
    // The record's JSON, pretty-printed unless compact.
    METHOD(Public, vo::Vo2ZozString*, ToJson, (bool compact)));
} // namespace SpaceShooter
