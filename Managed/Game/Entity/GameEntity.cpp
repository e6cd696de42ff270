#include "Managed/Game/Entity/GameEntity.h"

#include "Managed/DorodEngine/Behaviour.h"

namespace SpaceShooter
{
bool GameEntity_o::get_IsAlive()
{
    return !dead;
}

void GameEntity_o::Damage(int32_t amount, DorodEngine::GameObject_o* source)
{
    if (amount <= 0 || hitPoints <= 0)
        return;
    int32_t damage = amount < hitPoints ? amount : hitPoints;
    if (DorodEngine::Object_o::op_Inequality(protection, nullptr) && !protection->get_enabled() &&
        damage >= hitPoints)
        damage = hitPoints - 1;
    hitPoints -= damage;
    lastSource = source;
    if (hitPoints <= 0)
        dead = true;
}
} // namespace SpaceShooter
