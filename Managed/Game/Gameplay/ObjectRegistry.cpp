/*
 * Keeps the first list free of duplicates, so a single Remove takes an object out completely.
 */
#include "Managed/Game/Gameplay/ObjectRegistry.h"

namespace SpaceShooter
{
void ObjectRegistry_o::Register(DorodEngine::Object_o* item)
{
    if (item != nullptr && !first->Contains(item))
        first->Add(item);
}

void ObjectRegistry_o::Unregister(DorodEngine::Object_o* item)
{
    if (item != nullptr)
        first->Remove(item);
}
} // namespace SpaceShooter
