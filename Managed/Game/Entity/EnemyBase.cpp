/*
 * Keeps an enemy's place in the director's list in step with its life: the spawn message leads
 * through CallSpawn to Spawn, which adds it, and OnDisable removes it.
 */
#include "Managed/Game/Entity/EnemyBase.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
EnemyList_o* ListOfEnemy(EnemyBase_o* enemy)
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return nullptr;
    // An enemy without settings is counted.
    if (enemy->entityData != nullptr && enemy->entityData->uncounted)
        return nullptr;
    return Singleton<GameDirector_o>::get_Instance()->get_EnemyList();
}
} // namespace

void EnemyBase_o::Start()
{
    // Only a root object broadcasts; a child is reached by its parent's broadcast and would
    // otherwise get the message twice.
    if (!DorodEngine::Object_o::op_Implicit(get_transform()->get_parent()))
        BroadcastMessage(vo::StringNew("OnSpawned"), 1);
}

void EnemyBase_o::OnSpawned()
{
    CallSpawn();
}

void EnemyBase_o::Spawn()
{
    if (EnemyList_o* list = ListOfEnemy(this))
        list->Add(this);
    GameEntity_o::Spawn();
}

void EnemyBase_o::OnDisable()
{
    LeaveList();
}

void EnemyBase_o::LeaveList()
{
    if (EnemyList_o* list = ListOfEnemy(this))
        list->Remove(this);
}
} // namespace SpaceShooter
