// SpaceShooter.SaveFile: one save file with its store, the result of its
// last load (state: 0 not loaded yet, 1 loaded, 2 no file or an empty one,
// 3 reading failed) and the save root it holds. Loads and saves at once on
// the calling thread.
//
// A file that could not be read (state 3, or text that did not read as a
// save) is not overwritten by the next save: it is first renamed beside
// itself to "<name>.unreadable", logged, so the player's data can still be
// recovered.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/JsonStore.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SaveFile, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, JsonStore_o*, store),
    FIELD(Public, int32_t, state),
    FIELD(Public, SaveRoot_o*, data),
    // The path read last held a file that could not be read.
    FIELD(Private, bool, unreadable),
    // With the configuration's altSaveStore switch the store has the second
    // file name.
    CTOR(Public, ()),
    METHOD(Public, bool, Load, ()),
    METHOD(Public, void, Save, ()),
    STATIC_METHOD(Public, bool, FileExists, (vo::Vo2ZozString* path)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, ReadAllText, (vo::Vo2ZozString* path)),
    STATIC_METHOD(Public, void, WriteAllText, (vo::Vo2ZozString* path, vo::Vo2ZozString* text)));
} // namespace SpaceShooter
