/*
 * Spawns a group of pooled members along angle, radius and depth curves, follows each until it
 * finishes or leaves, then closes itself. OnSetup and OnOpen prepare placement and pools, Begin
 * resets the counters, and a state machine driven by Update goes from spawning to waiting to
 * closing. Three counters carry the progress: spawnedTotal counts spawn attempts, linkedCount the
 * members that really arrived, endedCount those that finished or left. Pools are held from OnOpen
 * or Begin until OnDisable, and each acquire is matched by one release.
 */
#include "Managed/Game/Entity/FormationSpawner.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Menus/PopupArgs.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
constexpr float kFormationDepthSpan = 16.964602f;

// A curve's value at t (0 for a missing curve or one without keys), turned
// into a seeded draw in [0, value] when the seed is above 0.
float FormationOffset(DorodEngine::AnimationCurve_o* curve, float t, int32_t seed, FastRandom_o** random)
{
    // Returns before any draw, so an empty curve does not advance the generator.
    if (curve == nullptr || curve->get_length() == 0)
        return 0.0f;
    const float o = curve->Evaluate(t);
    if (seed <= 0)
        return o;
    // The generator is made on the first draw and kept in the caller's field, so successive
    // members continue one sequence. A seed changed after that has no effect.
    if (*random == nullptr)
        *random = vo::New<FastRandom_o>(seed);
    return (*random)->Range(0.0f, o);
}

// Null means every member uses memberPrefab; an empty array is a different case, in which there is
// nothing to spawn.
vo::Array<DorodEngine::GameObject_o*>* FormationList(PrefabList_o* list)
{
    return Alive(list) ? list->prefabs : nullptr;
}

ObjectPool_o* FormationPool()
{
    return Singleton<ObjectPool_o>::get_Exists() ? Singleton<ObjectPool_o>::get_Instance() : nullptr;
}
} // namespace

void FormationSpawner_o::Awake()
{
    container = get_transform();
    if (Alive(memberPrefab))
    {
        PrefabList_o* found = DorodEngine::GameObject_GetComponentOf<PrefabList_o>(memberPrefab);
        prefabList = Alive(found) ? found : nullptr;
    }
}

void FormationSpawner_o::OnSetup(vo::Vo2ZozObject* record)
{
    // A record of another type is ignored and leaves the placement fields as they were.
    if (PopupArgs_o* args = vo::As<PopupArgs_o>(record))
    {
        // This speed is added to angularSpeed for each member and does not replace it.
        extraAngularSpeed = args->speed;
        baseAngle = args->x;
        baseRadius = args->y;
        baseDepth = args->z;
    }
}

void FormationSpawner_o::OnOpen()
{
    startDelay = 0.0f;
    AcquirePools();
}

void FormationSpawner_o::Begin()
{
    // Without a member prefab (or with an empty prefab list) the formation
    // spawns nothing and closes at once: said once a formation.
    vo::Array<DorodEngine::GameObject_o*>* list = FormationList(prefabList);
    if (!Alive(memberPrefab) || (list != nullptr && list->maxLength == 0))
        DorodEngine::Debug::LogError(
            vo::Format("FormationSpawner: {0} has no member prefab to spawn; it closes without members", get_name()),
            this);
    // Does nothing when OnOpen already took the pools. The counters below must be reset before the
    // machine starts, since the spawning state reads them.
    AcquirePools();
    spawnedTotal = 0;
    linkedCount = 0;
    endedCount = 0;
    allKilled = true;
    machine.SetState(Action(this, "EnterSpawning"), Action(this, "TickSpawning"));
}

// Ends spawning early. A refill formation needs this call to reach the waiting state, because
// TickSpawning does not move it on by itself.
void FormationSpawner_o::StopSpawning()
{
    machine.SetState(nullptr, Action(this, "TickWaiting"));
}

void FormationSpawner_o::Update()
{
    machine.Update();
}

void FormationSpawner_o::OnDisable()
{
    machine.Clear();
    ReleasePools();
}

void FormationSpawner_o::AcquirePools()
{
    // The flag keeps holders balanced: however often OnOpen and Begin call this, each pool gains
    // one holder until ReleasePools.
    if (poolsHeld)
        return;
    poolsHeld = true;
    auto* statics = vo_GetStatics();
    if (statics->s_Prewarm == nullptr)
        statics->s_Prewarm = PoolCountAction_o::New(nullptr, vo::ClassGetMethod(vo_Class(), "PrewarmPool", 2));
    ForEachMemberPrefab(statics->s_Prewarm);
}

void FormationSpawner_o::ReleasePools()
{
    if (!poolsHeld)
        return;
    // Cleared before the pool service is looked up, so the spawner can acquire again even if that
    // service is gone.
    poolsHeld = false;
    if (FormationPool() == nullptr)
        return;
    auto* statics = vo_GetStatics();
    if (statics->s_Release == nullptr)
        statics->s_Release = PoolCountAction_o::New(nullptr, vo::ClassGetMethod(vo_Class(), "ReleasePool", 2));
    ForEachMemberPrefab(statics->s_Release);
}

// Calls the action once for each distinct prefab with the number of members it supplies, following
// the round robin of GetMemberPrefab. The prefab list and memberCount must be the same at release
// as at acquire, or the holders no longer match.
void FormationSpawner_o::ForEachMemberPrefab(PoolCountAction_o* action)
{
    vo::Array<DorodEngine::GameObject_o*>* list = FormationList(prefabList);
    if (list == nullptr)
    {
        action->Invoke(memberPrefab, memberCount);
        return;
    }
    const int32_t n = static_cast<int32_t>(list->maxLength);
    int32_t accounted = 0;
    for (int32_t i = 0; i < n && accounted < memberCount; ++i)
    {
        DorodEngine::GameObject_o* prefab = list->At(i);
        bool seen = false;
        // A prefab listed again was fully counted at its first place; a second call would give its
        // pool a second holder.
        for (int32_t j = 0; j < i && !seen; ++j)
            seen = list->At(j) == prefab;
        if (seen)
            continue;
        // Members k = j, j + n, ... below memberCount use element j.
        int32_t count = 0;
        // For the list A, B, A and 5 members, A gets (4 - 0) / 3 + 1 = 2 from element 0 and (4 -
        // 2) / 3 + 1 = 1 from element 2, so 3; B gets 2.
        for (int32_t j = i; j < n; ++j)
            if (list->At(j) == prefab && j < memberCount)
                count += (memberCount - 1 - j) / n + 1;
        accounted += count;
        action->Invoke(prefab, count);
    }
}

int32_t FormationSpawner_o::get_LiveCount()
{
    return linkedCount - endedCount;
}

bool FormationSpawner_o::get_CanSpawnMore()
{
    // With memberCount 5, five spawned and two ended, a refill formation has 3 live and may spawn,
    // while a plain one has used up its 5.
    return (refill ? linkedCount - endedCount : spawnedTotal) < memberCount;
}

bool FormationSpawner_o::get_Refill()
{
    return refill;
}

DorodEngine::GameObject_o* FormationSpawner_o::GetMemberPrefab()
{
    vo::Array<DorodEngine::GameObject_o*>* list = FormationList(prefabList);
    if (list == nullptr)
        return memberPrefab;
    const int32_t n = static_cast<int32_t>(list->maxLength);
    // Guards the remainder below against division by zero.
    if (n == 0)
        return nullptr;
    return list->At(spawnedTotal % n);
}

void FormationSpawner_o::SpawnMember()
{
    if (ObjectPool_o* pool = FormationPool())
        pool->SpawnWithSetup(GetMemberPrefab(),
                             TaskCallback_o::New(this, vo::ClassGetMethod(vo_Class(), "OnMemberSpawned", 1)));
    // Raised after the spawn, because OnMemberSpawned reads it as the zero-based index of the new
    // member. It also rises when there is no pool, so a plain formation still reaches memberCount
    // and can close.
    spawnedTotal += 1;
}

void FormationSpawner_o::OnMemberSpawned(DorodEngine::GameObject_o* member)
{
    const int32_t k = spawnedTotal;
    // Four members get 0, 0.25, 0.5 and 0.75. Under refill the index keeps growing, so the fifth
    // gets 1 and later ones go past it.
    const float t = memberCount >= 2 ? static_cast<float>(k) / static_cast<float>(memberCount) : 0.0f;
    // The three offsets are worked out even for a member without an entity, which keeps the seeded
    // sequences in step with the member index.
    const float angle = AngleAt(t);
    const float radius = RadiusAt(t);
    const float depth = DepthAt(t);
    GameEntity_o* entity = DorodEngine::GameObject_GetComponentOf<GameEntity_o>(member);
    if (Alive(entity))
    {
        entity->chainSlot = k;
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onFinished),
                     EntityEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnMemberFinished", 1)));
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&entity->onLeft),
                     EntityEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnMemberLeft", 1)));
        entity->SetTubePosition(depth, radius, angle, angularSpeed + extraAngularSpeed);
        // The chain hangs on the container's first child. The new member is parented only further
        // down, so an earlier member is found here, and the first one spawned starts no chain.
        if (container->get_childCount() > 0)
        {
            GameEntity_o* first = container->GetChild(0)->GetComponent<GameEntity_o>();
            if (Alive(first) && first != entity)
                first->AppendToChain(entity);
        }
    }
    member->get_transform()->SetParent(container);
    linkedCount += 1;
}

void FormationSpawner_o::Unhook(GameEntity_o* member)
{
    if (!Alive(member))
        return;
    // A newly made delegate with the same target and method equals the one added, so it removes
    // it. Left in place, it would report a pooled member's later life to this formation.
    vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&member->onFinished),
                    EntityEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnMemberFinished", 1)));
    vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(&member->onLeft),
                    EntityEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnMemberLeft", 1)));
}

void FormationSpawner_o::OnMemberFinished(GameEntity_o* member)
{
    GameEntity_o* entity = Alive(member) ? member : nullptr;
    Unhook(entity);
    // Counted before CheckCleared, which compares endedCount with spawnedTotal.
    endedCount += 1;
    CheckCleared(entity);
}

void FormationSpawner_o::OnMemberLeft(GameEntity_o* member)
{
    Unhook(member);
    endedCount += 1;
    // One member that leaves forfeits the group bonus until Begin sets the flag again.
    allKilled = false;
}

void FormationSpawner_o::CheckCleared(GameEntity_o* member)
{
    // The bonus goes to the member whose finish completes the group: with 5 members, the fifth
    // finish pays if none left.
    if (spawnedTotal == memberCount && endedCount == spawnedTotal && allKilled && Alive(member))
        member->AwardGroupBonus();
}

float FormationSpawner_o::AngleAt(float t)
{
    // The curve counts in full turns, so an offset of 0.25 adds 90 degrees.
    return GameUtil_o::NormalizeAngle(baseAngle + FormationOffset(angleCurve, t, angleSeed, &angleRandom) * 360.0f);
}

float FormationSpawner_o::RadiusAt(float t)
{
    // The curve counts in rim radii, so an offset of 0.5 moves the member half of kRimRadius
    // outward.
    return baseRadius + FormationOffset(radiusCurve, t, radiusSeed, &radiusRandom) * kRimRadius;
}

float FormationSpawner_o::DepthAt(float t)
{
    // The span is negated, so a positive curve value lowers the depth.
    return baseDepth + FormationOffset(depthCurve, t, depthSeed, &depthRandom) * -kFormationDepthSpan;
}

void FormationSpawner_o::PrewarmPool(DorodEngine::GameObject_o* prefab, int32_t count)
{
    // ReleasePool applies the same test, so a prefab skipped here is skipped there too.
    if (!Alive(prefab) || count <= 0)
        return;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    pool->Grow(prefab, count);
    if (PrefabPool_o* found = pool->FindPool(prefab))
        found->AddHolder();
}

// The count serves only as a filter; one holder is removed, as one was added, whatever the number
// of members.
void FormationSpawner_o::ReleasePool(DorodEngine::GameObject_o* prefab, int32_t count)
{
    if (!Alive(prefab) || count <= 0)
        return;
    ObjectPool_o* pool = FormationPool();
    if (PrefabPool_o* found = pool != nullptr ? pool->FindPool(prefab) : nullptr)
        found->RemoveHolder();
}

void FormationSpawner_o::EnterSpawning()
{
    nextSpawnTime = Now() + startDelay;
}

void FormationSpawner_o::TickSpawning()
{
    if (Now() >= nextSpawnTime)
    {
        // Without a usable interval the whole group appears in one frame.
        if (spawnInterval <= DorodEngine::Mathf_v::vo_GetStatics()->Epsilon)
        {
            while (get_CanSpawnMore())
            {
                const int32_t linkedBefore = linkedCount;
                SpawnMember();
                // A refill that spawned nothing (no prefab, no pool) would
                // ask again for ever: try again next frame.
                if (refill && linkedCount == linkedBefore)
                    break;
            }
        }
        else
        {
            if (get_CanSpawnMore())
                SpawnMember();
            // Counted from the current time, so a late frame shifts the rest and causes no burst:
            // with an interval of 0.5, a spawn at 10.02 sets the next to 10.52.
            nextSpawnTime = Now() + spawnInterval;
        }
    }
    if (!refill && spawnedTotal >= memberCount)
        machine.SetState(nullptr, Action(this, "TickWaiting"));
}

void FormationSpawner_o::TickWaiting()
{
    // Also true at 0 and 0, which lets a formation that spawned nothing close.
    if (linkedCount == endedCount)
        machine.SetState(nullptr, Action(this, "TickClosing"));
}

void FormationSpawner_o::TickClosing()
{
    // Cleared first, so the close is asked for once and no state runs after it.
    machine.Clear();
    CloseVirtual();
}
} // namespace SpaceShooter
