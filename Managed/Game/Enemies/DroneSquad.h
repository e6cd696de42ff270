// SpaceShooter.DroneSquad: the drones a mothership launched. A member is
// alive while it exists and its entity has hit points above 0; walks and
// kills go from the last member to the first.
//
// - Add (unless present), Remove (when present), Clear.
// - CountAlive: the alive members.
// - ForEachAlive(action): the action for each alive member; nothing for a
//   null action.
// - KillAll: every alive member's entity killed, then the list cleared
//   (destroyed members are skipped).
#pragma once

#include "Managed/Game/Enemies/DroneCallback.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using EscortDroneList = vo::List<EscortDrone_o*>;

VO_MANAGED_CLASS(DroneSquad, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, EscortDroneList*, members, EscortDroneList::New()),
    METHOD(Public, void, Add, (EscortDrone_o * drone)),
    METHOD(Public, void, Remove, (EscortDrone_o * drone)),
    METHOD(Public, void, Clear, ()),
    METHOD(Public, int32_t, CountAlive, ()),
    METHOD(Public, void, ForEachAlive, (DroneCallback_o * action)),
    METHOD(Public, void, KillAll, ()),
    STATIC_METHOD(Public, bool, IsAlive, (EscortDrone_o * drone)));
} // namespace SpaceShooter
