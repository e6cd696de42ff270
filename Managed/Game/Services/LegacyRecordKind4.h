// SpaceShooter.LegacyRecordKind4: a save record of the older format with no
// fields of its own, filed under kind 4; upgrading it does nothing.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRecord.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(LegacyRecordKind4, SaveRecord_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassSerializable,
    METHOD(Public | Virtual | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | Virtual, void, Upgrade, (vo::Vo2ZozString* version, vo::Vo2ZozString* format)));
} // namespace SpaceShooter
