// SpaceShooter.GameUtil: the game's small helpers. A least form: the bounds
// clamp, its two bounds in either order (ordered with Swap<T>); the date
// parse with a default; the error notice; the save files' two paths.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameUtil, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_METHOD(Public, int32_t, ClampBetween, (int32_t value, int32_t a, int32_t b)),
    STATIC_METHOD(Public, float, ClampBetween, (float value, float a, float b)),
    // The class library's parse of text as a date, in ticks; defaultTicks
    // when it does not parse (null does not).
    STATIC_METHOD(Public, int64_t, ParseOrDefault, (vo::Vo2ZozString* text, int64_t defaultTicks)),
    // With a HUD, a notice of kind 1 carrying the three texts; without one
    // nothing.
    STATIC_METHOD(Public, void, ShowErrorNotice,
                  (vo::Vo2ZozString* message, vo::Vo2ZozString* stackTrace, vo::Vo2ZozString* context)),
    // fileName in the persistent data folder; the empty text when that
    // folder is unknown.
    STATIC_METHOD(Public, vo::Vo2ZozString*, PersistentPath, (vo::Vo2ZozString* fileName)),
    // Where older builds kept fileName: the data path without its last five
    // characters, cut back to its last '/', then "Documents/" and the name
    // (the empty text for a data path too short to cut).
    STATIC_METHOD(Public, vo::Vo2ZozString*, LegacyDocumentsPath, (vo::Vo2ZozString* fileName)));
} // namespace SpaceShooter
