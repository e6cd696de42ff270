#include "Managed/Game/Entity/GameEntity.h"

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Weapons/BossBullet.h"

namespace SpaceShooter
{
bool GameEntity_o::get_IsAlive()
{
    return !dead;
}

DorodEngine::Transform_o* GameEntity_o::get_CachedTransform()
{
    if (DorodEngine::Object_o::op_Equality(cachedTransform, nullptr))
        cachedTransform = get_transform();
    return cachedTransform;
}

float GameEntity_o::get_HitPointPercent()
{
    return static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints) * 100.0f;
}

void GameEntity_o::Damage(int32_t amount, DorodEngine::GameObject_o* source)
{
    if (invulnerable || dead || amount <= 0 || hitPoints <= 0)
        return;
    int32_t damage = amount < hitPoints ? amount : hitPoints;
    if (DorodEngine::Object_o::op_Inequality(protection, nullptr) && !protection->get_enabled() &&
        damage >= hitPoints)
        damage = hitPoints - 1;
    hitPoints -= damage;
    lastSource = source;
    if (hitPoints <= 0)
        Die(source);
    else if (damage > 0 && onDamaged != nullptr)
        onDamaged->Invoke(source);
}

void GameEntity_o::Kill()
{
    if (hitPoints < 1)
        return;
    hitPoints = 0;
    Die(get_gameObject());
}

void GameEntity_o::Die(DorodEngine::GameObject_o* killer)
{
    dead = true;
    if (onDied != nullptr)
        onDied->Invoke(killer);
    GameUnit_o* unit = UnitOfShooter(killer);
    if (unit != nullptr && onKilledByUnit != nullptr)
        onKilledByUnit->Invoke(unit);
}

void GameEntity_o::Spawn()
{
    hitPoints = maxHitPoints > 0 ? maxHitPoints : (entityData != nullptr ? entityData->hitPoints : 1);
    dead = false;
    lastSource = nullptr;
    if (entityData != nullptr && entityData->spawnSound != nullptr && vo::StringLength(entityData->spawnSound) > 0)
        if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
            audio->PlaySound(entityData->spawnSound);
    if (onSpawned != nullptr)
        onSpawned->Invoke();
}

void GameEntity_o::Leave()
{
    if (onLeft != nullptr)
        onLeft->Invoke(get_gameObject());
}

void GameEntity_o::OnSpawned()
{
    Spawn();
}

GameUnit_o* GameEntity_o::UnitOfShooter(DorodEngine::GameObject_o* shooter)
{
    if (!DorodEngine::Object_o::op_Implicit(shooter))
        return nullptr;
    GameUnit_o* unit = DorodEngine::GameObject_GetComponentInParentOf<GameUnit_o>(shooter);
    if (DorodEngine::Object_o::op_Implicit(unit))
        return unit;
    BossBullet_o* shot = DorodEngine::GameObject_GetComponentOf<BossBullet_o>(shooter);
    if (!DorodEngine::Object_o::op_Implicit(shot) || shot->owner == shooter)
        return nullptr;
    DorodEngine::GameObject_o* owner = shot->owner;
    if (!DorodEngine::Object_o::op_Implicit(owner))
        return nullptr;
    unit = DorodEngine::GameObject_GetComponentInParentOf<GameUnit_o>(owner);
    return DorodEngine::Object_o::op_Implicit(unit) ? unit : nullptr;
}
} // namespace SpaceShooter
