// SpaceShooter.ShipStateIds: the ids of a ship's six states.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
// Ids that the states give themselves in their constructors and the state machine reports as
// current. The numbers overlap with ShipEventIds: 8 is suspended here, but the downed event there.
VO_MANAGED_CLASS(ShipStateIds, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Public, int32_t, s_Play, 2),
    STATIC_FIELD(Public, int32_t, s_Dead, 3),
    STATIC_FIELD(Public, int32_t, s_Enter, 4),
    STATIC_FIELD(Public, int32_t, s_Wait, 6),
    STATIC_FIELD(Public, int32_t, s_Downed, 7),
    STATIC_FIELD(Public, int32_t, s_Suspended, 8));
} // namespace SpaceShooter
