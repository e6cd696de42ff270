/*
 * Stores particles as parallel columns, one array per attribute, where the same index in each
 * column belongs to the same particle. Optional columns are switched on by flags, and resizing and
 * copying follow those flags so that the columns in use stay in step. Live particles are kept
 * dense: a death moves the last particle into the hole, so an index does not identify a particle
 * for long. AgeAndKillParticles advances the store by one time step, while AddParticles makes room
 * for new particles and CompactAfterAdd closes the gap once they are written. GetParticles and
 * SetParticles convert between the columns and plain records.
 */
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include "Runtime/Utilities/Math/Float4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ParticleSystemParticles::ParticleSystemParticles()
    : color(kMemParticles), randomSeed(kMemParticles), agePercent(kMemParticles), invStartLifetime(kMemParticles),
      lightBits(kMemParticles), collisionEvents(kMemParticles), triggerStateBits(kMemParticles),
      trailHistory(kMemParticles)
{
    // The members that are C arrays get their label here, while they are still empty, so that
    // their first allocation already counts towards kMemParticles.
    auto label = [](ParticleArray<float>* arrays, int n) {
        for (int i = 0; i < n; ++i)
            arrays[i].set_memory_label(kMemParticles);
    };
    label(position, 3);
    label(velocity, 3);
    label(animatedVelocity, 3);
    label(birthEmitterVelocity, 3);
    label(rotationAxis, 3);
    label(rotation, 3);
    label(angularVelocity, 3);
    label(startSize, 3);
    label(currentSize, 3);
    label(noiseSum, 3);
    label(noiseImpulse, 3);
    label(emitAccumulator, 2);
    label(customData1, 4);
    label(customData2, 4);
    for (auto& list : triggerLists)
        list.set_memory_label(kMemParticles);
}

void ParticleSystemParticles::ResizeTrailBlock(size_t capacity)
{
    ParticleTrailHistory& t = trailHistory;
    // The second test catches a block whose length no longer fits the ring size: 32 particles with
    // rings of 8 need 256 entries. The maximum below keeps the block from shrinking when a smaller
    // capacity is asked for.
    if (capacity > t.particleCapacity || t.entries.size() != t.particleCapacity * t.ringSize)
    {
        // Rings sit at particle index × ring size, so growing the block keeps
        // every existing ring where it is.
        size_t particlesInBlock = std::max(capacity, t.particleCapacity);
        t.entries.resize_uninitialized(particlesInBlock * t.ringSize, true);
        t.particleCapacity = particlesInBlock;
    }
    // Reserve only: the lengths of these three arrays follow the particle count and are set in
    // SetSize and SetUsesTrailHistory.
    t.head.reserve(capacity);
    t.start.reserve(capacity);
    t.count.reserve(capacity);
}

// An empty ring has its head on the last slot, so that the slot after it wraps round to 0, where
// start points. With rings of 8 that gives head 7, start 0 and count 0. The entries stay
// unwritten, since a count of 0 marks none of them as valid.
void ParticleSystemParticles::FillNewTrailSlots(size_t from, size_t to)
{
    ParticleTrailHistory& t = trailHistory;
    for (size_t i = from; i < to; ++i)
    {
        t.head[i] = t.ringSize - 1;
        t.start[i] = 0;
        t.count[i] = 0;
    }
}

// Makes room without changing the particle count. Columns may move to new memory, so pointers
// taken from data() before this call must be fetched again. The bit sets only ever grow here.
void ParticleSystemParticles::SetCapacity(size_t wanted)
{
    ForEachPresentArray([wanted](auto& a) { a.reserve(wanted); });
    if (hasTrailHistory)
        ResizeTrailBlock(wanted);
    // The bit sets hold capacity bits while present.
    if (hasLightBits && lightBits.size() < wanted)
        lightBits.resize(wanted);
    if (hasTriggerStateBits && triggerStateBits.size() < wanted)
        triggerStateBits.resize(wanted);
}

// Changes the count and keeps the particles that lie below both the old and the new count. Apart
// from custom data, the new slots of the columns are uninitialized, so the caller has to write
// them before anything reads them. Capacity grows in steps of 32: a new count of 33 reserves 64.
void ParticleSystemParticles::SetSize(size_t newCount)
{
    // Taken before the columns are resized, because the zero fill below starts where the old
    // particles end.
    const size_t old = count();
    if (newCount > capacity())
        SetCapacity(RoundUpParticleCount(newCount, 32));
    ForEachPresentArray([newCount](auto& a) { a.resize_uninitialized(newCount, true); });
    // Custom data grows with zeros.
    for (int s = 0; s < 2; ++s)
    {
        if (!hasCustomData[s] || newCount <= old)
            continue;
        ParticleArray<float>* streams = s == 0 ? customData1 : customData2;
        for (int c = 0; c < 4; ++c)
            std::fill(streams[c].data() + old, streams[c].data() + newCount, 0.0f);
    }
    if (hasLightBits && lightBits.size() < newCount)
        lightBits.resize(newCount);
    if (hasTriggerStateBits && triggerStateBits.size() < newCount)
        triggerStateBits.resize(newCount);
    if (hasTrailHistory)
    {
        ParticleTrailHistory& t = trailHistory;
        // The trail block tracks its own capacity, so it is checked separately from that of the
        // columns.
        if (newCount > t.particleCapacity)
            ResizeTrailBlock(RoundUpParticleCount(newCount, 32));
        // Measured on the trail arrays themselves, so that only slots new to them become empty
        // rings and the trails already recorded survive.
        const size_t oldTrail = t.head.size();
        t.head.resize_uninitialized(newCount, true);
        t.start.resize_uninitialized(newCount, true);
        t.count.resize_uninitialized(newCount, true);
        if (newCount > oldTrail)
            FillNewTrailSlots(oldTrail, newCount);
    }
}

// Overwrites one particle with another, including its bits and its trail, and leaves the source as
// it was. KillParticle and CompactAfterAdd both rely on it, so an attribute that is not reached
// from here would stay behind with the wrong particle whenever one is moved.
void ParticleSystemParticles::CopyParticle(size_t to, size_t from)
{
    if (to == from)
        return;
    ForEachPresentArray([to, from](auto& a) { a[to] = a[from]; });
    if (hasLightBits)
        lightBits.set(to, lightBits.test(from));
    if (hasTriggerStateBits)
        triggerStateBits.set(to, triggerStateBits.test(from));
    if (hasTrailHistory)
    {
        ParticleTrailHistory& t = trailHistory;
        const size_t ring = t.ringSize;
        const uint64_t n = std::min<uint64_t>(t.count[from], ring);
        // The ring size cannot be 0 here: SetUsesTrailHistory raises it to at least 4 and
        // ResizeTrailRings refuses 0.
        const uint64_t start = t.start[from] % ring;
        ParticleTrailHistoryEntry* src = t.entries.data() + from * ring;
        ParticleTrailHistoryEntry* dst = t.entries.data() + to * ring;
        // The used entries may wrap past the ring's end: copy both pieces to
        // the same ring positions.
        const uint64_t first = std::min<uint64_t>(n, ring - start);
        // With a ring of 8, start 6 and 4 entries, first is 2: slots 6 and 7 are copied, then
        // slots 0 and 1. Keeping the slot positions is what lets head and start be copied
        // unchanged below. The two rings cannot overlap, as memcpy demands, because to and from
        // differ.
        std::memcpy(dst + start, src + start, first * sizeof(ParticleTrailHistoryEntry));
        std::memcpy(dst, src, (n - first) * sizeof(ParticleTrailHistoryEntry));
        t.head[to] = t.head[from];
        t.start[to] = t.start[from];
        t.count[to] = t.count[from];
    }
}

// Fills the hole with the last live particle, so the order of particles is not kept. Only
// runningCount goes down; the arrays keep their length, and the caller finishes a series of kills
// with one SetSize(runningCount). Killing the last particle is a copy onto itself, which
// CopyParticle skips.
void ParticleSystemParticles::KillParticle(size_t index, size_t& runningCount)
{
    if (runningCount == 0 || index >= runningCount)
        return;
    CopyParticle(index, runningCount - 1);
    --runningCount;
}

namespace
{
// Writes all elements, not just new ones, so it suits a column that is being switched on and would
// wipe one already in use.
void FillParticleArray(ParticleArray<float>& a, size_t count, float value)
{
    a.resize_uninitialized(count, true);
    std::fill(a.data(), a.data() + count, value);
}
}

// Existing particles start with the axis (0, 1, 0). The early return matters because GetParticles
// and SetParticles call this each time, and a second fill would erase the axes stored since.
void ParticleSystemParticles::SetUsesRotationAxis()
{
    if (hasRotationAxis)
        return;
    hasRotationAxis = true;
    const size_t n = count(), cap = capacity();
    for (int c = 0; c < 3; ++c)
    {
        rotationAxis[c].reserve(cap);
        FillParticleArray(rotationAxis[c], n, c == 1 ? 1.0f : 0.0f);
    }
}

// Generates a method that switches on an optional group of n columns and gives the existing
// particles zeros. Calling it again changes nothing, so values written in the meantime are kept.
// Room for the full capacity is reserved at once, so that the new columns match the old ones.
#define DOROD_PARTICLE_ZERO_SWITCH(Name, flag, arrays, n)                                                             \
    void ParticleSystemParticles::Name()                                                                              \
    {                                                                                                                 \
        if (flag)                                                                                                     \
            return;                                                                                                   \
        flag = true;                                                                                                  \
        const size_t count_ = count(), cap_ = capacity();                                                             \
        for (int c = 0; c < (n); ++c)                                                                                 \
        {                                                                                                             \
            arrays[c].reserve(cap_);                                                                                  \
            FillParticleArray(arrays[c], count_, 0.0f);                                                               \
        }                                                                                                             \
    }

DOROD_PARTICLE_ZERO_SWITCH(SetUsesBirthEmitterVelocity, hasBirthEmitterVelocity, birthEmitterVelocity, 3)
DOROD_PARTICLE_ZERO_SWITCH(SetUsesNoiseSum, hasNoiseSum, noiseSum, 3)
DOROD_PARTICLE_ZERO_SWITCH(SetUsesNoiseImpulse, hasNoiseImpulse, noiseImpulse, 3)
#undef DOROD_PARTICLE_ZERO_SWITCH

void ParticleSystemParticles::SetUsesAngularVelocity()
{
    if (hasAngularVelocity)
        return;
    hasAngularVelocity = true;
    const size_t n = count(), cap = capacity();
    // Without 3D rotation only the z column, index 2, is filled; SetUses3DRotation adds x and y if
    // that mode is turned on later.
    for (int c = has3DRotation ? 0 : 2; c < 3; ++c)
    {
        angularVelocity[c].reserve(cap);
        FillParticleArray(angularVelocity[c], n, 0.0f);
    }
}

// The new columns hold zeros, not the start sizes, so the real sizes have to be written before
// they are used. Without 3D size only the first column is filled, and SetUses3DSize supplies the
// other two later.
void ParticleSystemParticles::SetUsesCurrentSize()
{
    if (hasCurrentSize)
        return;
    hasCurrentSize = true;
    const size_t n = count(), cap = capacity();
    for (int c = 0; c < (has3DSize ? 3 : 1); ++c)
    {
        currentSize[c].reserve(cap);
        FillParticleArray(currentSize[c], n, 0.0f);
    }
}

// A stream other than 0 or 1 is ignored, as is one already in use, whose values therefore survive.
void ParticleSystemParticles::SetUsesCustomData(int stream)
{
    if (stream < 0 || stream > 1 || hasCustomData[stream])
        return;
    hasCustomData[stream] = true;
    ParticleArray<float>* arrays = stream == 0 ? customData1 : customData2;
    const size_t n = count(), cap = capacity();
    for (int c = 0; c < 4; ++c)
    {
        arrays[c].reserve(cap);
        FillParticleArray(arrays[c], n, 0.0f);
    }
}

// Adds or drops the x and y columns of rotation and, if present, of angular velocity; z stays in
// both modes. Turning the mode off discards x and y for good, so turning it on again starts them
// from zero.
void ParticleSystemParticles::SetUses3DRotation(bool on)
{
    if (on == has3DRotation)
        return;
    has3DRotation = on;
    const size_t n = count(), cap = capacity();
    for (int c = 0; c < 2; ++c)
    {
        if (!on)
        {
            rotation[c].resize_uninitialized(0);
            angularVelocity[c].resize_uninitialized(0);
            continue;
        }
        rotation[c].reserve(cap);
        FillParticleArray(rotation[c], n, 0.0f);
        if (hasAngularVelocity)
        {
            angularVelocity[c].reserve(cap);
            FillParticleArray(angularVelocity[c], n, 0.0f);
        }
    }
}

// On switching on, y and z start as copies of x, so that particles of uniform size keep their
// look: a size of 2 becomes (2, 2, 2). On switching off, y and z are lost and x alone remains.
void ParticleSystemParticles::SetUses3DSize(bool on)
{
    if (on == has3DSize)
        return;
    has3DSize = on;
    const size_t cap = capacity();
    for (int c = 1; c < 3; ++c)
    {
        if (!on)
        {
            startSize[c].resize_uninitialized(0);
            currentSize[c].resize_uninitialized(0);
            continue;
        }
        startSize[c].reserve(cap);
        startSize[c].assign(startSize[0].begin(), startSize[0].end());
        if (hasCurrentSize)
        {
            currentSize[c].reserve(cap);
            currentSize[c].assign(currentSize[0].begin(), currentSize[0].end());
        }
    }
}

// Sized by capacity rather than by count, so that adding particles within the reserved room needs
// no resize of the bits.
void ParticleSystemParticles::SetUsesLightBits()
{
    if (hasLightBits)
        return;
    hasLightBits = true;
    lightBits.resize(std::max(capacity(), count()));
}

// Unlike the light bits, these can be switched off again, which drops the stored states.
void ParticleSystemParticles::SetUsesTriggerStateBits(bool on)
{
    if (on == hasTriggerStateBits)
        return;
    hasTriggerStateBits = on;
    triggerStateBits.resize(on ? std::max(capacity(), count()) : 0);
}

void ParticleSystemParticles::SetUsesTrailHistory()
{
    if (hasTrailHistory)
        return;
    hasTrailHistory = true;
    ParticleTrailHistory& t = trailHistory;
    t.ringSize = std::max<size_t>(4, t.ringSize);
    // A recorded capacity of 0 and empty index arrays make the code below treat every particle as
    // new, so leftovers of an earlier state cannot pass for trails.
    t.particleCapacity = 0;
    t.head.resize_uninitialized(0);
    t.start.resize_uninitialized(0);
    t.count.resize_uninitialized(0);
    const size_t n = count();
    ResizeTrailBlock(std::max(capacity(), n));
    t.head.resize_uninitialized(n, true);
    t.start.resize_uninitialized(n, true);
    t.count.resize_uninitialized(n, true);
    FillNewTrailSlots(0, n);
}

// Resets the ring indices and leaves the entries in place; with a count of 0 the old entries are
// no longer part of a trail.
void ParticleSystemParticles::ClearTrailHistory()
{
    if (hasTrailHistory)
        FillNewTrailSlots(0, trailHistory.count.size());
}

// Gives each particle a ring of a new size and keeps its newest entries. A new block is needed
// because a ring's place is its particle index times the ring size, so a different size moves all
// rings but the first. A ring size of 0 is refused.
void ParticleSystemParticles::ResizeTrailRings(size_t ringSize)
{
    ParticleTrailHistory& t = trailHistory;
    if (ringSize == 0 || ringSize == t.ringSize)
        return;
    const size_t old = t.ringSize;
    dynamic_array<ParticleTrailHistoryEntry, 16> packed(kMemParticles);
    packed.resize_uninitialized(t.particleCapacity * ringSize, true);
    for (size_t i = 0; i < t.count.size(); ++i)
    {
        // The surviving number is limited by the entries present, the old ring and the new one.
        const uint64_t n = std::min<uint64_t>(std::min<uint64_t>(t.count[i], old), ringSize);
        // The oldest of the n newest entries.
        const uint64_t first = old == 0 ? 0 : (t.start[i] + std::min<uint64_t>(t.count[i], old) - n) % old;
        const ParticleTrailHistoryEntry* src = t.entries.data() + i * old;
        ParticleTrailHistoryEntry* dst = packed.data() + i * ringSize;
        // Unrolls the old ring so that the oldest kept entry lands in slot 0. Shrinking from 4 to
        // 2 with start 3 and 4 entries gives first = (3 + 4 - 2) % 4 = 1, so old slots 1 and 2
        // move to 0 and 1, and the head becomes 1.
        for (uint64_t k = 0; k < n; ++k)
            dst[k] = src[(first + k) % old];
        t.start[i] = 0;
        t.count[i] = n;
        t.head[i] = n == 0 ? ringSize - 1 : n - 1;
    }
    t.entries.swap(packed);
    t.ringSize = ringSize;
}

// Only adds columns: asking for fewer than are in use changes nothing, and more than 2 is cut to
// 2. With one in use, a request for 2 zeroes the second and leaves the first with its running
// values.
void ParticleSystemParticles::SetUsesEmitAccumulators(int wanted)
{
    wanted = std::min(wanted, 2);
    const size_t n = count(), cap = capacity();
    while (emitAccumulatorCount < wanted)
    {
        ParticleArray<float>& a = emitAccumulator[emitAccumulatorCount];
        a.reserve(cap);
        FillParticleArray(a, n, 0.0f);
        ++emitAccumulatorCount;
    }
}

void ParticleSystemParticles::AddCollisionEvent(const Vector3f& intersection, const Vector3f& normal,
                                                const Vector3f& velocityAtHit, int32_t colliderInstanceID,
                                                int32_t messageTargetInstanceID)
{
    collisionEvents.push_back(
        ParticleCollisionEvent{intersection, normal, velocityAtHit, colliderInstanceID, messageTargetInstanceID});
}

// Brings all events for one message target next to each other, so that they can be handled as one
// run. std::sort is not stable, so events of the same target may change their order among
// themselves.
void ParticleSystemParticles::SortCollisionEvents()
{
    std::sort(collisionEvents.begin(), collisionEvents.end(),
              [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
                  return a.messageTargetInstanceID < b.messageTargetInstanceID;
              });
}

void ParticleSystemParticles::Clear()
{
    SetSize(0);
    for (auto& list : triggerLists)
        list.clear();
    if (hasTriggerStateBits)
    {
        // SetSize(0) leaves the bit sets at their length, so the old states would still be there
        // for the next particles. Going through length 0 drops them, and the second resize
        // restores the length.
        const size_t bits = triggerStateBits.size();
        triggerStateBits.resize(0);
        triggerStateBits.resize(bits);
    }
}

// Repeats the last particle in the unused slots up to the next multiple of four, so that code
// reading whole groups of four finds sensible values there. With 5 particles, slots 5, 6 and 7
// become copies of slot 4. The count stays 5, so the padding does not survive as particles and has
// to be renewed after the store changes.
void ParticleSystemParticles::PadToMultipleOfFour()
{
    const size_t n = count();
    if (n == 0)
        return;
    const size_t padded = RoundUpParticleCount(n, 4);
    if (padded > capacity())
        SetCapacity(RoundUpParticleCount(padded, 32));
    // Writes past the column's length but within its capacity, which is why the capacity is raised
    // first. Empty stores have returned earlier, so n - 1 is valid.
    auto pad = [n, padded](ParticleArray<float>& a) {
        float* d = a.data();
        for (size_t i = n; i < padded; ++i)
            d[i] = d[n - 1];
    };
    for (int c = 0; c < 3; ++c)
    {
        pad(position[c]);
        pad(velocity[c]);
        pad(animatedVelocity[c]);
    }
    pad(startSize[0]);
    if (has3DSize)
    {
        pad(startSize[1]);
        pad(startSize[2]);
    }
    if (hasCurrentSize)
    {
        pad(currentSize[0]);
        if (has3DSize)
        {
            pad(currentSize[1]);
            pad(currentSize[2]);
        }
    }
    pad(rotation[2]);
    if (has3DRotation)
    {
        pad(rotation[0]);
        pad(rotation[1]);
    }
    pad(agePercent);
}

// Grants as many new particles as the limit allows and returns the index at which to write them.
// The number granted comes back in requested and the old count in firstOldIndex; both are needed
// for CompactAfterAdd. If nothing is granted, the store keeps its size.
size_t AddParticles(ParticleSystemParticles& ps, size_t maxNumParticles, size_t& requested, size_t& firstOldIndex)
{
    const size_t old = ps.count();
    firstOldIndex = old;
    // With the limit lowered below the live count there is no room at all;
    // the difference must not wrap into a grant of everything.
    if (old >= maxNumParticles || requested == 0)
    {
        requested = 0;
        return RoundUpParticleCount(old, 4);
    }
    const size_t newTotal = std::min(maxNumParticles, old + requested);
    const size_t granted = std::min(newTotal - old, requested);
    requested = granted;
    // New particles start on a multiple of four, so they can be written in whole groups without
    // touching old ones. With 5 old and 3 granted, writing starts at 8 and the size becomes 12;
    // slots 5 to 7 are an unwritten gap until CompactAfterAdd closes it.
    const size_t writeIndex = RoundUpParticleCount(old, 4);
    const size_t newSize = writeIndex + RoundUpParticleCount(granted, 4);
    ps.SetCapacity(RoundUpParticleCount(newSize, 32));
    ps.SetSize(newSize);
    return writeIndex;
}

// Closes the gap that AddParticles left before the new particles and trims the rounding at the
// end. Until it has run, the gap holds slots that are not particles, so the whole store must not
// be simulated or drawn.
void CompactAfterAdd(ParticleSystemParticles& ps, size_t writeIndex, size_t oldCount, size_t added)
{
    if (writeIndex < oldCount || writeIndex + added > ps.count())
    {
        // Only a caller's fault gets here: keep the particles that exist.
        ps.SetSize(std::min(ps.count(), oldCount + added));
        return;
    }
    // Only as many particles as the gap holds are moved, taken from the end. With 5 old,
    // writeIndex 8 and 10 added, slots 15 to 17 move into 5 to 7 and the count becomes 15. Sources
    // start at or after writeIndex and targets end before it, so no copy overwrites one still to
    // be moved.
    const size_t moved = std::min(added, writeIndex - oldCount);
    const size_t from = writeIndex + added - moved;
    for (size_t i = 0; i < moved; ++i)
        ps.CopyParticle(oldCount + i, from + i);
    ps.SetSize(oldCount + added);
}

namespace
{
// An age of exactly 100 is still alive. A NaN age also counts as alive in this test, which is why
// AgeAndKillParticles and SetParticles replace NaN before it gets here.
inline bool ParticleIsDead(const ParticleSystemParticles& ps, size_t i, bool trailsOutlive)
{
    if (!(ps.agePercent[i] > 100.0f))
        return false;
    // When trails outlive their particles, an expired particle stays in the store until its trail
    // has no entries left.
    return !trailsOutlive || !ps.hasTrailHistory || ps.trailHistory.count[i] == 0;
}
}

// Removes the dead from startIndex on; particles before it are neither examined nor moved.
// Survivors may change their index. If newbornCount is given, it drops by one for each kill and
// stops at 0.
void KillDeadParticles(ParticleSystemParticles& ps, size_t startIndex, bool trailsOutlive, size_t* newbornCount,
                       const ParticleDeathHook* hook)
{
    size_t n = ps.count();
    size_t group = startIndex;
    const float* age = ps.agePercent.data();
    while (group < n)
    {
        // Most groups hold no dead particle: one branch-free test of four
        // lanes skips them.
        if (group + 4 <= n && !((age[group] > 100.0f) | (age[group + 1] > 100.0f) | (age[group + 2] > 100.0f) |
                                (age[group + 3] > 100.0f)))
        {
            group += 4;
            continue;
        }
        bool killed = false;
        // From the highest lane down, so that a kill moves in a particle that
        // this pass has not examined only at or above its own lane.
        size_t last = std::min(group + 3, n - 1);
        // The comparison comes before the decrement, so the loop also ends properly for group 0,
        // where an unsigned index cannot go below zero.
        for (size_t lane = last + 1; lane-- > group;)
        {
            if (lane >= n || !ParticleIsDead(ps, lane, trailsOutlive))
                continue;
            // Called before the removal, while the slot still holds the dying particle. The hook
            // must not resize the store, because the age pointer and n are held across the call.
            if (hook != nullptr && hook->onDeath != nullptr)
                hook->onDeath(hook->user, ps, lane);
            // Lowers n as well. With ages 150, 20, 20, 20, 130, killing lane 0 brings in the 130
            // and n becomes 4; since something was killed, the same group is walked again and the
            // 130 is removed too, leaving 3.
            ps.KillParticle(lane, n);
            killed = true;
            if (newbornCount != nullptr && *newbornCount > 0)
                --*newbornCount;
        }
        // A particle moved in from the end may be dead as well.
        if (!killed)
            group += 4;
    }
    // The arrays are cut once, after the walk, so the age pointer stays valid during it.
    ps.SetSize(n);
}

// Advances the particles from startIndex on by dt: first ages, then positions, then deaths, then
// rotation. Positions come before the deaths, so a death hook sees the particle where its last
// step ended.
void AgeAndKillParticles(ParticleSystemParticles& ps, size_t startIndex, float dt, bool trailsOutlive,
                         size_t* newbornCount, const ParticleDeathHook* hook)
{
    const size_t n = ps.count();
    if (startIndex >= n)
        return;
    float* __restrict age = ps.agePercent.data();
    const float* __restrict inv = ps.invStartLifetime.data();
    // Ages are percentages of the lifetime. With dt 0.02 and a lifetime of 5, the inverse is 0.2
    // and the age rises by 2 * 0.2 = 0.4 per step.
    const float scale = dt * 100.0f;
    // Written so that a NaN age (0 × an infinite inverse lifetime) counts as
    // dead rather than living for ever.
    // Four lanes at a time over whole groups, then the remaining lanes one by
    // one; Min(a, max) is a < max ? a : max, lane by lane.
    const size_t groupsEnd = startIndex + ((n - startIndex) & ~size_t(3));
    uint32_t anyDead = 0;
    {
        const float4 scale4(scale), maxAge(kParticleMaxAgePercent), hundred(100.0f);
        float4 dead(0.0f);
        // The groups count from startIndex, which need not be a multiple of four, hence the
        // unaligned loads. With startIndex 2 and 9 particles, groupsEnd is 6: lanes 2 to 5 go
        // together, then 6, 7 and 8 singly.
        for (size_t i = startIndex; i < groupsEnd; i += 4)
        {
            const float4 a = Min(float4::LoadUnaligned(age + i) + scale4 * float4::LoadUnaligned(inv + i), maxAge);
            a.StoreUnaligned(age + i);
            // Collects the comparison masks of all groups, so that one test after the loop tells
            // whether anything died.
            dead = float4(_mm_or_ps(dead.v, (a > hundred).v));
        }
        anyDead = AnyTrue(dead) ? 1U : 0U;
    }
    for (size_t i = groupsEnd; i < n; ++i)
    {
        const float a = age[i] + scale * inv[i];
        const float clamped = a < kParticleMaxAgePercent ? a : kParticleMaxAgePercent;
        age[i] = clamped;
        anyDead |= clamped > 100.0f ? 1U : 0U;
    }

    const bool outlive = trailsOutlive && ps.hasTrailHistory;
    // An expired particle kept for its trail must stand still, so its velocities are cleared
    // before the positions are advanced.
    if (outlive && anyDead != 0)
    {
        for (size_t i = startIndex; i < n; ++i)
        {
            if (age[i] > 100.0f)
            {
                for (int c = 0; c < 3; ++c)
                {
                    ps.velocity[c].data()[i] = 0.0f;
                    ps.animatedVelocity[c].data()[i] = 0.0f;
                }
            }
        }
    }
    for (int c = 0; c < 3; ++c)
    {
        float* __restrict p = ps.position[c].data();
        const float* __restrict v = ps.velocity[c].data();
        const float* __restrict av = ps.animatedVelocity[c].data();
        const float4 dt4(dt);
        for (size_t i = startIndex; i < groupsEnd; i += 4)
            (float4::LoadUnaligned(p + i) + (float4::LoadUnaligned(v + i) + float4::LoadUnaligned(av + i)) * dt4)
                .StoreUnaligned(p + i);
        for (size_t i = groupsEnd; i < n; ++i)
            p[i] += (v[i] + av[i]) * dt;
    }
    // No particle passed 100 %: the kill walk has nothing to find.
    if (anyDead != 0)
        KillDeadParticles(ps, startIndex, outlive, newbornCount, hook);

    // Runs after the kills, so only survivors are turned. The count and the column pointers are
    // read anew because the kill walk may have shrunk the store.
    if (ps.hasAngularVelocity)
    {
        const size_t live = ps.count();
        for (int c = ps.has3DRotation ? 0 : 2; c < 3; ++c)
        {
            float* r = ps.rotation[c].data();
            const float* w = ps.angularVelocity[c].data();
            for (size_t i = startIndex; i < live; ++i)
                r[i] += w[i] * dt;
        }
    }
}

// Fills one record per particle, up to the smaller of count and the particles present; further
// records are left alone. It also changes the store, since the rotation axis and both emit
// accumulators are switched on first. That has to happen before the pointers are taken, as it may
// allocate.
void GetParticles(ParticleSystemParticles& ps, ParticleSystemParticleRecord* records, size_t count)
{
    ps.SetUsesRotationAxis();
    ps.SetUsesEmitAccumulators(2);
    count = std::min(count, ps.count());
    // The columns' addresses and the presence flags are read once: the
    // records cannot alias them, and the loop stays free of reloads.
    const float* position[3];
    const float* velocity[3];
    const float* animated[3];
    const float* birth[3];
    const float* axis[3];
    for (int c = 0; c < 3; ++c)
    {
        position[c] = ps.position[c].data();
        velocity[c] = ps.velocity[c].data();
        animated[c] = ps.animatedVelocity[c].data();
        birth[c] = ps.hasBirthEmitterVelocity ? ps.birthEmitterVelocity[c].data() : nullptr;
        axis[c] = ps.rotationAxis[c].data();
    }
    // Columns not in use get a null pointer and read as zero, except that y and z of the size
    // repeat x.
    const bool rotation3D = ps.has3DRotation;
    const bool angular = ps.hasAngularVelocity;
    const bool angular3D = angular && rotation3D;
    const bool size3D = ps.has3DSize;
    const float* rotationX = rotation3D ? ps.rotation[0].data() : nullptr;
    const float* rotationY = rotation3D ? ps.rotation[1].data() : nullptr;
    const float* rotationZ = ps.rotation[2].data();
    const float* angularX = angular3D ? ps.angularVelocity[0].data() : nullptr;
    const float* angularY = angular3D ? ps.angularVelocity[1].data() : nullptr;
    const float* angularZ = angular ? ps.angularVelocity[2].data() : nullptr;
    const float* sizeX = ps.startSize[0].data();
    const float* sizeY = size3D ? ps.startSize[1].data() : nullptr;
    const float* sizeZ = size3D ? ps.startSize[2].data() : nullptr;
    const ColorRGBA32* color = ps.color.data();
    const uint32_t* seed = ps.randomSeed.data();
    const float* age = ps.agePercent.data();
    const float* invStart = ps.invStartLifetime.data();
    const float* accumulator0 = ps.emitAccumulatorCount > 0 ? ps.emitAccumulator[0].data() : nullptr;
    const float* accumulator1 = ps.emitAccumulatorCount > 1 ? ps.emitAccumulator[1].data() : nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystemParticleRecord& r = records[i];
        for (int c = 0; c < 3; ++c)
        {
            r.position[c] = position[c][i];
            r.velocity[c] = velocity[c][i];
            r.animatedVelocity[c] = animated[c][i];
            r.birthEmitterVelocity[c] = birth[c] != nullptr ? birth[c][i] : 0.0f;
            r.rotationAxis[c] = axis[c][i];
        }
        r.rotation[0] = rotation3D ? rotationX[i] : 0.0f;
        r.rotation[1] = rotation3D ? rotationY[i] : 0.0f;
        r.rotation[2] = rotationZ[i];
        r.angularVelocity[0] = angular3D ? angularX[i] : 0.0f;
        r.angularVelocity[1] = angular3D ? angularY[i] : 0.0f;
        r.angularVelocity[2] = angular ? angularZ[i] : 0.0f;
        r.startSize[0] = sizeX[i];
        r.startSize[1] = size3D ? sizeY[i] : r.startSize[0];
        r.startSize[2] = size3D ? sizeZ[i] : r.startSize[0];
        std::memcpy(&r.color, &color[i], sizeof(uint32_t));
        r.randomSeed = seed[i];
        const float inv = invStart[i];
        // Age 25 with an inverse lifetime of 0.2 gives (1 - 0.25) / 0.2 = 3.75 remaining of 5. An
        // inverse of 0 yields an infinite lifetime, which SetParticles accepts again.
        r.remainingLifetime = (age[i] * -0.01f + 1.0f) / inv;
        r.startLifetime = 1.0f / inv;
        r.emitAccumulator[0] = accumulator0 != nullptr ? accumulator0[i] : 0.0f;
        r.emitAccumulator[1] = accumulator1 != nullptr ? accumulator1[i] : 0.0f;
    }
}

// Replaces the store's particles with the records, then removes those that are already dead, so
// the final count can be lower than the one passed in. The result reports the largest size seen
// and whether a 3D mode had to be turned on.
ParticleRecordWriteResult SetParticles(ParticleSystemParticles& ps, ParticleSystemParticleRecord* records,
                                       size_t count, float maxParticleSize)
{
    ParticleRecordWriteResult result;
    result.maxParticleSize = maxParticleSize;
    bool wants3DRotation = false;
    bool wants3DSize = false;
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystemParticleRecord& r = records[i];
        // Changes the caller's record. More time remaining than the whole lifetime would otherwise
        // give a negative age.
        r.remainingLifetime = std::min(r.remainingLifetime, r.startLifetime);
        result.maxParticleSize = std::max({result.maxParticleSize, r.startSize[0], r.startSize[1], r.startSize[2]});
        // Anything that turns about x or y, or a size that differs between axes, needs the extra
        // columns. The modes are only turned on here, not off.
        if (r.rotation[0] != 0.0f || r.rotation[1] != 0.0f || r.angularVelocity[0] != 0.0f ||
            r.angularVelocity[1] != 0.0f)
            wants3DRotation = true;
        if (r.startSize[0] != r.startSize[1] || r.startSize[0] != r.startSize[2])
            wants3DSize = true;
    }
    if (wants3DRotation && !ps.has3DRotation)
    {
        ps.SetUses3DRotation(true);
        result.force3DRotation = true;
    }
    if (wants3DSize && !ps.has3DSize)
    {
        ps.SetUses3DSize(true);
        result.force3DSize = true;
    }
    // All switches and resizing come before the column pointers below are read, since each of them
    // may move the memory.
    ps.SetUsesRotationAxis();
    ps.SetUsesEmitAccumulators(2);
    ps.SetCapacity(RoundUpParticleCount(count, 32));
    ps.SetSize(count);

    // The columns' addresses and the presence flags are read once (see
    // GetParticles).
    float* position[3];
    float* velocity[3];
    float* animated[3];
    float* birth[3];
    float* axis[3];
    for (int c = 0; c < 3; ++c)
    {
        position[c] = ps.position[c].data();
        velocity[c] = ps.velocity[c].data();
        animated[c] = ps.animatedVelocity[c].data();
        birth[c] = ps.hasBirthEmitterVelocity ? ps.birthEmitterVelocity[c].data() : nullptr;
        axis[c] = ps.rotationAxis[c].data();
    }
    const bool rotation3D = ps.has3DRotation;
    const bool angular = ps.hasAngularVelocity;
    const bool size3D = ps.has3DSize;
    float* rotationX = rotation3D ? ps.rotation[0].data() : nullptr;
    float* rotationY = rotation3D ? ps.rotation[1].data() : nullptr;
    float* rotationZ = ps.rotation[2].data();
    float* angularX = angular && rotation3D ? ps.angularVelocity[0].data() : nullptr;
    float* angularY = angular && rotation3D ? ps.angularVelocity[1].data() : nullptr;
    float* angularZ = angular ? ps.angularVelocity[2].data() : nullptr;
    float* sizeX = ps.startSize[0].data();
    float* sizeY = size3D ? ps.startSize[1].data() : nullptr;
    float* sizeZ = size3D ? ps.startSize[2].data() : nullptr;
    ColorRGBA32* color = ps.color.data();
    uint32_t* seed = ps.randomSeed.data();
    float* age = ps.agePercent.data();
    float* invStart = ps.invStartLifetime.data();
    const int32_t accumulators = std::min(ps.emitAccumulatorCount, 2);
    float* accumulator[2] = {accumulators > 0 ? ps.emitAccumulator[0].data() : nullptr,
                             accumulators > 1 ? ps.emitAccumulator[1].data() : nullptr};
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleSystemParticleRecord& r = records[i];
        for (int c = 0; c < 3; ++c)
        {
            position[c][i] = r.position[c];
            velocity[c][i] = r.velocity[c];
            animated[c][i] = r.animatedVelocity[c];
            axis[c][i] = r.rotationAxis[c];
            if (birth[c] != nullptr)
                birth[c][i] = r.birthEmitterVelocity[c];
        }
        rotationZ[i] = r.rotation[2];
        if (rotation3D)
        {
            rotationX[i] = r.rotation[0];
            rotationY[i] = r.rotation[1];
        }
        if (angular)
        {
            angularZ[i] = r.angularVelocity[2];
            if (rotation3D)
            {
                angularX[i] = r.angularVelocity[0];
                angularY[i] = r.angularVelocity[1];
            }
        }
        sizeX[i] = r.startSize[0];
        if (size3D)
        {
            sizeY[i] = r.startSize[1];
            sizeZ[i] = r.startSize[2];
        }
        std::memcpy(&color[i], &r.color, sizeof(uint32_t));
        seed[i] = r.randomSeed;
        const float start = r.startLifetime;
        // A lifetime of 5 with 3.75 remaining gives age 25. Zero and infinite lifetimes are set
        // apart because 0 / 0 and infinity minus infinity would make the age NaN.
        if (std::isnan(start) || std::isnan(r.remainingLifetime))
            age[i] = 101.0f; // written dead, killed below
        else if (start == 0.0f || std::isinf(start))
            age[i] = 0.0f;
        else
            age[i] = (start - r.remainingLifetime) / start * 100.0f;
        // An infinite lifetime stores 0, so the particle does not age; a zero lifetime stores
        // infinity, so it expires in the next ageing step.
        invStart[i] = 1.0f / start;
        for (int32_t a = 0; a < accumulators; ++a)
            accumulator[a][i] = r.emitAccumulator[a];
    }
    // The states belonged to the particles that were just replaced.
    if (ps.hasTriggerStateBits)
        for (size_t i = 0; i < count; ++i)
            ps.triggerStateBits.reset(i);
    // Trails do not delay death here: a record written with an age above 100 is removed at once,
    // for instance one with negative time remaining.
    KillDeadParticles(ps, 0, false);
    return result;
}
