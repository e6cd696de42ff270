// SpaceShooter.LegacySaveEntry: one record of the older save format: its
// type name and its own JSON.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(LegacySaveEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, typeName),
    FIELD(Public, vo::Vo2ZozString*, json));
} // namespace SpaceShooter
