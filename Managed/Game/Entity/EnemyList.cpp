#include "Managed/Game/Entity/EnemyList.h"

namespace SpaceShooter
{
void EnemyList_o::Constructor()
{
}

void EnemyList_o::DamageAll()
{
    for (int32_t i = entities->Count() - 1; i >= 0; --i)
    {
        // An entity's death may take others off the list.
        if (i >= entities->Count())
            continue;
        GameEntity_o* entity = entities->At(i);
        if (DorodEngine::Object_o::op_Equality(entity, nullptr) || !entity->get_IsAlive() || entity->hitPoints <= 0)
            continue;
        entity->Damage(entity->hitPoints, entity->get_gameObject());
    }
}

int32_t EnemyList_o::get_Count()
{
    return entities->Count();
}
} // namespace SpaceShooter
