/*
 * Turns objects, spawns pieces and drives particles from per-frame updates. The four components
 * share no state: they cache transforms and components in Awake or Start, and Update then works
 * through those pointers. The turret and the spawner pace themselves by comparing the engine's
 * time with a stored time stamp, while the particle controller compares its inputs with the values
 * it applied last.
 */
#include "Managed/Game/Play/SmallMovers.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/ScatterDrift.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Time_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

void RotationCopier_o::Awake()
{
    own = get_transform();
    Transform_o* up = own;
    // Three steps from the object itself reach the great-grandparent. With fewer ancestors the
    // walk ends on null, not on a nearer one, and it is not repeated if the parents change later.
    for (int i = 0; i < 3 && Object_o::op_Implicit(up); ++i)
        up = up->get_parent();
    source = up;
}

void RotationCopier_o::Update()
{
    if (Object_o::op_Implicit(source))
        own->set_eulerAngles(source->eulerAngles());
}

void HomingTurret_o::Awake()
{
    cachedTransform = get_transform();
}

void HomingTurret_o::Start()
{
    registry = UnitRegistry_o::get_Current();
}

void HomingTurret_o::Update()
{
    if (retargetInterval > 0.0f && Object_o::op_Implicit(registry))
    {
        const float now = Time_o::get_time();
        // A missing or dead target makes this false, so the search is repeated every frame without
        // waiting for the interval. A live one picked at 10 s with an interval of 3 is kept until
        // 13 s.
        const bool keep = now - lastRetarget < retargetInterval && Object_o::op_Implicit(targetUnit) &&
                          targetUnit->get_IsAlive();
        if (!keep)
        {
            lastRetarget = now;
            targetUnit = registry->FindFirst();
            // Cleared along with the unit, so that with no unit found the turret stops instead of
            // turning to an old target.
            targetTransform = Object_o::op_Implicit(targetUnit) ? targetUnit->get_Transform() : nullptr;
        }
    }
    if (!Object_o::op_Implicit(targetTransform))
        return;
    if (constantRate)
        GameUtil_o::TurnTowardsTarget(cachedTransform, turnSpeed, targetTransform->position());
    else
        GameUtil_o::RotateTowardsTarget(cachedTransform, turnSpeed, targetTransform->position());
}

void ScatterSpawner_o::Start()
{
    cachedTransform = get_transform();
    random = vo::New<FastRandom_o>(9654322);
    lastSpawn = Time_o::get_time();
    for (int32_t i = 0; i < initialCount; ++i)
        SpawnScatter();
}

void ScatterSpawner_o::Update()
{
    const float now = Time_o::get_time();
    // The stamp moves only when a piece is due and z is positive, and then to now: a long pause or
    // a slow frame is followed by one piece, not by a burst.
    if (now - lastSpawn >= interval && cachedTransform->position().z > 0.0f)
    {
        lastSpawn = now;
        SpawnEdge();
    }
}

void ScatterSpawner_o::SpawnScatter()
{
    // The order of the draws is part of the layout: swapping two gives other places from the same
    // seed.
    const float a = random->Range(-extent, 0.0f);
    const float b = random->Range(-extent, extent);
    const float c = random->Range(0.2f, 8.0f);
    Place(a * 0.3f, b * 0.3f, c);
}

void ScatterSpawner_o::SpawnEdge()
{
    const float b = random->Range(-extent, extent);
    const float c = random->Range(0.2f, 8.0f);
    Place(-0.5f * extent, 0.5f * b, c);
}

void ScatterSpawner_o::Place(float x, float y, float z)
{
    DorodEngine::GameObject_o* go = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(prefab);
    if (!Object_o::op_Implicit(go))
        return;
    Transform_o* t = go->get_transform();
    t->SetParent(get_transform());
    t->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 0.0f});
    t->set_localPosition(Vector3_v{x, y, z});
    ScatterDrift_o* drift = DorodEngine::GameObject_GetComponentOf<ScatterDrift_o>(go);
    if (Object_o::op_Implicit(drift))
    {
        drift->counter = 0;
        drift->extent = extent;
        drift->secondExtent = secondExtent;
    }
}

void ParticleController_o::Start()
{
    DorodEngine::GameObject_o* go = get_gameObject();
    emitter = DorodEngine::GameObject_GetComponentOf<DorodEngine::ParticleEmitter_o>(go);
    particleRenderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::ParticleRenderer_o>(go);
    particleAnimator = DorodEngine::GameObject_GetComponentOf<DorodEngine::ParticleAnimator_o>(go);
    // Comes after the lookups, since a component not yet found would be skipped. An intensity that
    // differs from appliedIntensity follows in Update.
    ApplyIntensity(appliedIntensity);
    ApplyDirection(appliedDirection);
}

void ParticleController_o::Update()
{
    if (intensity != appliedIntensity)
    {
        appliedIntensity = intensity;
        ApplyIntensity(appliedIntensity);
    }
    if (direction != appliedDirection)
    {
        appliedDirection = direction;
        ApplyDirection(appliedDirection);
    }
}

void ParticleController_o::ApplyIntensity(float x)
{
    if (Object_o::op_Implicit(emitter))
    {
        emitter->set_emit(x > 0.0f);
        // The two slopes meet at 40: 0.5 gives 20, 1 gives 40 and 6 gives 5 * 160 + 40 = 840.
        const float rate = x >= 1.0f ? (x - 1.0f) * 160.0f + 40.0f : x * 40.0f;
        emitter->set_minEmission(rate);
        emitter->set_maxEmission(rate);
        // Runs from 0 at intensity 1 to 1 at intensity 6. Lerp clamps outside that, so the sizes
        // stay at 0.01 below 1 and stop growing above 6.
        const float t = (x - 1.0f) / 5.0f;
        emitter->set_minSize(DorodEngine::Mathf_v::Lerp(0.01f, 0.02f, t));
        emitter->set_maxSize(DorodEngine::Mathf_v::Lerp(0.01f, 0.04f, t));
    }
    if (Object_o::op_Implicit(particleRenderer))
        particleRenderer->set_lengthScale(x >= 1.0f ? (x - 1.0f) * -20.0f - 20.0f : x * -20.0f);
    if (Object_o::op_Implicit(particleAnimator))
        particleAnimator->set_force(Vector3_v{0.0f, 0.0f, -10.0f * x});
}

void ParticleController_o::ApplyDirection(float d)
{
    if (Object_o::op_Implicit(emitter))
        emitter->set_worldVelocity(Vector3_v{-5.0f * d, 0.0f, 0.0f});
    if (Object_o::op_Implicit(particleAnimator))
        particleAnimator->set_worldRotationAxis(Vector3_v{0.0f, -d, 0.0f});
}
} // namespace SpaceShooter
