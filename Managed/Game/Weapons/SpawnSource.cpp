/*
 * Picks the owner by the engine's own object test, not a plain null check.
 */
#include "Managed/Game/Weapons/SpawnSource.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
DorodEngine::GameObject_o* SpawnSource_o::GetOwnerObject()
{
    return DorodEngine::Object_o::op_Implicit(ownerObject) ? ownerObject : get_gameObject();
}
} // namespace SpaceShooter
