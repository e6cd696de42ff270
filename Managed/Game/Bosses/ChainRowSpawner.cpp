/*
 * Fills a row with pooled chain bodies and passes group commands on to them. Spawn appends to the
 * shared bodies list, and the other row methods act on that list by index or in a loop, so they
 * affect nothing until something has spawned. DespawnAll empties it, after which Spawn builds the
 * row again from its first slot.
 */
#include "Managed/Game/Bosses/ChainRowSpawner.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;

// The swing a row gives its bodies directly (not through StartSwing).
void RowSwing(ChainBody_o* body, bool on)
{
    if (on)
    {
        body->swingAmplitude = 90.0f;
        body->swingMinSpeed = 200.0f;
        body->swingMaxSpeed = 400.0f;
        body->swingSpeed = DorodEngine::Random_o::Range(200.0f, 400.0f);
        body->swingActive = true;
        return;
    }
    // Switching off also zeroes the amplitude and speeds, so no earlier swing values stay on the
    // body.
    body->swingAmplitude = body->swingMinSpeed = body->swingMaxSpeed = body->swingSpeed = 0.0f;
    body->swingActive = false;
}
} // namespace

DorodEngine::Transform_o* ChainRowSpawner_o::get_CachedTransform()
{
    if (!Object_o::op_Implicit(cachedTransform))
        cachedTransform = get_gameObject()->get_transform();
    return cachedTransform;
}

void ChainRowSpawner_o::Start()
{
    if (spawnAutomatically)
        Spawn();
}

void ChainRowSpawner_o::OnEnable()
{
    // Start makes the same request; whichever call comes second finds a full row and adds nothing.
    if (spawnAutomatically)
        Spawn();
}

void ChainRowSpawner_o::Spawn()
{
    if (!Object_o::op_Implicit(bodyPrefab))
        return;
    // Angle of slot 0, chosen so that the row is centred. Five bodies 30 degrees apart about 0
    // start at 0 - 30 * 4 * 0.5 = -60 and end at 60.
    const float first = centreAngle - angleSpacing * static_cast<float>(bodyCount - 1) * 0.5f;
    ObjectPool_o* pool = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance());
    for (int32_t i = bodies->Count(); i < bodyCount; ++i)
    {
        DorodEngine::GameObject_o* spawned = pool->Spawn(bodyPrefab);
        ChainBody_o* body = Object_o::op_Implicit(spawned) ? DorodEngine::GameObject_GetComponentOf<ChainBody_o>(spawned)
                                                           : nullptr;
        if (!Object_o::op_Implicit(body))
            continue;
        DorodEngine::Transform_o* at = body->get_CachedTransform();
        // The parent is set before the local z is written below, since that depth is meant
        // relative to the row's own transform.
        at->set_parent(get_CachedTransform());
        GameUtil_o::CopyPosition(TubeCoord_v{first + angleSpacing * static_cast<float>(i), radius, 0.0f}, at, true);
        at->set_localPosition(GameUtil_o::WithZ(at->localPosition(), -0.1f * static_cast<float>(i)));
        const Vector3_v turn = at->eulerAngles();
        at->set_eulerAngles(Vector3_v{turn.x, turn.y, turn.z + 90.0f});
        body->Init();
        bodies->Add(body);
    }
}

void ChainRowSpawner_o::DespawnAll()
{
    // The pool is looked up only when there is something to return, so an empty row does not need
    // the singleton to exist.
    ObjectPool_o* pool = bodies->Count() > 0 ? vo::NullCheck(Singleton<ObjectPool_o>::get_Instance()) : nullptr;
    for (int32_t i = 0; i < bodies->Count(); ++i)
    {
        ChainBody_o* body = bodies->At(i);
        if (!Object_o::op_Implicit(body))
            continue;
        // The body gives up its segments before its own object goes back to the pool. Entries that
        // no longer exist are skipped, and the list is cleared afterwards in either case.
        body->RemoveAll();
        pool->Despawn(body->get_gameObject());
    }
    bodies->Clear();
}

void ChainRowSpawner_o::SetRandomGrowDurations(float min, float max)
{
    // The random draw is inside the loop, so bodies get separate durations instead of sharing one.
    for (int32_t i = 0; i < bodies->Count(); ++i)
        vo::NullCheck(bodies->At(i))->SetGrowDuration(DorodEngine::Random_o::Range(min, max));
}

void ChainRowSpawner_o::SetSwing(int32_t index, bool on)
{
    // An index outside the list is ignored, so callers may name a slot that has not spawned yet.
    if (index < 0 || index >= bodies->Count())
        return;
    RowSwing(vo::NullCheck(bodies->At(index)), on);
}

void ChainRowSpawner_o::SetSwingAll(bool on)
{
    for (int32_t i = 0; i < bodies->Count(); ++i)
        RowSwing(vo::NullCheck(bodies->At(i)), on);
}

void ChainRowSpawner_o::StartScaleTween(int32_t index, float duration, float target)
{
    if (index < 0 || index >= bodies->Count())
        return;
    vo::NullCheck(bodies->At(index))->StartScaleTween(duration, target);
}

void ChainRowSpawner_o::StartScaleTweenAll(float duration, float target)
{
    for (int32_t i = 0; i < bodies->Count(); ++i)
        vo::NullCheck(bodies->At(i))->StartScaleTween(duration, target);
}

void ChainRowSpawner_o::ForEachBody(BodyAction_o* action)
{
    if (action == nullptr)
        return;
    // The count is read again on each pass, so bodies that the action appends are visited too.
    for (int32_t i = 0; i < bodies->Count(); ++i)
        action->Invoke(bodies->At(i));
}

void ChainSpawnTrigger_o::Trigger()
{
    vo::NullCheck(spawner)->Spawn();
}

void ChainSpawnTrigger_o::TriggerAgain()
{
    vo::NullCheck(spawner)->Spawn();
}

void ChainSpawnTrigger_o::Ignore() {}
} // namespace SpaceShooter
