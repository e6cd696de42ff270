#include "Managed/Game/Entity/ShotRegistry.h"

#include <vector>

namespace SpaceShooter
{
namespace
{
// Membership by identity: two distinct engine objects never compare equal,
// so this is the lists' equality without the engine's liveness test on
// every element (hundreds of relays come and go a frame).
template <class L, class T> int32_t RegistryIndexOf(L* list, T item)
{
    const int32_t n = list->Count();
    for (int32_t i = 0; i < n; ++i)
        if (list->At(i) == item)
            return i;
    return -1;
}

template <class L, class T> void AddOnce(L* list, T item)
{
    if (item != nullptr && RegistryIndexOf(list, item) < 0)
        list->Add(item);
}

template <class L, class T> void RemoveOnce(L* list, T item)
{
    const int32_t i = item != nullptr ? RegistryIndexOf(list, item) : -1;
    if (i >= 0)
        list->RemoveAt(i);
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
        if (RegistryIndexOf(updated, entity) >= 0 && DorodEngine::Object_o::op_Implicit(entity))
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
    RemoveOnce(shots, shot);
}

void ShotRegistry_o::RegisterRelay(CollisionRelay_o* relay)
{
    MakeLists();
    AddOnce(relays, relay);
}

void ShotRegistry_o::UnregisterRelay(CollisionRelay_o* relay)
{
    MakeLists();
    RemoveOnce(relays, relay);
}

void ShotRegistry_o::RegisterPooled(DorodEngine::Object_o* member)
{
    MakeLists();
    AddOnce(pooled, member);
}

void ShotRegistry_o::UnregisterPooled(DorodEngine::Object_o* member)
{
    MakeLists();
    RemoveOnce(pooled, member);
}

void ShotRegistry_o::RegisterUpdate(GameEntity_o* entity)
{
    MakeLists();
    AddOnce(updated, entity);
}

void ShotRegistry_o::UnregisterUpdate(GameEntity_o* entity)
{
    MakeLists();
    RemoveOnce(updated, entity);
}
} // namespace SpaceShooter
