/*
 * Holds the enemies in a plain list and applies game-wide kills or damage by walking it backwards,
 * testing each member for being in play just before acting on it.
 */
#include "Managed/Game/Entity/EnemyList.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
namespace
{
bool EnemyInPlay(GameEntity_o* entity)
{
    // The conversion comes first, so hit points are not read through a null member.
    return DorodEngine::Object_o::op_Implicit(entity) && entity->hitPoints >= 1;
}
} // namespace

void EnemyList_o::Constructor()
{
}

void EnemyList_o::Add(GameEntity_o* entity)
{
    if (!enemies->Contains(entity))
        enemies->Add(entity);
}

void EnemyList_o::Remove(GameEntity_o* entity)
{
    enemies->Remove(entity);
}

void EnemyList_o::Clear()
{
    enemies->Clear();
}

int32_t EnemyList_o::get_Count()
{
    // Dead and destroyed members are included here; CountAlive leaves them out.
    return enemies->Count();
}

int32_t EnemyList_o::CountAlive()
{
    int32_t n = 0;
    for (int32_t i = 0; i < enemies->Count(); ++i)
        if (EnemyInPlay(enemies->At(i)))
            ++n;
    return n;
}

void EnemyList_o::KillAll()
{
    for (int32_t i = enemies->Count() - 1; i >= 0; --i)
    {
        // A kill may take several members off the list.
        if (i >= enemies->Count())
            continue;
        GameEntity_o* entity = enemies->At(i);
        if (EnemyInPlay(entity))
            entity->Kill();
    }
    // Drops the members that were skipped or did not remove themselves on dying.
    enemies->Clear();
}

void EnemyList_o::DamageAll()
{
    for (int32_t i = enemies->Count() - 1; i >= 0; --i)
    {
        // The count is read afresh each step, as the damage below can shorten the list.
        if (i >= enemies->Count())
            continue;
        GameEntity_o* entity = enemies->At(i);
        if (EnemyInPlay(entity))
            entity->ApplyDamage(entity->get_gameObject(), entity->hitPoints);
    }
}
} // namespace SpaceShooter
