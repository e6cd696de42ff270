// SpaceShooter.LanguageSelector: the save root's settings record: the two
// volumes (percent), the audio flag and the language code ("en" until the
// player picks another; the UI root's table has one per code). Its after-load
// and merge steps do nothing (after a merge the base record's settings win).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LanguageSelector, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, firstVolume, 100),
    FIELD(Public, int32_t, secondVolume, 100),
    FIELD(Public, bool, audioFlag),
    FIELD(Public, vo::Vo2ZozString*, language, VO_LITERAL("en")),
    METHOD(Public, void, AfterLoad, ()),
    METHOD(Public, void, Merge, (LanguageSelector_o* other)));
} // namespace SpaceShooter
