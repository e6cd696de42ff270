// SpaceShooter.JsonStore: where one save file lives (its file name and
// whether its payload is enciphered) and the two paths derived from it.
// Other stores only change the two fields.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(JsonStore, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, fileName, VO_LITERAL("savedata.json")),
    FIELD(Public, bool, encrypted, true),
    // The file name in the persistent data folder.
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_Path, ()),
    // Where older builds kept the file.
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_LegacyPath, ()));
// The store under a second file name (the configuration's alternative-store
// switch), enciphered like the first.
VO_MANAGED_CLASS(AltJsonStore, JsonStore_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    CTOR(Public, ()));
} // namespace SpaceShooter
