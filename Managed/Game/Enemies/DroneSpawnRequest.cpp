/*
 * Places a newly spawned drone at its spawn point and hands it the launch data, if it has a drone
 * component.
 */
#include "Managed/Game/Enemies/DroneSpawnRequest.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Enemies/EscortDrone.h"

namespace SpaceShooter
{
void DroneSpawnRequest_o::Apply(DorodEngine::GameObject_o* spawned)
{
    DorodEngine::Transform_o* t = vo::NullCheck(spawned)->get_transform();
    DorodEngine::Transform_o* at = vo::NullCheck(spawnPoint);
    // The parent is set first, so the world position and angles written afterwards are not altered
    // by the change of parent.
    t->set_parent(at->get_parent());
    t->set_position(at->position());
    DorodEngine::Vector3_v angles = at->eulerAngles();
    angles.z += angleOffset;
    t->set_eulerAngles(angles);
    EscortDrone_o* drone = DorodEngine::GameObject_GetComponentOf<EscortDrone_o>(spawned);
    if (drone == nullptr)
        return;
    drone->owner = owner;
    drone->onReady = onReady;
    drone->target = target;
}
} // namespace SpaceShooter
