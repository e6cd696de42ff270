/*
 * Draws against chance, takes the item from the object pool and places it, handing back null
 * whenever a step yields nothing.
 */
#include "Managed/Game/Enemies/ItemDropper.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
DorodEngine::GameObject_o* ItemDropper_o::Drop(DorodEngine::Vector3_v position)
{
    if (!DorodEngine::Object_o::op_Implicit(itemPrefab))
        return nullptr;
    // At 1 or above no number is drawn; at 0 even a draw of 0 fails the strict comparison, so
    // nothing drops.
    if (chance < 1.0f && !(DorodEngine::Random_o::get_value() < chance))
        return nullptr;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (!DorodEngine::Object_o::op_Implicit(pool))
        return nullptr;
    DorodEngine::GameObject_o* item = pool->Spawn(itemPrefab);
    if (DorodEngine::Object_o::op_Implicit(item))
        item->get_transform()->set_position(position);
    return item;
}
} // namespace SpaceShooter
