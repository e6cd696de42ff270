/*
 * Keeps a list of drones without duplicates and counts, visits or kills the living ones. Dead or
 * destroyed drones may stay listed, so the walks test each member first.
 */
#include "Managed/Game/Enemies/DroneSquad.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Enemies/EscortDrone.h"

namespace SpaceShooter
{
bool DroneSquad_o::IsAlive(EscortDrone_o* drone)
{
    // The engine's own test comes first, because a destroyed drone can still be a non-null pointer
    // and must not be asked for its entity.
    if (!DorodEngine::Object_o::op_Implicit(drone))
        return false;
    return vo::NullCheck(drone->get_Entity())->hitPoints > 0;
}

void DroneSquad_o::Add(EscortDrone_o* drone)
{
    if (!members->Contains(drone))
        members->Add(drone);
}

void DroneSquad_o::Remove(EscortDrone_o* drone)
{
    members->Remove(drone);
}

void DroneSquad_o::Clear()
{
    members->Clear();
}

int32_t DroneSquad_o::CountAlive()
{
    int32_t alive = 0;
    for (int32_t i = 0; i < members->Count(); ++i)
        if (IsAlive(members->At(i)))
            ++alive;
    return alive;
}

void DroneSquad_o::ForEachAlive(DroneCallback_o* action)
{
    if (action == nullptr)
        return;
    // Walking down means that removing the current drone shifts only members already visited.
    for (int32_t i = members->Count() - 1; i >= 0; --i)
    {
        // An action may remove members: the walk goes on below them.
        if (i >= members->Count())
            continue;
        EscortDrone_o* drone = members->At(i);
        if (IsAlive(drone))
            action->Invoke(drone);
    }
}

void DroneSquad_o::KillAll()
{
    // The same downward walk, in case a kill shortens the list.
    for (int32_t i = members->Count() - 1; i >= 0; --i)
    {
        if (i >= members->Count())
            continue;
        EscortDrone_o* drone = members->At(i);
        if (IsAlive(drone))
            drone->get_Entity()->Kill();
    }
    // This also drops members that were already dead and so were passed over above.
    members->Clear();
}
} // namespace SpaceShooter
