#include "Managed/Game/Levels/WaveSequence.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
void WaveSequence_o::Prepare()
{
    if (prepared)
        return;
    prepared = true;
    members = WaveMemberList::New();
    counted = WaveEntityList::New();
    if (entries == nullptr)
        return;
    for (uintptr_t i = 0; i < entries->maxLength; ++i)
    {
        DorodEngine::GameObject_o* prefab = entries->At(i);
        if (!DorodEngine::Object_o::op_Implicit(prefab))
            continue;
        auto* copy = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(prefab, get_transform(), false));
        if (!DorodEngine::Object_o::op_Implicit(copy))
            continue;
        copy->SetActive(false);
        members->Add(copy);
        GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(copy);
        if (DorodEngine::Object_o::op_Implicit(entity))
            counted->Add(entity);
    }
}

void WaveSequence_o::CollectSoundBanks(WaveBankList* list)
{
    if (soundBanks == nullptr)
        return;
    for (uintptr_t i = 0; i < soundBanks->maxLength; ++i)
        vo::NullCheck(list)->Add(soundBanks->At(i));
}

int32_t WaveSequence_o::get_CountedEnemies()
{
    return counted == nullptr ? 0 : counted->Count();
}

int32_t WaveSequence_o::get_RemainingEnemies()
{
    int32_t remaining = 0;
    for (int32_t i = 0; counted != nullptr && i < counted->Count(); ++i)
    {
        GameEntity_o* entity = counted->At(i);
        if (DorodEngine::Object_o::op_Implicit(entity) && entity->get_IsAlive() &&
            entity->get_gameObject()->get_activeInHierarchy())
            ++remaining;
    }
    return remaining;
}

void WaveSequence_o::OnEnable()
{
    if (!prepared || running || done)
        return;
    running = true;
    for (int32_t i = 0; i < members->Count(); ++i)
    {
        DorodEngine::GameObject_o* member = members->At(i);
        if (!DorodEngine::Object_o::op_Implicit(member))
            continue;
        member->SetActive(true);
        GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(member);
        // Through the virtual slot: an entity subclass's own spawn runs.
        if (DorodEngine::Object_o::op_Implicit(entity))
            entity->CallSpawn();
    }
}

void WaveSequence_o::Update()
{
    if (!running || done || get_RemainingEnemies() > 0)
        return;
    done = true;
    running = false;
    if (finished != nullptr)
        finished->Invoke(this);
}
} // namespace SpaceShooter
