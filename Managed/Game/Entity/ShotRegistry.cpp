#include "Managed/Game/Entity/ShotRegistry.h"

#include <vector>

namespace SpaceShooter
{
namespace
{
template <class L, class T> void AddOnce(L* list, T item)
{
    if (item != nullptr && !list->Contains(item))
        list->Add(item);
}
} // namespace

void ShotRegistry_o::MakeLists()
{
    if (shots != nullptr)
        return;
    shots = RegistryList::New();
    relays = RelayList::New();
    pooled = RegistryList::New();
    updated = EntityList::New();
}

void ShotRegistry_o::Awake()
{
    MakeLists();
}

void ShotRegistry_o::Update()
{
    MakeLists();
    // The members as the pass begins; one a tick took out is skipped.
    std::vector<GameEntity_o*> pass(updated->Count());
    for (int32_t i = 0; i < updated->Count(); ++i)
        pass[static_cast<size_t>(i)] = updated->At(i);
    for (GameEntity_o* entity : pass)
        if (updated->Contains(entity) && DorodEngine::Object_o::op_Implicit(entity))
            entity->Tick();
}

void ShotRegistry_o::Register(DorodEngine::Object_o* shot)
{
    MakeLists();
    AddOnce(shots, shot);
}

void ShotRegistry_o::Unregister(DorodEngine::Object_o* shot)
{
    MakeLists();
    shots->Remove(shot);
}

void ShotRegistry_o::RegisterRelay(CollisionRelay_o* relay)
{
    MakeLists();
    AddOnce(relays, relay);
}

void ShotRegistry_o::UnregisterRelay(CollisionRelay_o* relay)
{
    MakeLists();
    relays->Remove(relay);
}

void ShotRegistry_o::RegisterPooled(DorodEngine::Object_o* member)
{
    MakeLists();
    AddOnce(pooled, member);
}

void ShotRegistry_o::UnregisterPooled(DorodEngine::Object_o* member)
{
    MakeLists();
    pooled->Remove(member);
}

void ShotRegistry_o::RegisterUpdate(GameEntity_o* entity)
{
    MakeLists();
    AddOnce(updated, entity);
}

void ShotRegistry_o::UnregisterUpdate(GameEntity_o* entity)
{
    MakeLists();
    updated->Remove(entity);
}
} // namespace SpaceShooter
