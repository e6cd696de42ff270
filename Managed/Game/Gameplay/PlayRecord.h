// SpaceShooter.PlayRecord: the save root's play statistics record. A least
// form: the synchronisation counter and the local date and time of the last
// synchronisation (the default text form); its merge keeps its own values.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PlayRecord, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, syncCount),
    FIELD(Public, vo::Vo2ZozString*, lastSyncText, VO_LITERAL("")),
    METHOD(Public, void, CountSync, ()),
    METHOD(Public, void, StampSync, ()),
    METHOD(Public, void, Normalize, ()),
    METHOD(Public, void, Merge, (PlayRecord_o* other)));
} // namespace SpaceShooter
