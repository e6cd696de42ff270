/*
 * Turns one fire call into a SpawnShot from the emitter's own transform, answering false when no
 * shot comes back.
 */
#include "Managed/Game/Weapons/ShotEmitter.h"

#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Weapons/WeaponComponent.h"

namespace SpaceShooter
{
bool ShotEmitter_o::Fire(DorodEngine::GameObject_o* owner)
{
    DorodEngine::Transform_o* t = get_transform();
    return SpawnShot(shotPrefab, owner, t->position(), t->eulerAngles().z, shotSpeed) != nullptr;
}
} // namespace SpaceShooter
