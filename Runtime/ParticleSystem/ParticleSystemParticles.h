// The live particles of one particle system as a structure of arrays: every
// attribute component is its own array of 32-bit values, all of the particle
// count's size. Code that processes particles four at a time may read and
// write up to the next multiple of four: capacities are reserved in steps of
// 32 and new particles start at four-aligned indices. Optional attributes
// exist only while their presence flag is set.
//
// Shared by reference count between its system and the geometry jobs; whoever
// drops the count to 0 destroys the system's module set, then the storage.
// Written by the system's update job, or on the main thread after that job was
// waited for; geometry jobs only read.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/DynamicBitset.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Per-particle arrays are 16-byte aligned for four-wide loads.
template <class T>
using ParticleArray = dynamic_array<T, 16>;

// One collision of the current frame, written by the collision module.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    // The collider's attached body, else the collider: the object that gets
    // the message.
    int32_t messageTargetInstanceID;
};

// One past position of a particle for its trail; the fourth float belongs to
// the trail module.
struct ParticleTrailHistoryEntry
{
    float x, y, z, w;
};

// Every particle owns a ring of ringSize entries at particle index × ringSize;
// its i-th entry is at (start + i) modulo ringSize inside that ring.
struct ParticleTrailHistory
{
    explicit ParticleTrailHistory(MemLabel label) : entries(label), head(label), start(label), count(label) {}

    dynamic_array<ParticleTrailHistoryEntry, 16> entries;
    ParticleArray<uint64_t> head;
    ParticleArray<uint64_t> start;
    ParticleArray<uint64_t> count;
    size_t particleCapacity = 0;
    size_t ringSize = 0;
};

// The 120-byte particle record of the managed ParticleSystem.Particle.
struct ParticleSystemParticleRecord
{
    float position[3];
    float velocity[3];
    float animatedVelocity[3];
    float birthEmitterVelocity[3];
    float rotationAxis[3];
    float rotation[3];
    float angularVelocity[3];
    float startSize[3];
    uint32_t color;
    uint32_t randomSeed;
    float remainingLifetime;
    float startLifetime;
    float emitAccumulator[2];
};

static_assert(sizeof(ParticleSystemParticleRecord) == 120, "the managed particle record is 120 bytes");
static_assert(offsetof(ParticleSystemParticleRecord, velocity) == 12);
static_assert(offsetof(ParticleSystemParticleRecord, animatedVelocity) == 24);
static_assert(offsetof(ParticleSystemParticleRecord, birthEmitterVelocity) == 36);
static_assert(offsetof(ParticleSystemParticleRecord, rotationAxis) == 48);
static_assert(offsetof(ParticleSystemParticleRecord, rotation) == 60);
static_assert(offsetof(ParticleSystemParticleRecord, angularVelocity) == 72);
static_assert(offsetof(ParticleSystemParticleRecord, startSize) == 84);
static_assert(offsetof(ParticleSystemParticleRecord, color) == 96);
static_assert(offsetof(ParticleSystemParticleRecord, randomSeed) == 100);
static_assert(offsetof(ParticleSystemParticleRecord, remainingLifetime) == 104);
static_assert(offsetof(ParticleSystemParticleRecord, startLifetime) == 108);
static_assert(offsetof(ParticleSystemParticleRecord, emitAccumulator) == 112);

// The largest age a particle reaches: the smallest float above 100 %.
inline constexpr float kParticleMaxAgePercent = 100.00001f;

class ParticleSystemParticles
{
public:
    ParticleSystemParticles();
    ParticleSystemParticles(const ParticleSystemParticles&) = delete;
    ParticleSystemParticles& operator=(const ParticleSystemParticles&) = delete;

    size_t count() const { return agePercent.size(); }
    size_t capacity() const { return agePercent.capacity(); }

    // Reserves every present array (the trail history and the bit sets too)
    // to capacity elements; the count is unchanged. Never lowers.
    void SetCapacity(size_t capacity);
    // Sizes every present array to count (reserving the count rounded up to
    // 32 first); bit sets grow to count bits, new trail slots start empty and
    // custom data grows with zeros.
    void SetSize(size_t count);
    // Copies every present attribute of particle from onto particle to.
    void CopyParticle(size_t to, size_t from);
    // Copies the last particle onto index and decrements count (the caller's
    // running count; the arrays keep their size until SetSize).
    void KillParticle(size_t index, size_t& count);

    // Presence switches: each sets its flag, reserves to the current capacity,
    // sizes to the count and fills the values of existing particles.
    void SetUsesRotationAxis();                 // (0, 1, 0)
    void SetUsesAngularVelocity();              // zeros
    void SetUsesBirthEmitterVelocity();         // zeros
    void SetUsesCurrentSize();                  // zeros
    void SetUsesNoiseSum();                     // zeros
    void SetUsesNoiseImpulse();                 // zeros
    void SetUsesCustomData(int stream);         // stream 0 or 1, zeros
    void SetUses3DRotation(bool on);            // rotation x, y (and angular x, y) zeros
    void SetUses3DSize(bool on);                // y, z copied from x
    void SetUsesLightBits();
    void SetUsesTriggerStateBits(bool on);      // off frees the bits
    void SetUsesTrailHistory();                 // ring size max(4, previous)
    // Every trail ring becomes empty.
    void ClearTrailHistory();
    // Gives every ring ringSize entries, re-packed from index 0 (oldest
    // first); rings longer than ringSize keep their newest entries.
    void ResizeTrailRings(size_t ringSize);
    void SetUsesEmitAccumulators(int count);    // raises to count (at most 2), never lowers
    void SetRecordCollisionEvents(bool on) { recordCollisionEvents = on; }

    void AddCollisionEvent(const Vector3f& intersection, const Vector3f& normal, const Vector3f& velocity,
                           int32_t colliderInstanceID, int32_t messageTargetInstanceID);
    // By message target InstanceID, ascending; equal targets keep no order.
    void SortCollisionEvents();

    // Count 0, the trigger lists emptied, the trigger bits zeroed.
    void Clear();

    // Copies the last particle into every slot from the count up to the next
    // multiple of four, for four-wide reads; the count is unchanged.
    void PadToMultipleOfFour();

    // Holders of the storage; starts at 1 (the system). Release returns true
    // for the caller that dropped the count to 0: it destroys the module set,
    // then the storage.
    void Retain() { referenceCount.fetch_add(1, std::memory_order_acq_rel); }
    bool Release() { return referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

    ParticleArray<float> position[3];
    ParticleArray<float> velocity[3];
    ParticleArray<float> animatedVelocity[3];
    ParticleArray<float> birthEmitterVelocity[3];
    ParticleArray<float> rotationAxis[3];
    ParticleArray<float> rotation[3];
    ParticleArray<float> angularVelocity[3];
    ParticleArray<float> startSize[3];
    ParticleArray<float> currentSize[3];
    ParticleArray<ColorRGBA32> color;
    ParticleArray<uint32_t> randomSeed;
    ParticleArray<float> agePercent;
    ParticleArray<float> invStartLifetime;
    ParticleArray<float> noiseSum[3];
    ParticleArray<float> noiseImpulse[3];
    ParticleArray<float> emitAccumulator[2];
    DynamicBitset lightBits;
    dynamic_array<ParticleCollisionEvent> collisionEvents;
    dynamic_array<int32_t> triggerLists[4];
    DynamicBitset triggerStateBits;
    ParticleTrailHistory trailHistory;
    uint64_t trailVertexCount = 0;
    ParticleArray<float> customData1[4];
    ParticleArray<float> customData2[4];

    bool hasRotationAxis = false;
    bool hasAngularVelocity = false;
    bool hasCurrentSize = false;
    bool has3DRotation = false;
    bool has3DSize = false;
    bool hasBirthEmitterVelocity = false;
    bool hasNoiseSum = false;
    bool hasNoiseImpulse = false;
    bool hasLightBits = false;
    bool hasTrailHistory = false;
    bool hasCustomData[2] = {false, false};
    bool recordCollisionEvents = false;
    bool hasTriggerStateBits = false;
    int32_t emitAccumulatorCount = 0;
    std::atomic<int32_t> referenceCount{1};

    // Visits every present per-particle float or integer array (not the bit
    // sets, not the trail history) with f(array).
    template <class F>
    void ForEachPresentArray(F&& f);

private:
    void ResizeTrailBlock(size_t capacity);
    void FillNewTrailSlots(size_t from, size_t to);
};

template <class F>
inline void ParticleSystemParticles::ForEachPresentArray(F&& f)
{
    for (auto& a : position)
        f(a);
    for (auto& a : velocity)
        f(a);
    for (auto& a : animatedVelocity)
        f(a);
    if (hasBirthEmitterVelocity)
        for (auto& a : birthEmitterVelocity)
            f(a);
    if (hasRotationAxis)
        for (auto& a : rotationAxis)
            f(a);
    f(rotation[2]);
    if (has3DRotation)
    {
        f(rotation[0]);
        f(rotation[1]);
    }
    if (hasAngularVelocity)
    {
        f(angularVelocity[2]);
        if (has3DRotation)
        {
            f(angularVelocity[0]);
            f(angularVelocity[1]);
        }
    }
    f(startSize[0]);
    if (has3DSize)
    {
        f(startSize[1]);
        f(startSize[2]);
    }
    if (hasCurrentSize)
    {
        f(currentSize[0]);
        if (has3DSize)
        {
            f(currentSize[1]);
            f(currentSize[2]);
        }
    }
    f(color);
    f(randomSeed);
    f(agePercent);
    f(invStartLifetime);
    if (hasNoiseSum)
        for (auto& a : noiseSum)
            f(a);
    if (hasNoiseImpulse)
        for (auto& a : noiseImpulse)
            f(a);
    for (int32_t i = 0; i < emitAccumulatorCount && i < 2; ++i)
        f(emitAccumulator[i]);
    if (hasCustomData[0])
        for (auto& a : customData1)
            f(a);
    if (hasCustomData[1])
        for (auto& a : customData2)
            f(a);
}

// Adds room for requested particles under the limit maxNumParticles: requested
// becomes the granted number (0 when the count is at or above the limit),
// firstOldIndex the old count; returns the four-aligned index at which the
// caller writes the new particles. CompactAfterAdd closes the gap afterwards.
size_t AddParticles(ParticleSystemParticles& particles, size_t maxNumParticles, size_t& requested, size_t& firstOldIndex);
// Moves the last min(added, writeIndex − oldCount) new particles down into the
// gap before writeIndex and sets the count to oldCount + added.
void CompactAfterAdd(ParticleSystemParticles& particles, size_t writeIndex, size_t oldCount, size_t added);

// Called for each particle just before it is removed (the death
// sub-emitters): the storage and the particle's index.
struct ParticleDeathHook
{
    void (*onDeath)(void* user, const ParticleSystemParticles& particles, size_t index) = nullptr;
    void* user = nullptr;
};

// One step of aging, integration and death for the particles from startIndex
// on: ages grow by dt × 100 × invStartLifetime (at most 100.00001); when
// trailsOutliveParticles, dead particles stop and die only once their trail
// history is empty. Every kill decrements *newbornCount (not below 0) when
// given. Then rotations advance by the angular velocity.
void AgeAndKillParticles(ParticleSystemParticles& particles, size_t startIndex, float dt, bool trailsOutliveParticles,
                         size_t* newbornCount = nullptr, const ParticleDeathHook* hook = nullptr);
// Kills every particle from startIndex on whose age is above 100 %, with the
// walk of AgeAndKillParticles.
void KillDeadParticles(ParticleSystemParticles& particles, size_t startIndex, bool trailsOutliveParticles,
                       size_t* newbornCount = nullptr, const ParticleDeathHook* hook = nullptr);

// Reads count records from the storage (switching on the rotation axis and two
// accumulators first); count is at most the particle count.
void GetParticles(ParticleSystemParticles& particles, ParticleSystemParticleRecord* records, size_t count);

// What writing records changed on the system's state.
struct ParticleRecordWriteResult
{
    bool force3DRotation = false;
    bool force3DSize = false;
    float maxParticleSize = 0.0f;
};

// Replaces the particles by count records (clamping each record's remaining
// lifetime to its start lifetime in place) and kills the dead ones. A record
// whose start or remaining lifetime is NaN is written dead. maxParticleSize
// starts from the state's current value.
ParticleRecordWriteResult SetParticles(ParticleSystemParticles& particles, ParticleSystemParticleRecord* records,
                                       size_t count, float maxParticleSize);

inline size_t RoundUpParticleCount(size_t value, size_t step) { return (value + step - 1) / step * step; }
