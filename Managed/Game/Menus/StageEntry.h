// SpaceShooter.StageEntry: one stage of the start-up prefab's list: its kind
// code (0 always open, 48 open with saved entries, 42 open from a progress
// level) and its threshold.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(StageEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, kind),
    FIELD(Public, int32_t, threshold),
    CTOR(Public, ()));
using StageEntryArray = vo::Array<StageEntry_o*>;
} // namespace SpaceShooter
