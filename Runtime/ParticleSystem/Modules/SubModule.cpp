// Sub-emitters: the list of valid targets, and the emission a parent
// particle drives at its birth (while it lives), at a collision and at its
// death.
#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
struct Candidate
{
    int32_t type;
    InstanceID id;
    int32_t properties;
    ParticleSystem* system;
};

// The salt of the target's start-delay draw.
constexpr uint32_t kStartDelaySalt = 884974490U;

// A list of this many candidates fits in the stack frame.
constexpr size_t kStackCandidates = 2000 / sizeof(Candidate);
} // namespace

int32_t SubModule::GetSubEmitters(const ParticleSystem* owner, ParticleSystem** systems, int32_t* properties,
                                  int32_t capacity, Counts& counts) const
{
    counts = Counts();
    if (!enabled || subEmitters.empty() || capacity <= 0)
        return 0;
    // With a 24-byte Candidate the frame holds 2000 / 24 = 83 entries; a longer list goes to the
    // temporary heap array. That array is sized for every entry because n can reach
    // subEmitters.size().
    Candidate onStack[kStackCandidates];
    dynamic_array<Candidate> onHeap(kMemTempAlloc);
    Candidate* list = onStack;
    if (subEmitters.size() > kStackCandidates)
    {
        onHeap.resize_uninitialized(subEmitters.size());
        list = onHeap.data();
    }
    size_t n = 0;
    for (const SubEmitterData& entry : subEmitters)
    {
        // Must come before the counting: the output loop takes whatever is neither birth nor
        // collision for a death, and the type later indexes a three-element table in
        // EmitSubEmitterParticles.
        if (entry.type < kSubEmitterBirth || entry.type > kSubEmitterDeath)
            continue;
        ParticleSystem* system = ObjectCast<ParticleSystem>(ResolveInstanceID(entry.emitter));
        // A system that fed itself would write into the buffer its own
        // update walks.
        if (system == nullptr || system == owner)
            continue;
        const GameObject* go = system->GetGameObjectPtr();
        if (go == nullptr || !go->IsSelfActive())
            continue;
        list[n++] = Candidate{entry.type, system->GetInstanceID(), entry.properties, system};
    }
    // The sort brings duplicates side by side and groups the types in enum order. Being stable, it
    // keeps list order among equal keys: of two death entries for ID 7, with properties 1 and then
    // 2, the skip below keeps properties 1.
    std::stable_sort(list, list + n, [](const Candidate& a, const Candidate& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    int32_t written = 0;
    for (size_t i = 0; i < n && written < capacity; ++i)
    {
        if (i > 0 && list[i].type == list[i - 1].type && list[i].id == list[i - 1].id)
            continue;
        systems[written] = list[i].system;
        if (properties != nullptr)
            properties[written] = list[i].properties;
        ++written;
        // Since the output is grouped by type, the counts also locate the groups: 2 births and 1
        // collision put the collisions at index 2 and the deaths at index 3.
        int32_t& count = list[i].type == kSubEmitterBirth ? counts.birth
                         : list[i].type == kSubEmitterCollision ? counts.collision
                                                                : counts.death;
        ++count;
    }
    return written;
}

int32_t SubModule::GetSubEmittersCount() const
{
    // The bound must cover what GetSubEmitters can write, which also skips an entry that does not
    // resolve. Longer lists are counted whole without resolving anything, so invalid entries and
    // duplicates are included.
    if (subEmitters.size() == 1 && ObjectCast<ParticleSystem>(ResolveInstanceID(subEmitters[0].emitter)) == nullptr)
        return 0;
    return static_cast<int32_t>(subEmitters.size());
}

bool SubModule::InheritsSize() const
{
    for (const SubEmitterData& entry : subEmitters)
        if ((entry.properties & kSubEmitterInheritSize) != 0)
            return true;
    return false;
}

void GetParticleWorldPositionAndVelocity(const ParticleSystem& system, const ParticleSystemParticles& ps, size_t i,
                                         Vector3f& position, Vector3f& velocity)
{
    position = Vector3f(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
    velocity = Vector3f(ps.velocity[0][i] + ps.animatedVelocity[0][i], ps.velocity[1][i] + ps.animatedVelocity[1][i],
                        ps.velocity[2][i] + ps.animatedVelocity[2][i]);
    // Positions and velocities are stored in simulation space, so any space but world goes through
    // the matrix. The position takes its translation, the velocity just the rotation and scale.
    if (system.GetMainSettings().moveWithTransform != kSimulationSpaceWorld)
    {
        const Matrix4x4f& m = system.GetState().simulationLocalToWorld;
        position = m.MultiplyPoint3(position);
        velocity = m.MultiplyVector3(velocity);
    }
}

void EmitSubEmitterParticles(ParticleSystemEmissionState& generator, const ParticleSystemUpdateContext& context,
                             const ParticleSystemParticles& ps, int32_t type, int32_t indexInType, size_t i,
                             float start, float end, float normalizedTime, float duration)
{
    const int32_t offsets[3] = {context.birthStart, context.collisionStart, context.deathStart};
    // The three types share one list, so the index is the type's start plus the place within the
    // type: collisionStart 2 and indexInType 1 give entry 3. The type itself is not range-checked
    // and must be 0, 1 or 2.
    const int32_t entry = offsets[type] + indexInType;
    if (entry < 0 || entry >= context.subEmitterCount || context.system == nullptr)
        return;
    ParticleSystem* target = context.subEmitters[entry];
    if (target == nullptr)
        return;
    const int32_t flags = context.subEmitterProperties[entry];

    ParticleSystem::SubEmitterRequest request;
    GetParticleWorldPositionAndVelocity(*context.system, ps, i, request.position, request.velocity);
    ColorRGBA32 tint(255, 255, 255, 255);
    Vector3f size(1.0f, 1.0f, 1.0f), rotation(0.0f, 0.0f, 0.0f), axis(0.0f, 0.0f, 0.0f);
    float lifetime = 1.0f;
    if ((flags & kSubEmitterInheritColor) != 0)
        tint = ps.color[i];
    if ((flags & kSubEmitterInheritSize) != 0)
    {
        const ParticleArray<float>* s = ps.hasCurrentSize ? ps.currentSize : ps.startSize;
        size = ps.has3DSize ? Vector3f(s[0][i], s[1][i], s[2][i]) : Vector3f(s[0][i], s[0][i], s[0][i]);
    }
    if ((flags & kSubEmitterInheritRotation) != 0)
    {
        rotation = ps.has3DRotation ? Vector3f(ps.rotation[0][i], ps.rotation[1][i], ps.rotation[2][i])
                                    : Vector3f(ps.rotation[2][i], ps.rotation[2][i], ps.rotation[2][i]);
        if (ps.hasRotationAxis)
            axis = Vector3f(ps.rotationAxis[0][i], ps.rotationAxis[1][i], ps.rotationAxis[2][i]);
    }
    // The parent's remaining life in seconds: at 25 percent of a 2-second life this is (1 - 0.25)
    // / 0.5 = 1.5.
    if ((flags & kSubEmitterInheritLifetime) != 0)
        lifetime = (1.0f - ps.agePercent[i] * 0.01f) / ps.invStartLifetime[i];

    InitialModule& initial = target->GetModules().initial;
    const EmissionModule& emission = target->GetModules().emission;
    // These values are stored in the target's own module, not in the request, so they must be set
    // before emitting and put back afterwards. Nothing between here and the reset returns from the
    // function; an early return would leave the target with this parent's values.
    initial.SetEmitParams(tint, size, rotation, axis, lifetime);
    request.normalizedTime = normalizedTime;
    const auto emit = [&](uint64_t count, uint64_t rateCount, float span) {
        if (count == 0)
            return;
        request.count = count;
        request.spreadCount = rateCount;
        request.step = span;
        request.interval = generator.interval;
        request.accumulator = generator.accumulator;
        target->EmitFromSubEmitterRequest(request);
    };
    if (type == kSubEmitterBirth)
    {
        // start is negative when the delay ended within this step. Emission over distance takes it
        // as it is, emission over time begins at 0. The whole distance count is passed as spread,
        // but of the timed count just rateCount is.
        const uint64_t distance = emission.EmitOverDistance(generator, request.velocity, end, end - start, duration);
        emit(distance, distance, end - start);
        uint64_t rateCount = 0;
        const uint64_t timed = emission.EmitOverTime(generator, rateCount, std::max(start, 0.0f), end, duration);
        emit(timed, rateCount, end - start);
    }
    else if (emission.GetBurstCount() > 0)
    {
        // The target's reservation caps a hostile burst at its particle
        // limit.
        const int64_t count = emission.m_Bursts[0].GetCount(generator.random, normalizedTime);
        // Collision and death use the first burst alone and no rates. A negative count becomes 0
        // before the cast, which would turn -1 into 2^64 - 1.
        emit(count > 0 ? static_cast<uint64_t>(count) : 0, 0, 0.0f);
    }
    initial.SetEmitParams(ColorRGBA32(255, 255, 255, 255), Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f),
                          Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
}

void UpdateSubEmittersBirth(const ParticleSystemUpdateContext& context, ParticleSystemParticles& ps, size_t first,
                            size_t end, const float* dt, float uniformDt)
{
    if (context.system == nullptr)
        return;
    const uint32_t offset = context.system->GetState().subEmitterSeedOffset;
    for (int32_t s = 0; s < context.birthCount; ++s)
    {
        const ParticleSystem* target = context.subEmitters[context.birthStart + s];
        if (target == nullptr)
            continue;
        const ParticleSystemMainSettings& settings = target->GetMainSettings();
        const float duration = settings.looping ? FLT_MAX : settings.lengthInSec;
        const EmissionModule& emission = target->GetModules().emission;
        const float rates = emission.rateOverTime.scalar + emission.rateOverDistance.scalar;
        // The first two birth sub-emitters use a per-particle accumulator where the particle data
        // has one; the others rebuild theirs from the age.
        float* stored = s < 2 && s < ps.emitAccumulatorCount ? ps.emitAccumulator[s].data() : nullptr;
        for (size_t i = first; i < end && i < ps.count(); ++i)
        {
            const float L = ps.agePercent[i];
            const float v = ps.invStartLifetime[i];
            const float delay = settings.startDelay.Evaluate(0.0f, ParticleRandomFactor(ps.randomSeed[i], kStartDelaySalt));
            // x is the parent's normalized age past the delay, b the same in seconds. At 50
            // percent of a 2-second life with a 0.4-second delay, x = 0.5 - 0.5 × 0.4 = 0.3 and b
            // = 0.6; a 0.1-second step then makes a = 0.5.
            const float x = L * 0.01f - v * delay;
            const float b = x / v;
            // Written as a negation so that a NaN, which fails every comparison, skips the
            // particle. An infinite b is skipped too, even for a looping target, as it is not
            // below FLT_MAX.
            if (!(x >= 0.0f && b < duration && x < 1.0f))
                continue;
            const float step = dt != nullptr ? dt[i - first] : uniformDt;
            const float a = ((L - v * step * 100.0f) * 0.01f - v * delay) / v;
            ParticleSystemEmissionState generator;
            generator.interval = 0.0f;
            generator.random.SetSeed(ps.randomSeed[i] + offset);
            if (stored != nullptr)
                generator.accumulator = stored[i];
            else
            {
                const float t = b * rates;
                // The fraction a steady rate would have left over by now: 0.6 seconds at 7 per
                // second is 4.2, so 0.2. A product that overflows gives 0.
                generator.accumulator = std::isfinite(t) ? t - std::floor(t) : 0.0f;
            }
            EmitSubEmitterParticles(generator, context, ps, kSubEmitterBirth, s, i, a, b, x, duration);
            if (stored != nullptr)
                stored[i] = generator.accumulator;
        }
    }
}

void EmitDeathSubEmitters(const ParticleSystemUpdateContext& context, const ParticleSystemParticles& ps, size_t i)
{
    if (context.system == nullptr)
        return;
    const uint32_t offset = context.system->GetState().subEmitterSeedOffset;
    for (int32_t s = 0; s < context.deathCount; ++s)
    {
        ParticleSystemEmissionState generator;
        generator.random.SetSeed(ps.randomSeed[i] + offset);
        // A death has no span, so start, end and duration are 0, and normalized time 1 is where
        // the burst count is read. Each target starts from the same seed, so adding a sub-emitter
        // does not shift the draws of the others.
        EmitSubEmitterParticles(generator, context, ps, kSubEmitterDeath, s, i, 0.0f, 0.0f, 1.0f, 0.0f);
    }
}

void EmitCollisionSubEmitters(const ParticleSystemUpdateContext& context, const ParticleSystemParticles& ps,
                              size_t i, float normalizedAge)
{
    if (context.system == nullptr)
        return;
    const uint32_t offset = context.system->GetState().subEmitterSeedOffset;
    for (int32_t s = 0; s < context.collisionCount; ++s)
    {
        ParticleSystemEmissionState generator;
        generator.random.SetSeed(ps.randomSeed[i] + offset);
        EmitSubEmitterParticles(generator, context, ps, kSubEmitterCollision, s, i, 0.0f, 0.0f, normalizedAge, 0.0f);
    }
}
