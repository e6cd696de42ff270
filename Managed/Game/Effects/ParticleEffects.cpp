/*
 * Runs pooled particle effects from per-frame updates: one component scales an effect and hands it
 * back when it dies out, another drops pieces behind a source, and two more log particle messages
 * and pull particles to a target. The trail spawner meets the scaler through its scale field,
 * which it sets on a piece before switching the piece on; the scaler applies that value in its
 * first Update. Both return their object through the same pool helper.
 */
#include "Managed/Game/Effects/ParticleEffects.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

#include <algorithm>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;
using DorodEngine::ParticleSystem_o;

// Without a pool instance nothing is done, and the object stays as it is.
void ReturnEffectToPool(DorodEngine::GameObject_o* go)
{
    if (ObjectPool_o* pool = Singleton<ObjectPool_o>::get_Instance())
        pool->Despawn(go);
}

void PutUnderSpawnRoot(DorodEngine::GameObject_o* go)
{
    // Existence is asked before the instance is fetched; without a director the object keeps its
    // present parent.
    if (Singleton<GameDirector_o>::get_Exists())
        go->get_transform()->SetParent(Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
}

void SortRendererOf(DorodEngine::GameObject_o* go, int32_t layer, int32_t order)
{
    auto* renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(go);
    if (!Alive(renderer))
        return;
    renderer->set_sortingLayerID(layer);
    renderer->set_sortingOrder(order);
}
} // namespace

// ---- ParticleScaler

void ParticleScaler_o::Awake()
{
    particles = GetComponent<ParticleSystem_o>();
}

void ParticleScaler_o::OnEnable()
{
    // An effect reused from the pool is enabled again, so this makes it take its scale and sorting
    // anew.
    startPending = true;
}

void ParticleScaler_o::Begin()
{
    // Begin is public; a call ahead of the first Update clears the flag, and that Update does not
    // start the effect again.
    startPending = false;
    SetScale(scale);
    if (setSorting && Alive(particles))
        ApplySorting();
}

void ParticleScaler_o::ApplySorting()
{
    SortRendererOf(get_gameObject(), sortingLayerId, sortingOrder);
    DorodEngine::Transform_o* t = get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
    {
        DorodEngine::GameObject_o* child = t->GetChild(i)->get_gameObject();
        // Children without a particle system keep their own sorting.
        if (Alive(DorodEngine::GameObject_GetComponentOf<ParticleSystem_o>(child)))
            SortRendererOf(child, sortingLayerId, sortingOrder);
    }
}

void ParticleScaler_o::TakeAuthoredValues()
{
    systems = DorodEngine::Component_GetComponentsInChildrenOf<ParticleSystem_o>(this);
    const intptr_t n = systems != nullptr ? static_cast<intptr_t>(systems->maxLength) : 0;
    // The three arrays share one index. A system that is not alive keeps its slot, with zeros, so
    // the later entries stay aligned.
    authoredSizes = vo::Array<float>::New(n);
    authoredSpeeds = vo::Array<float>::New(n);
    for (intptr_t i = 0; i < n; ++i)
    {
        ParticleSystem_o* system = systems->At(i);
        if (!Alive(system))
            continue;
        authoredSizes->At(i) = system->get_startSize();
        authoredSpeeds->At(i) = system->get_startSpeed();
    }
}

void ParticleScaler_o::SetScale(float x)
{
    if (!Alive(particles))
        return;
    // The values must be taken before the first write below, or scaled values would pass for
    // authored ones. They are taken once, so systems added to the effect later are not scaled.
    if (systems == nullptr)
        TakeAuthoredValues();
    for (uintptr_t i = 0; i < systems->maxLength; ++i)
    {
        ParticleSystem_o* system = systems->At(static_cast<intptr_t>(i));
        if (!Alive(system))
            continue;
        // Scaling starts from the authored value, not the present one: an authored size of 2
        // becomes 1 at scale 0.5 and then 6 at scale 3, not 3.
        system->set_startSize(authoredSizes->At(static_cast<intptr_t>(i)) * x);
        system->set_startSpeed(authoredSpeeds->At(static_cast<intptr_t>(i)) * x);
    }
    appliedScale = x;
    scale = x;
}

void ParticleScaler_o::Update()
{
    if (startPending)
        Begin();
    // Tested after Begin, so a fresh effect has its scale before it can be handed back.
    if (!Alive(particles) || !particles->IsAliveWithChildren(true))
        ReturnEffectToPool(get_gameObject());
}

// ---- TrailSpawner

float TrailSpawner_o::PieceScale(float sourceScaleX)
{
    // A source scale of 0.5 gives 0.75; 3 is clamped and gives 1, and -1 gives 0.5.
    return 0.5f + 0.5f * std::clamp(sourceScaleX, 0.0f, 1.0f);
}

// Called on the spawner that serves as the template: its own object is copied, and its tickCount
// sets how often the clone ticks. Returns null when the copy or its spawner is not alive.
TrailSpawner_o* TrailSpawner_o::SpawnFor(DorodEngine::GameObject_o* sourceObject)
{
    auto* copy = vo::As<DorodEngine::GameObject_o>(Object_o::Instantiate(get_gameObject()));
    if (!Alive(copy))
        return nullptr;
    PutUnderSpawnRoot(copy);
    TrailSpawner_o* clone = DorodEngine::GameObject_GetComponentOf<TrailSpawner_o>(copy);
    if (!Alive(clone))
        return nullptr;
    clone->source = sourceObject;
    // With 0 as the last tick, the clone's first Update ticks at once as soon as game time has
    // reached tickInterval.
    clone->lastTick = 0.0f;
    clone->ticksLeft = tickCount;
    copy->SetActive(true);
    return clone;
}

void TrailSpawner_o::Update()
{
    if (ticksLeft < 1)
        return;
    float now = DorodEngine::Time_o::get_time();
    if (now < lastTick + tickInterval)
        return;
    // Set to the present time, so ticks missed in a long frame are not made up.
    lastTick = now;
    --ticksLeft;
    Tick();
    // With tickCount 3 the count goes 2, 1, 0, and the third tick returns the clone in the same
    // Update. A lost source is noticed when the next tick is due, not at once.
    if (ticksLeft != 0 && Alive(source))
        return;
    ReturnEffectToPool(get_gameObject());
}

void TrailSpawner_o::Tick()
{
    if (!Alive(source) || !Alive(piecePrefab) || spreads == nullptr)
        return;
    DorodEngine::Transform_o* from = source->get_transform();
    for (uintptr_t i = 0; i < spreads->maxLength; ++i)
    {
        float s = spreads->At(static_cast<intptr_t>(i));
        float dx = DorodEngine::Random_o::Range(-s, s);
        float dy = DorodEngine::Random_o::Range(-s, s);
        auto* piece = vo::As<DorodEngine::GameObject_o>(
            Object_o::Instantiate(piecePrefab, from->get_position(), from->get_localRotation()));
        if (!Alive(piece))
            continue;
        PutUnderSpawnRoot(piece);
        DorodEngine::Transform_o* t = piece->get_transform();
        DorodEngine::Vector3_v p = t->get_position();
        // The offset is added to the world position after parenting; z stays the source's.
        t->set_position(DorodEngine::Vector3_v{p.x + dx, p.y + dy, p.z});
        if (ParticleScaler_o* scaler = DorodEngine::GameObject_GetComponentOf<ParticleScaler_o>(piece); Alive(scaler))
            scaler->scale = PieceScale(from->get_localScale().x);
        piece->SetActive(true);
    }
}

namespace
{
// Whether a line of this kind may be logged now (none yet, or the last a
// second or more ago); when so, the time is taken as the last.
bool TakeLogSlot(bool& logged, float& last)
{
    // The flag is needed because the time starts at 0: without it, a first message within the
    // first second of game time would be dropped.
    const float now = DorodEngine::Time_o::get_time();
    if (logged && now - last < 1.0f)
        return false;
    logged = true;
    last = now;
    return true;
}
} // namespace

void ParticleMessageLog_o::OnParticleCollision(DorodEngine::GameObject_o* other)
{
    // The null test comes first, so a message without an object does not use up the slot for the
    // next second.
    if (!Object_o::op_Implicit(other) || !TakeLogSlot(collisionLogged, lastCollisionLog))
        return;
    // The system is whichever side carries the particle system.
    const bool ownSystem = Object_o::op_Implicit(GetComponent<ParticleSystem_o>());
    vo::Vo2ZozString* system = ownSystem ? get_gameObject()->get_name() : other->get_name();
    vo::Vo2ZozString* hit = ownSystem ? other->get_name() : get_gameObject()->get_name();
    GameLog_o::Log(vo::Format("Particles: {0} hit {1}", system, hit));
}

void ParticleMessageLog_o::OnParticleTrigger()
{
    if (!TakeLogSlot(triggerLogged, lastTriggerLog))
        return;
    GameLog_o::Log(vo::Format("Particles: trigger on {0}", get_gameObject()->get_name()));
}

void SparklePull_o::Awake()
{
    particles = GetComponent<ParticleSystem_o>();
}

void SparklePull_o::Update()
{
    // Written as a negated comparison so that a NaN speed is turned away as well.
    if (!Object_o::op_Implicit(particles) || !Object_o::op_Implicit(target) || !(speed > 0.0f))
        return;
    const int32_t capacity = particles->maxParticles();
    // The buffer is kept between frames and replaced only when the capacity outgrows it, which
    // avoids an allocation per frame.
    if (buffer == nullptr || static_cast<int32_t>(buffer->maxLength) < capacity)
        buffer = vo::Array<DorodEngine::ParticleSystem_Particle_v>::New(capacity > 0 ? capacity : 0);
    const int32_t count = particles->GetParticles(buffer);
    if (count <= 0)
        return;
    const DorodEngine::Vector3_v goal = target->get_position();
    const float step = speed * DorodEngine::Time_o::get_deltaTime();
    DorodEngine::ParticleSystem_Particle_v* live = buffer->Data();
    for (int32_t i = 0; i < count; ++i)
    {
        DorodEngine::Vector3_v& p = live[i].m_Position;
        const float dx = goal.x - p.x, dy = goal.y - p.y, dz = goal.z - p.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // This also catches a particle already on the target, where the division below would be by
        // zero.
        if (distance <= step)
        {
            p = goal;
            continue;
        }
        // The share of the way covered this frame: at distance 10 and step 2 it is 0.2, so an
        // offset of (6, 8, 0) moves the particle by (1.2, 1.6, 0).
        const float k = step / distance;
        p.x += dx * k;
        p.y += dy * k;
        p.z += dz * k;
    }
    // The loop changed the buffer alone; this puts the first count entries back into the system.
    particles->SetParticles(buffer, count);
}
} // namespace SpaceShooter
