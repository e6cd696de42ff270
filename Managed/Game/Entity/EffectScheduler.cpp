/*
 * Plays bursts of pooled objects at once, spread over a duration or after a delay. PlayEffect
 * either calls PlayAt straight away or queues the effect, and RunDue, called from the scheduler's
 * update, plays it when its time comes. PlayAt spawns everything itself when there is no duration;
 * otherwise it clones the spawner, and PlayDelayed on the clone starts a timer that calls
 * BurstRun's Step on its ticks. Both routes end in SpawnAt, which gives the pool PlaceAt as the
 * callback that positions the object.
 */
#include "Managed/Game/Entity/EffectScheduler.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/DebugOverlay.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

// ---- BurstSpawner

void BurstSpawner_o::PlayAt(Vector3_v position)
{
    // One draw decides the whole burst; the copy does not draw again, since PlayDelayed has no
    // chance test.
    if (DorodEngine::Random_o::Range(0.0f, 100.0f) > chance)
        return;
    if (entries == nullptr || entries->maxLength == 0)
        return;
    if (duration <= 0.0f)
    {
        for (uintptr_t i = 0; i < entries->maxLength; ++i)
            SpawnAt(entries->At(static_cast<intptr_t>(i)).prefab, entries->At(static_cast<intptr_t>(i)).count,
                    position);
        return;
    }
    // A copy runs the burst; a copy of an object kept inactive (as the
    // scene's prefabs are) is switched on so that its update runs.
    auto* copy = vo::As<DorodEngine::GameObject_o>(Object_o::Instantiate(get_gameObject()));
    if (!Object_o::op_Implicit(copy))
        return;
    copy->SetActive(true);
    // Started in the same call as the switch-on, because Update despawns a copy whose timer is not
    // running.
    if (BurstSpawner_o* runner = DorodEngine::GameObject_GetComponentOf<BurstSpawner_o>(copy))
        runner->PlayDelayed(position);
}

void BurstSpawner_o::PlayDelayed(Vector3_v position)
{
    if (entries == nullptr || entries->maxLength == 0)
        return;
    BurstRun_o* run = vo::New<BurstRun_o>();
    run->position = position;
    run->entryIndex = 0;
    run->remaining = entries->At(0).count;
    run->entryCount = static_cast<int32_t>(entries->maxLength);
    run->spawner = this;
    int32_t total = 0;
    for (uintptr_t i = 0; i < entries->maxLength; ++i)
        total += entries->At(static_cast<intptr_t>(i)).count;
    // This also guards the division below. With no timer started, the copy is despawned by its
    // next Update.
    if (total < 1)
    {
        DorodEngine::Debug::LogError(vo::Concat("BurstSpawner: the entries of \"", get_name(),
                                                "\" spawn nothing over their duration"));
        return;
    }
    // Counts of 1 and 3 over 2 s give 4 ticks, 0.5 s apart.
    timer->Start(total, 1, TimerCallback_o::New(run, vo::ClassGetMethod(BurstRun_o::vo_Class(), "Step", 1)),
                 duration / static_cast<float>(total));
}

void BurstSpawner_o::Update()
{
    // PlayAt starts no timer without a duration, so the running test below would despawn such an
    // object on its first update.
    if (duration <= 0.0f)
        return;
    // Advanced before the test, so the last tick's object is spawned ahead of the copy's despawn.
    timer->Update();
    if (!timer->get_IsRunning())
        vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Despawn(get_gameObject());
}

void BurstSpawner_o::SpawnAt(DorodEngine::GameObject_o* prefab, int32_t count, Vector3_v position)
{
    if (!Object_o::op_Implicit(prefab) || count <= 0)
        return;
    ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance();
    if (!Object_o::op_Implicit(pool))
        return;
    // One placement serves all the objects of the call, as they share a position.
    BurstPlacement_o* placement = vo::New<BurstPlacement_o>();
    placement->position = position;
    TaskCallback_o* place =
        TaskCallback_o::New(placement, vo::ClassGetMethod(BurstPlacement_o::vo_Class(), "PlaceAt", 1));
    for (int32_t i = 0; i < count; ++i)
        pool->SpawnWithSetup(prefab, place);
}

void BurstPlacement_o::PlaceAt(DorodEngine::GameObject_o* spawned)
{
    DorodEngine::Transform_o* t = spawned->get_transform();
    // Parented before it is placed, so the world position holds whatever transform the spawn root
    // has.
    if (Singleton<GameDirector_o>::get_Exists())
        t->SetParent(Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
    t->set_position(Vector3_v{position.x, position.y, 0.0f});
}

// With counts of 1 and 3, the first tick uses up entry 0 and loads remaining with 3; three ticks
// later entryIndex equals entryCount, and a further tick would return early.
void BurstRun_o::Step(int32_t)
{
    vo::Array<BurstEntry_v>* entries = spawner->entries;
    if (entries == nullptr || entryIndex >= static_cast<int32_t>(entries->maxLength))
        return;
    BurstSpawner_o::SpawnAt(entries->At(entryIndex).prefab, 1, position);
    if (--remaining >= 1)
        return;
    if (++entryIndex < entryCount)
        remaining = entries->At(entryIndex).count;
}

// ---- EffectScheduler

EffectScheduler_o* EffectScheduler_o::get_Instance()
{
    vo_Statics* statics = vo_GetStatics();
    // The static can outlive its object; the conversion is false for a destroyed object as well as
    // for null, so a stale reference is replaced.
    if (!Object_o::op_Implicit(statics->s_Instance))
    {
        DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("[EffectScheduler]"));
        statics->s_Instance = DorodEngine::GameObject_AddComponentOf<EffectScheduler_o>(go);
    }
    return statics->s_Instance;
}

void EffectScheduler_o::AddLiveCount(int32_t n)
{
    liveCount += n;
    DebugOverlay_o::SetValue(vo::StringNew("Live"), static_cast<float>(get_Instance()->liveCount));
}

int32_t EffectScheduler_o::get_LiveCount()
{
    return liveCount;
}

void EffectScheduler_o::set_LiveCount(int32_t value)
{
    liveCount = value;
}

void EffectScheduler_o::ResetLiveCount()
{
    liveCount = 0;
}

void EffectScheduler_o::PlayEffect(BurstSpawner_o* effect, float delay, Vector3_v position)
{
    if (!Object_o::op_Implicit(effect))
        return;
    if (delay <= 0.0f)
    {
        effect->PlayAt(position);
        return;
    }
    const float due = DorodEngine::Time_o::get_time() + delay;
    queue->Add(PendingEffect_v{due, position, effect});
    // Keeps the earliest due time in the queue, with 0 for none: at time 10, delays of 3 and 5
    // leave it at 13.
    nextDue = nextDue == 0.0f ? due : (due < nextDue ? due : nextDue);
}

void EffectScheduler_o::Update()
{
    RunDue();
}

void EffectScheduler_o::RunDue()
{
    const float now = DorodEngine::Time_o::get_time();
    if (nextDue <= 0.0f || now < nextDue || queue->Count() == 0)
        return;
    // Rebuilt during the walk from the entries that stay, while a burst that queues more lowers it
    // through PlayEffect. At time 11, due times 12, 11 and 15 set it to 15, play the middle one,
    // then bring it to 12.
    nextDue = 0.0f;
    for (int32_t i = queue->Count() - 1; i >= 0; --i)
    {
        // A burst played may queue more: the index is checked again.
        if (i >= queue->Count())
            continue;
        // Copied out and removed before it plays, because the play may change the queue.
        const PendingEffect_v pending = queue->At(i);
        if (!(pending.dueTime > now))
        {
            queue->RemoveAt(i);
            // The effect may have been destroyed while it waited.
            if (Object_o::op_Implicit(pending.effect))
                pending.effect->PlayAt(pending.position);
        }
        else
            nextDue = nextDue == 0.0f ? pending.dueTime : (pending.dueTime < nextDue ? pending.dueTime : nextDue);
    }
}
} // namespace SpaceShooter
