// SpaceShooter.LegacySaveContainer: the older save format's payload, a list
// of separately serialised records. Only read: nothing writes the format.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Save/LegacySaveEntry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using LegacySaveEntries = vo::List<LegacySaveEntry_o*>;

VO_MANAGED_CLASS(LegacySaveContainer, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, LegacySaveEntries*, entries, LegacySaveEntries::New()),
    METHOD(Public, void, Add, (vo::Vo2ZozString * typeName, vo::Vo2ZozString* json)));
} // namespace SpaceShooter
