/*
 * Moves a bullet in a straight line by frame time and passes its damage to entities its trigger
 * touches. Nothing here releases the bullet, neither after a hit nor with distance.
 */
#include "Managed/Game/Weapons/BossBullet.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/GameEntity.h"

namespace SpaceShooter
{
void BossBullet_o::Update()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const DorodEngine::Vector3_v p = cachedTransform->position();
    cachedTransform->set_position(
        DorodEngine::Vector3_v{p.x + velocity.x * dt, p.y + velocity.y * dt, p.z + velocity.z * dt});
}

void BossBullet_o::OnTriggerEnter2D(DorodEngine::Collider2D_o* other)
{
    if (!DorodEngine::Object_o::op_Implicit(other))
        return;
    // Searching the parents lets a collider on a child part count as a hit on the whole entity.
    GameEntity_o* entity = DorodEngine::Component_GetComponentInParentOf<GameEntity_o>(other);
    if (!DorodEngine::Object_o::op_Implicit(entity))
        return;
    // Without an owner, every entity can be hit.
    if (DorodEngine::Object_o::op_Implicit(owner) && entity->get_gameObject() == owner)
        return;
    entity->Damage(damage, get_gameObject());
}
} // namespace SpaceShooter
