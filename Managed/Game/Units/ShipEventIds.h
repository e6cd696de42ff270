// SpaceShooter.ShipEventIds: the events that move a ship between states.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
// Numbers the events that the states hand to PerformTransition. They are separate from the state
// ids: event 5 leads to state 4 and event 8 to state 7.
VO_MANAGED_CLASS(ShipEventIds, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Public, int32_t, s_ToPlay, 1),
    STATIC_FIELD(Public, int32_t, s_ToDead, 3),
    STATIC_FIELD(Public, int32_t, s_ToEnter, 5),
    STATIC_FIELD(Public, int32_t, s_ToDowned, 8),
    STATIC_FIELD(Public, int32_t, s_ToSuspended, 9));
} // namespace SpaceShooter
