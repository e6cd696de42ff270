/*
 * Runs one wave from its entry list. Build turns prefabs into inactive children, Begin starts the
 * clock, Advance lets members out by delay, and OnMemberClosed counts them back in until Update
 * can complete the wave. Slot i belongs to entry i, and a closing member finds its slot through
 * its index. requiredPending triggers FinishAll, releasedCount and requiredReleased govern a
 * barrier, and memberCount sets done, so Build has to come before Begin. Members may close inside
 * these calls, which nests OnMemberClosed.
 */
#include "Managed/Game/Levels/WaveSequence.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/Entity/FormationSpawner.h"
#include "Managed/Game/Entity/PrefabList.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>
#include <cstdio>

namespace SpaceShooter
{
namespace
{
// False for null and for an engine object already destroyed, which a plain pointer test would
// miss. The cast is unchecked, so pass engine objects only.
bool WaveAlive(vo::Vo2ZozObject* object)
{
    return DorodEngine::Object_o::op_Implicit(static_cast<DorodEngine::Object_o*>(object));
}
} // namespace

UiPopupClosed_o* WaveSequence_o::ClosedHandler()
{
    static const vo::MethodInfo* const s_Method = vo::ClassGetMethod(WaveSequence_o::vo_Class(), "OnMemberClosed", 1);
    // Kept after first use, so the delegate removed in OnMemberClosed is the one Build added.
    if (closedHandler == nullptr)
        closedHandler = UiPopupClosed_o::New(this, s_Method);
    return closedHandler;
}

void WaveSequence_o::Start()
{
    Build();
    Begin();
}

void WaveSequence_o::OnEnable()
{
    if (lifeEnded)
    {
        // Back from the pool: Start ran in the first life only.
        ResetForNewLife();
        Build();
        Begin();
        return;
    }
    // On a first enable that comes before Start, built is still false and nothing is let out. A
    // sequence of members leaves here too, its plainCopies being empty.
    if (!built || entitiesReleased || plainCopies == nullptr || plainCopies->Count() == 0)
        return;
    // Set ahead of the loop, so a further enable cannot spawn the copies twice.
    entitiesReleased = true;
    for (int32_t i = 0; i < plainCopies->Count(); ++i)
    {
        DorodEngine::GameObject_o* copy = plainCopies->At(i);
        if (!WaveAlive(copy))
            continue;
        copy->SetActive(true);
        GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(copy);
        // Through the virtual slot: an entity subclass's own spawn runs.
        if (WaveAlive(entity))
            entity->CallSpawn();
    }
}

// Clears built, without which Build would return at once, and drops the finished life's slots,
// copies and counters. onCompleted was already cleared by Complete and has to be assigned again
// for the new life.
void WaveSequence_o::ResetForNewLife()
{
    lifeEnded = false;
    slots = nullptr;
    requiredPending = memberCount = releasedCount = requiredReleased = 0;
    finishing = done = running = built = false;
    blockIndex = -1;
    cursor = 0;
    plainCopies = nullptr;
    counted = nullptr;
    entitiesReleased = false;
}

void WaveSequence_o::Build()
{
    if (built)
        return;
    built = true;
    const uintptr_t count = entries == nullptr ? 0 : entries->maxLength;
    slots = WaveSlotArray::New(count);
    for (uintptr_t i = 0; i < count; ++i)
        slots->At(i) = vo::New<WaveSlot_o>();
    if (counted == nullptr)
        counted = WaveEntityList::New();
    if (plainCopies == nullptr)
        plainCopies = WaveCopyList::New();
    // The copies first: a sequence with a plain entry (no member) runs in
    // the earlier form as a whole.
    auto* copies = vo::Array<DorodEngine::GameObject_o*>::New(count);
    // One copy without a UiPopup turns the whole sequence plain: with three entries and only the
    // second plain, all three go to plainCopies, memberCount stays 0 and Begin marks the sequence
    // done.
    bool plain = false;
    for (uintptr_t i = 0; i < count; ++i)
    {
        const WaveEntry_v entry = entries->At(i);
        // A skipped entry keeps its slot at state 0, which Advance passes over, so later indexes
        // do not shift.
        if (slots->At(i)->state != 0 || !WaveAlive(entry.prefab))
            continue;
        auto* instance =
            vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(entry.prefab, get_transform(), false));
        if (!WaveAlive(instance))
            continue;
        copies->At(i) = instance;
        if (!WaveAlive(DorodEngine::GameObject_GetComponentOf<UiPopup_o>(instance)))
            plain = true;
    }
    // A second pass, because the form is known only once every copy has been looked at.
    for (uintptr_t i = 0; i < count; ++i)
    {
        DorodEngine::GameObject_o* instance = copies->At(i);
        if (instance == nullptr)
            continue;
        if (plain)
        {
            plainCopies->Add(instance);
            GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(instance);
            if (WaveAlive(entity))
                counted->Add(entity);
        }
        else
        {
            WaveSlot_o* slot = slots->At(i);
            const WaveEntry_v entry = entries->At(i);
            UiPopup_o* member = DorodEngine::GameObject_GetComponentOf<UiPopup_o>(instance);
            slot->state = 1;
            slot->member = member;
            member->Setup(static_cast<int32_t>(i), entry);
            member->AddClosedListener(ClosedHandler());
            // OnMemberClosed asks both questions again to undo this count, so a member's answer
            // must not change before its close.
            if (!entry.optional && !member->IsOptionalVirtual())
                requiredPending += 1;
            memberCount += 1;
        }
        instance->SetActive(false);
    }
}

void WaveSequence_o::Begin()
{
    running = true;
    // With no member to close, OnMemberClosed would never set done.
    done = memberCount == 0;
    startTime = lastReleaseTime = DorodEngine::Time_o::get_time();
    blockIndex = -1;
    releasedCount = requiredReleased = 0;
    cursor = 0;
    Advance();
}

void WaveSequence_o::Advance()
{
    if (blockIndex >= 0 || entries == nullptr || slots == nullptr)
        return;
    const float now = DorodEngine::Time_o::get_time();
    const int32_t count = static_cast<int32_t>(entries->maxLength);
    for (int32_t i = cursor; i < count && static_cast<uintptr_t>(i) < slots->maxLength; ++i)
    {
        WaveSlot_o* slot = slots->At(static_cast<uintptr_t>(i));
        if (slot == nullptr || slot->state != 1)
            continue;
        const WaveEntry_v entry = entries->At(static_cast<uintptr_t>(i));
        // Returning rather than skipping keeps the order: with delays 0, 0 and 2, one call
        // releases the first two, and the third, with anything behind it, waits two seconds from
        // then.
        if (now - lastReleaseTime < entry.delay)
            return;
        lastReleaseTime = now;
        cursor = i;
        slot->state = 2;
        UiPopup_o* member = slot->member;
        if (WaveAlive(member))
        {
            DorodEngine::GameObject_o* go = member->get_gameObject();
            if (!go->get_activeSelf())
                go->SetActive(true);
            member->ActivateVirtual();
        }
        releasedCount += 1;
        // These counts go by the entry alone: a required entry whose member calls itself optional
        // raises requiredReleased though Build left it out of requiredPending. A barrier flag on
        // an optional entry has no effect.
        if (!entry.optional)
        {
            requiredReleased += 1;
            if (entry.barrier)
            {
                blockIndex = i;
                return;
            }
        }
    }
}

void WaveSequence_o::FinishAll()
{
    // A member may close inside Finish and re-enter OnMemberClosed: each
    // slot's state is read afresh.
    for (uintptr_t i = 0; slots != nullptr && i < slots->maxLength; ++i)
    {
        WaveSlot_o* slot = slots->At(i);
        if (slot != nullptr && slot->state == 2 && WaveAlive(slot->member))
            slot->member->FinishVirtual();
    }
}

void WaveSequence_o::OnMemberClosed(UiPopup_o* member)
{
    if (member == nullptr)
        return;
    member->RemoveClosedListener(ClosedHandler());
    const int32_t i = member->index;
    if (slots != nullptr && entries != nullptr && i >= 0 && static_cast<uintptr_t>(i) < slots->maxLength &&
        static_cast<uintptr_t>(i) < entries->maxLength)
    {
        slots->At(static_cast<uintptr_t>(i))->state = 3;
        if (!entries->At(static_cast<uintptr_t>(i)).optional)
        {
            requiredReleased -= 1;
            if (!member->IsOptionalVirtual())
                requiredPending -= 1;
        }
        memberCount -= 1;
        releasedCount -= 1;
    }
    if (blockIndex >= 0)
    {
        // Only optional members are left running: they are told to finish.
        if (releasedCount >= 1 && requiredReleased == 0)
            FinishAll();
        // blockIndex is tested again because a member closing inside FinishAll may already have
        // unblocked the sequence in a nested call.
        if (blockIndex >= 0 && releasedCount == 0)
        {
            blockIndex = -1;
            // The next entry's delay counts from the unblocking, not from the barrier's release.
            lastReleaseTime = DorodEngine::Time_o::get_time();
            Advance();
        }
    }
    if (requiredPending == 0 && !finishing)
    {
        // Set before the call, so closes nested in FinishAll do not start another round.
        finishing = true;
        FinishAll();
    }
    if (memberCount == 0)
        done = true;
}

void WaveSequence_o::Update()
{
    if (!running)
        return;
    const int32_t frame = DorodEngine::Time_o::get_frameCount();
    if (frame % 6 == 0 && startTime > 0.0f)
    {
        const float elapsed = DorodEngine::Time_o::get_time() - startTime;
        char text[32];
        // An elapsed time of 125.4 seconds gives 2 and 5, shown as 2:05.
        std::snprintf(text, sizeof(text), "%d:%02d", static_cast<int>(elapsed / 60.0f),
                      static_cast<int>(std::fmod(elapsed, 60.0f)));
        DebugOverlay_o::SetText(VO_LITERAL("Wave time"), vo::StringNew(text));
    }
    if (frame % 10 == 0)
        Advance();
    if (!done)
        return;
    // The earlier form waits for its own entities, not the game's count.
    const bool entityEntries = plainCopies != nullptr && plainCopies->Count() > 0;
    // Without a live EffectScheduler there is no count to wait for, and the sequence completes.
    if (entityEntries ? get_RemainingEnemies() > 0 : EffectScheduler_o::get_Instance() != nullptr &&
                                                         WaveAlive(EffectScheduler_o::get_Instance()) &&
                                                         EffectScheduler_o::get_Instance()->get_LiveCount() != 0)
        return;
    Complete();
    if (entityEntries)
        return;
    // Set before Despawn, since OnEnable reads it when the pool hands the object out again.
    lifeEnded = true;
    if (Singleton<ObjectPool_o>::get_Exists())
        Singleton<ObjectPool_o>::get_Instance()->Despawn(get_gameObject());
    else
        DorodEngine::Object_o::Destroy(get_gameObject());
}

void WaveSequence_o::Complete()
{
    running = false;
    if (onCompleted != nullptr)
        onCompleted->Invoke(this);
    // Cleared after the call, so a handler assigned during Invoke is dropped as well.
    onCompleted = nullptr;
}

// Reads the slots, so it finds nothing before Build. Names already in the list are not added
// again.
void WaveSequence_o::CollectUnitKinds(WaveKindList* list)
{
    vo::NullCheck(list);
    for (uintptr_t i = 0; slots != nullptr && i < slots->maxLength; ++i)
    {
        WaveSlot_o* slot = slots->At(i);
        auto* spawner = slot == nullptr ? nullptr : vo::As<FormationSpawner_o>(slot->member);
        if (!WaveAlive(spawner) || !WaveAlive(spawner->memberPrefab))
            continue;
        PrefabList_o* group = DorodEngine::GameObject_GetComponentOf<PrefabList_o>(spawner->memberPrefab);
        const bool cycled = WaveAlive(group) && group->prefabs != nullptr && group->prefabs->maxLength > 0;
        for (int32_t k = 0; k < spawner->memberCount; ++k)
        {
            // Five units over three prefabs take indexes 0, 1, 2, 0, 1.
            DorodEngine::GameObject_o* unit =
                cycled ? group->prefabs->At(static_cast<uintptr_t>(k) % group->prefabs->maxLength)
                       : spawner->memberPrefab;
            if (!WaveAlive(unit))
                continue;
            vo::Vo2ZozString* kind = unit->get_name();
            if (kind != nullptr && vo::StringLength(kind) > 0 && !list->Contains(kind))
                list->Add(kind);
            // Without a group each unit is the same prefab, so one look is enough.
            if (!cycled)
                break;
        }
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
        // An entity under an inactive parent counts as gone, even if its own object is active.
        if (WaveAlive(entity) && entity->get_IsAlive() && entity->get_gameObject()->get_activeInHierarchy())
            ++remaining;
    }
    return remaining;
}
} // namespace SpaceShooter
