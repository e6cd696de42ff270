/*
 * Checks the per-attribute particle storage with gtest: adding, aging, killing, optional arrays,
 * trail rings, collision events, padding, reference counting and conversion to and from records.
 * The helpers give each particle a number from which its position, size and seed derive, so a test
 * can tell where a particle went after the storage moved it. Adding takes two calls in order:
 * AddParticles hands out slots starting at a multiple of four, the caller fills them, and
 * CompactAfterAdd closes the gap. The last test runs random operations against a plain vector that
 * repeats the storage's move rules and compares the two after each step.
 */
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Writes particle i as a recognisable particle of identity id: every present
// attribute derives from id, so that a particle can be followed through
// copies.
void WriteTestParticle(ParticleSystemParticles& ps, size_t i, float id)
{
    for (int c = 0; c < 3; ++c)
    {
        ps.position[c][i] = id + c * 0.25f;
        ps.velocity[c][i] = 0.0f;
        ps.animatedVelocity[c][i] = 0.0f;
        // Optional arrays are written only when their switch is on; the random test expects just
        // the present arrays to follow the particle count.
        if (ps.hasRotationAxis)
            ps.rotationAxis[c][i] = id;
        if (ps.hasNoiseSum)
            ps.noiseSum[c][i] = id;
    }
    // Rotation index 2 is written without a check, while indices 0 and 1 need 3D rotation. Start
    // size works the other way round: index 0 is unconditional, and 1 and 2 depend on has3DSize.
    ps.rotation[2][i] = id;
    if (ps.has3DRotation)
        ps.rotation[0][i] = ps.rotation[1][i] = -id;
    ps.startSize[0][i] = id;
    if (ps.has3DSize)
        ps.startSize[1][i] = ps.startSize[2][i] = id + 1.0f;
    ps.color[i] = ColorRGBA32{1, 2, 3, 4};
    ps.randomSeed[i] = static_cast<uint32_t>(id);
    ps.agePercent[i] = 0.0f;
    // With an inverse lifetime of 1, a time step of 0.5 adds 50 percent of age, which the aging
    // tests count on.
    ps.invStartLifetime[i] = 1.0f;
    for (int a = 0; a < ps.emitAccumulatorCount; ++a)
        ps.emitAccumulator[a][i] = id;
    if (ps.hasCustomData[0])
        for (auto& stream : ps.customData1)
            stream[i] = id;
}

// Position index 0 carries the id with no offset, so it reads the id back until a velocity moves
// the particle.
float Identity(const ParticleSystemParticles& ps, size_t i) { return ps.position[0][i]; }

// Appends n particles through AddParticles and CompactAfterAdd, numbering them
// from nextId; returns the number granted.
size_t AddTestParticles(ParticleSystemParticles& ps, size_t maxCount, size_t n, float& nextId)
{
    // requested goes in as the wish and comes back as the number granted; first comes back as the
    // live count before the add. CompactAfterAdd needs both.
    size_t requested = n, first = 0;
    const size_t writeIndex = AddParticles(ps, maxCount, requested, first);
    // New particles start on a group of four even when the live count does not end on one, which
    // is how a gap can open before them.
    EXPECT_EQ(writeIndex % 4, 0U);
    // The granted slots are filled before compaction, because CompactAfterAdd moves finished
    // particles. nextId advances only by the granted number.
    for (size_t k = 0; k < requested; ++k)
        WriteTestParticle(ps, writeIndex + k, nextId++);
    CompactAfterAdd(ps, writeIndex, first, requested);
    return requested;
}

std::vector<float> Identities(const ParticleSystemParticles& ps)
{
    std::vector<float> ids;
    for (size_t i = 0; i < ps.count(); ++i)
        ids.push_back(Identity(ps, i));
    return ids;
}
} // namespace

TEST(ParticleSystemParticles, AddingFiveToFiveWritesAtEightAndLeavesNoHole)
{
    ParticleSystemParticles ps;
    float id = 0.0f;
    // Five live particles end at index 4 and the next multiple of four is 8, so slots 5 to 7 are
    // the gap that the second add must close.
    ASSERT_EQ(AddTestParticles(ps, 1000, 5, id), 5U);
    size_t requested = 5, first = 0;
    const size_t writeIndex = AddParticles(ps, 1000, requested, first);
    EXPECT_EQ(writeIndex, 8U);
    EXPECT_EQ(first, 5U);
    EXPECT_EQ(requested, 5U);
    // Capacity comes in whole blocks of 32, whatever the particle count.
    EXPECT_EQ(ps.capacity() % 32, 0U);
    for (size_t k = 0; k < 5; ++k)
        WriteTestParticle(ps, writeIndex + k, 5.0f + k);
    CompactAfterAdd(ps, writeIndex, first, 5);
    // The last three new particles (7, 8, 9) fill the gap 5..7.
    EXPECT_EQ(Identities(ps), (std::vector<float>{0, 1, 2, 3, 4, 7, 8, 9, 5, 6}));
}

TEST(ParticleSystemParticles, AddingObeysTheLimit)
{
    struct Case
    {
        size_t live, limit, requested, granted;
    } cases[] = {
        {8, 10, 5, 2},  // only the difference
        {10, 10, 5, 0}, // at the limit
        {10, 5, 3, 0},  // the limit lowered below the live count grants nothing
        {0, 10, 0, 0},
    };
    // The live particles are created under a limit of 1000, and only the add under test uses the
    // limit of the case: 8 live, limit 10 and 5 requested leaves 10 - 8 = 2.
    for (const Case& c : cases)
    {
        ParticleSystemParticles ps;
        float id = 0.0f;
        AddTestParticles(ps, 1000, c.live, id);
        EXPECT_EQ(AddTestParticles(ps, c.limit, c.requested, id), c.granted) << c.live << " " << c.limit;
        EXPECT_EQ(ps.count(), c.live + c.granted);
    }
}

TEST(ParticleSystemParticles, AgingClampsAndKillsOnlyPastOneHundred)
{
    ParticleSystemParticles ps;
    float id = 0.0f;
    AddTestParticles(ps, 1000, 3, id);
    ps.agePercent[0] = 50.0f; // reaches exactly 100: lives
    ps.agePercent[1] = 99.0f; // passes 100: clamped and killed
    ps.agePercent[2] = 10.0f;
    ps.invStartLifetime[0] = ps.invStartLifetime[1] = ps.invStartLifetime[2] = 1.0f;
    ps.velocity[0][2] = 2.0f;
    ps.animatedVelocity[0][2] = 1.0f;
    size_t newborn = 1;
    // Each age rises by 0.5 × 1 × 100 = 50: 50 becomes 100, 99 becomes 149 and 10 becomes 60. The
    // one death also lowers newborn from 1 to 0.
    AgeAndKillParticles(ps, 0, 0.5f, false, &newborn);
    ASSERT_EQ(ps.count(), 2U);
    EXPECT_EQ(ps.agePercent[0], 100.0f);
    EXPECT_EQ(Identity(ps, 1), 2.0f + 1.5f); // particle 2 moved down and integrated by (2 + 1) × 0.5
    EXPECT_EQ(newborn, 0U);

    // The clamp: one step far past the end stops at the smallest float above 100.
    ps.invStartLifetime[0] = 1e6f;
    // An inverse lifetime of 0 stops particle 1 from aging, so only particle 0 crosses the end in
    // this step.
    ps.invStartLifetime[1] = 0.0f;
    ps.trailHistory.ringSize = 4;
    ps.SetUsesTrailHistory();
    // Two remaining trail points, together with the true argument below, keep the dead particle 0
    // in its slot, so that its clamped age can still be read.
    ps.trailHistory.count[0] = 2;
    AgeAndKillParticles(ps, 0, 1.0f, true, &newborn);
    ASSERT_EQ(ps.count(), 2U);
    EXPECT_EQ(ps.agePercent[0], std::nextafter(100.0f, 200.0f));
    EXPECT_EQ(kParticleMaxAgePercent, std::nextafter(100.0f, 200.0f));
    EXPECT_EQ(newborn, 0U); // never below 0
}

TEST(ParticleSystemParticles, TrailsOutliveTheirParticles)
{
    ParticleSystemParticles ps;
    float id = 0.0f;
    AddTestParticles(ps, 1000, 2, id);
    ps.SetUsesTrailHistory();
    // At 100 the particle still counts as alive; the step of 0.1 adds 10 and takes it past the
    // end.
    ps.agePercent[0] = 100.0f;
    ps.velocity[1][0] = 5.0f;
    ps.animatedVelocity[2][0] = 5.0f;
    ps.trailHistory.count[0] = 3;
    AgeAndKillParticles(ps, 0, 0.1f, true);
    ASSERT_EQ(ps.count(), 2U);
    // A dead particle that stays for its trail has both velocities cleared, and the step does not
    // move it.
    EXPECT_EQ(ps.velocity[1][0], 0.0f);
    EXPECT_EQ(ps.animatedVelocity[2][0], 0.0f);
    EXPECT_EQ(ps.position[1][0], 0.25f); // stayed where it died
    // Once the trail is empty, the same call removes the particle. Particle 1 then moves into slot
    // 0, which is why the block below sets index 0 again.
    ps.trailHistory.count[0] = 0;
    AgeAndKillParticles(ps, 0, 0.1f, true);
    EXPECT_EQ(Identities(ps), std::vector<float>{1.0f});
    // Trails that die with the particles kill at once.
    ps.agePercent[0] = 100.0f;
    ps.trailHistory.count[0] = 3;
    AgeAndKillParticles(ps, 0, 0.1f, false);
    EXPECT_EQ(ps.count(), 0U);
}

TEST(ParticleSystemParticles, KillWalkReexaminesParticlesMovedInFromTheEnd)
{
    ParticleSystemParticles ps;
    float id = 0.0f;
    AddTestParticles(ps, 1000, 9, id);
    // Dead: 1, 3, 7, 8; the end particles that move down are dead too.
    for (size_t i : {1, 3, 7, 8})
        ps.agePercent[i] = 101.0f;
    size_t newborn = 10;
    // By the group walk that the random test spells out, slot 3 takes particle 8 and slot 1 takes
    // 7. Both are dead, so the group is examined again and takes 6 and 5, leaving 0, 5, 2, 6, 4.
    KillDeadParticles(ps, 0, false, &newborn);
    std::vector<float> ids = Identities(ps);
    // Sorted because a kill fills the hole with the last particle and so does not keep the order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<float>{0, 2, 4, 5, 6}));
    // Four kills lower the counter from 10 to 6.
    EXPECT_EQ(newborn, 6U);
}

TEST(ParticleSystemParticles, PresenceSwitchesFillExistingParticles)
{
    ParticleSystemParticles ps;
    float id = 0.0f;
    AddTestParticles(ps, 1000, 3, id);
    ps.SetUsesRotationAxis();
    ps.SetUsesAngularVelocity();
    ps.SetUsesCurrentSize();
    // Set before 3D size is switched on, so that reading 7 at index 2 below proves that the switch
    // copied index 0 into the new axes.
    ps.currentSize[0][2] = 7.0f;
    ps.SetUses3DSize(true);
    ps.SetUses3DRotation(true);
    ps.SetUsesEmitAccumulators(1);
    ps.SetUsesEmitAccumulators(2);
    ps.SetUsesEmitAccumulators(1); // never lowers
    ps.SetUsesCustomData(1);
    ps.SetUsesLightBits();
    ps.SetUsesTriggerStateBits(true);
    for (size_t i = 0; i < 3; ++i)
    {
        // Particles that existed before the switch receive the default axis (0, 1, 0).
        EXPECT_EQ(ps.rotationAxis[1][i], 1.0f);
        EXPECT_EQ(ps.rotationAxis[0][i], 0.0f);
        EXPECT_EQ(ps.startSize[1][i], ps.startSize[0][i]);
        EXPECT_EQ(ps.startSize[2][i], ps.startSize[0][i]);
        EXPECT_EQ(ps.angularVelocity[0][i], 0.0f);
        EXPECT_EQ(ps.rotation[1][i], 0.0f);
        EXPECT_EQ(ps.customData2[3][i], 0.0f);
        EXPECT_EQ(ps.emitAccumulator[1][i], 0.0f);
    }
    EXPECT_EQ(ps.currentSize[2][2], 7.0f);
    EXPECT_EQ(ps.emitAccumulatorCount, 2);
    EXPECT_GE(ps.lightBits.size(), ps.capacity());
    EXPECT_GE(ps.triggerStateBits.size(), ps.capacity());
    ps.SetUsesTriggerStateBits(false);
    EXPECT_EQ(ps.triggerStateBits.size(), 0U);
}

TEST(ParticleSystemParticles, CopyParticleCopiesAWrappedTrailRing)
{
    ParticleSystemParticles ps;
    float id = 0.0f;
    AddTestParticles(ps, 1000, 2, id);
    ps.SetUsesTrailHistory();
    ParticleTrailHistory& t = ps.trailHistory;
    // The rest of the test relies on rings of four: particle i owns entries 4i to 4i + 3, so the
    // ring of particle 1 begins at entry 4.
    ASSERT_EQ(t.ringSize, 4U);
    // An empty ring has its head on the last entry, ringSize - 1.
    EXPECT_EQ(t.head[0], 3U);
    // Particle 1 uses entries 3, 0, 1 of its ring (start 3, count 3).
    ParticleTrailHistoryEntry* ring1 = t.entries.data() + 4;
    for (int e = 0; e < 4; ++e)
        ring1[e] = {float(e), 0, 0, 0};
    // The used run wraps: it starts at 3, goes on to (3 + 1) % 4 = 0 and ends at 1, where head
    // stands.
    t.start[1] = 3;
    t.count[1] = 3;
    t.head[1] = 1;
    ParticleTrailHistoryEntry* ring0 = t.entries.data();
    // The value -1 marks the target ring, so that an entry the copy left alone can be told from a
    // copied one.
    for (int e = 0; e < 4; ++e)
        ring0[e] = {-1, -1, -1, -1};
    ps.CopyParticle(0, 1);
    EXPECT_EQ(ring0[3].x, 3.0f);
    EXPECT_EQ(ring0[0].x, 0.0f);
    EXPECT_EQ(ring0[1].x, 1.0f);
    EXPECT_EQ(ring0[2].x, -1.0f); // unused entry untouched
    EXPECT_EQ(t.start[0], 3U);
    EXPECT_EQ(t.count[0], 3U);
    EXPECT_EQ(t.head[0], 1U);

    // Growing keeps each ring in place and gives new slots an empty ring.
    AddTestParticles(ps, 1000, 40, id);
    EXPECT_EQ(t.entries.data()[0 * 4 + 3].x, 3.0f);
    // With 2 + 40 particles, index 41 is the last slot in use.
    EXPECT_EQ(t.count[41], 0U);
    EXPECT_EQ(t.head[41], 3U);
    EXPECT_GE(t.particleCapacity, ps.capacity());
}

TEST(ParticleSystemParticles, CollisionEventsSortByMessageTarget)
{
    ParticleSystemParticles ps;
    const Vector3f zero{0, 0, 0};
    // The collider id is twice the target id, so the check on event 0 shows that the sort moves
    // whole events: -5 brings its -10 along.
    for (int32_t id : {30, -5, 12, 30, 7})
        ps.AddCollisionEvent(zero, zero, zero, id * 2, id);
    ps.SortCollisionEvents();
    std::vector<int32_t> order;
    for (const ParticleCollisionEvent& e : ps.collisionEvents)
        order.push_back(e.messageTargetInstanceID);
    EXPECT_EQ(order, (std::vector<int32_t>{-5, 7, 12, 30, 30}));
    EXPECT_EQ(ps.collisionEvents[0].colliderInstanceID, -10);
}

TEST(ParticleSystemParticles, PaddingCopiesTheLastParticle)
{
    ParticleSystemParticles ps;
    float id = 0.0f;
    AddTestParticles(ps, 1000, 5, id);
    ps.agePercent[4] = 42.0f;
    ps.PadToMultipleOfFour();
    EXPECT_EQ(ps.count(), 5U);
    // Slots 5 to 7 lie past the count and are therefore read through data(). They repeat particle
    // 4 to complete the second group of four.
    for (size_t i = 5; i < 8; ++i)
    {
        EXPECT_EQ(ps.position[0].data()[i], 4.0f);
        EXPECT_EQ(ps.agePercent.data()[i], 42.0f);
    }
}

TEST(ParticleSystemParticles, LastReleaseIsReportedOnce)
{
    ParticleSystemParticles ps;
    constexpr int kThreads = 4, kRounds = 10000;
    // A new object already holds one reference. The 40000 retains are matched by 40000 releases
    // across the threads, so none of those is the last; the single Release at the end drops the
    // initial reference.
    for (int i = 0; i < kThreads * kRounds; ++i)
        ps.Retain();
    std::atomic<int> lastReleases{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
                if (ps.Release())
                    ++lastReleases;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(lastReleases.load(), 0);
    EXPECT_TRUE(ps.Release());
}

TEST(ParticleSystemParticles, RecordsRoundTrip)
{
    ParticleSystemParticles ps;
    ParticleSystemParticleRecord r{};
    for (int c = 0; c < 3; ++c)
    {
        r.position[c] = 1.0f + c;
        r.velocity[c] = 4.0f + c;
        r.animatedVelocity[c] = 7.0f + c;
        r.rotationAxis[c] = c == 2 ? 1.0f : 0.0f;
        r.startSize[c] = 2.0f;
    }
    r.rotation[2] = 0.5f;
    r.color = 0x11223344U;
    r.randomSeed = 99;
    r.startLifetime = 4.0f;
    r.remainingLifetime = 1.0f;
    r.emitAccumulator[0] = 0.25f;
    r.emitAccumulator[1] = 0.75f;

    ParticleSystemParticleRecord in[3] = {r, r, r};
    in[1].startLifetime = 0.0f; // age 0, infinite inverse
    in[1].remainingLifetime = 0.0f;
    in[2].remainingLifetime = 9.0f; // clamped to the start lifetime
    ParticleRecordWriteResult result = SetParticles(ps, in, 3, 0.5f);
    // The records rotate only about index 2 and have three equal sizes, so neither 3D mode is
    // needed.
    EXPECT_FALSE(result.force3DRotation);
    EXPECT_FALSE(result.force3DSize);
    EXPECT_EQ(result.maxParticleSize, 2.0f);
    ASSERT_EQ(ps.count(), 3U);
    // With 1 of 4 left, (4 - 1) / 4 = 75 percent of the life is over.
    EXPECT_EQ(ps.agePercent[0], 75.0f);
    EXPECT_EQ(ps.agePercent[1], 0.0f);
    EXPECT_TRUE(std::isinf(ps.invStartLifetime[1]));
    EXPECT_EQ(ps.agePercent[2], 0.0f);
    // SetParticles writes the clamped lifetime back into the caller's record.
    EXPECT_EQ(in[2].remainingLifetime, 4.0f);

    ParticleSystemParticleRecord out[3];
    // The 0xff fill lets the byte comparison catch any byte of the record that GetParticles leaves
    // unwritten.
    std::memset(out, 0xff, sizeof(out));
    GetParticles(ps, out, 3);
    EXPECT_EQ(std::memcmp(&out[0], &r, sizeof(r)), 0);
    EXPECT_EQ(out[1].startLifetime, 0.0f);

    // Without angular velocity and 3D size the record shows zeros and x.
    EXPECT_EQ(out[0].angularVelocity[2], 0.0f);
    EXPECT_EQ(out[0].startSize[1], out[0].startSize[0]);
}

TEST(ParticleSystemParticles, RecordsForceThreeDimensionsAndDropTheDead)
{
    ParticleSystemParticles ps;
    ParticleSystemParticleRecord r{};
    r.startLifetime = 2.0f;
    r.remainingLifetime = 1.0f;
    r.startSize[0] = r.startSize[1] = r.startSize[2] = 1.0f;
    ParticleSystemParticleRecord in[5] = {r, r, r, r, r};
    // A single record with a rotation about index 0 switches 3D rotation on for the whole storage;
    // a single one with unequal sizes does the same for size.
    in[0].rotation[0] = 0.5f;
    in[1].startSize[2] = 3.0f;
    in[2].remainingLifetime = -1.0f;                                   // dead
    in[3].startLifetime = std::numeric_limits<float>::quiet_NaN();     // dead, not immortal
    in[4].remainingLifetime = std::numeric_limits<float>::quiet_NaN(); // dead
    in[4].randomSeed = 4;
    in[1].randomSeed = 1;
    ParticleRecordWriteResult result = SetParticles(ps, in, 5, 0.0f);
    EXPECT_TRUE(result.force3DRotation);
    EXPECT_TRUE(result.force3DSize);
    EXPECT_EQ(result.maxParticleSize, 3.0f);
    ASSERT_EQ(ps.count(), 2U);
    EXPECT_TRUE(ps.has3DRotation && ps.has3DSize);
    std::vector<uint32_t> seeds{ps.randomSeed[0], ps.randomSeed[1]};
    // The seeds show which records survived: in[0] has 0 and in[1] has 1, while a surviving in[4]
    // would show as 4. The check does not depend on their order.
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(seeds, (std::vector<uint32_t>{0, 1}));
}

// Random sequences of adds, kills, aging and presence switches on the storage
// and on a plain vector of identities that follows the same rules.
TEST(ParticleSystemParticles, BehavesAsAModelUnderRandomOperations)
{
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        // The standard fixes the sequence of mt19937 for a given seed, so the seed and step
        // printed on failure are enough to repeat a run.
        std::mt19937 rng(seed);
        ParticleSystemParticles ps;
        std::vector<float> model;
        float nextId = 0.0f;
        const size_t limit = 300;
        for (int step = 0; step < 200; ++step)
        {
            switch (rng() % 4)
            {
            case 0:
            {
                const size_t n = rng() % 40;
                const float firstId = nextId;
                const size_t granted = AddTestParticles(ps, limit, n, nextId);
                const size_t old = model.size();
                // Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
                const size_t writeIndex = (old + 3) / 4 * 4;
                std::vector<float> added;
                for (size_t k = 0; k < granted; ++k)
                    added.push_back(firstId + k);
                // The last min(added, gap) particles move into the gap first.
                const size_t moved = std::min(granted, writeIndex - old);
                // slots[0] stands for index old. With 5 old and 5 granted, three gap slots precede
                // 5 to 9; the gap takes 7, 8, 9, and the cut to five entries leaves 7, 8, 9, 5, 6.
                std::vector<float> slots(writeIndex + granted - old);
                for (size_t k = 0; k < granted; ++k)
                    slots[writeIndex - old + k] = added[k];
                for (size_t k = 0; k < moved; ++k)
                    slots[k] = added[granted - moved + k];
                slots.resize(granted);
                model.insert(model.end(), slots.begin(), slots.end());
                EXPECT_EQ(granted, std::min(n, limit - old));
                break;
            }
            case 1:
            {
                // Kill a random subset with the walk; compare as multisets
                // and with the walk's own order reproduced on the model.
                std::vector<bool> dead(model.size());
                for (size_t i = 0; i < model.size(); ++i)
                {
                    dead[i] = rng() % 3 == 0;
                    ps.agePercent[i] = dead[i] ? 101.0f : 1.0f;
                }
                KillDeadParticles(ps, 0, false);
                size_t n = model.size(), group = 0;
                while (group < n)
                {
                    bool killed = false;
                    // Comparing before decrementing lets the unsigned index visit lane 0 and still
                    // end the loop.
                    for (size_t lane = std::min(group + 3, n - 1) + 1; lane-- > group;)
                    {
                        // n may have dropped during this pass, which leaves lanes beyond the new
                        // end.
                        if (lane >= n || !dead[lane])
                            continue;
                        // The last particle can be dead itself, so its flag moves with it and the
                        // group is visited again until a pass kills nothing.
                        model[lane] = model[n - 1];
                        dead[lane] = dead[n - 1];
                        --n;
                        killed = true;
                    }
                    if (!killed)
                        group += 4;
                }
                model.resize(n);
                break;
            }
            case 2:
                switch (rng() % 6)
                {
                case 0: ps.SetUses3DSize(!ps.has3DSize); break;
                case 1: ps.SetUses3DRotation(!ps.has3DRotation); break;
                case 2: ps.SetUsesNoiseSum(); break;
                case 3: ps.SetUsesEmitAccumulators(1 + int(rng() % 2)); break;
                case 4: ps.SetUsesCustomData(0); break;
                case 5: ps.SetUsesTrailHistory(); break;
                }
                break;
            case 3:
                // A step of 0 adds no age and the particles have no velocity, so the model stays
                // as it is and the storage must too.
                AgeAndKillParticles(ps, 0, 0.0f, false);
                break;
            }
            ASSERT_EQ(Identities(ps), model) << "seed " << seed << " step " << step;
            ASSERT_EQ(ps.capacity() % 32, 0U);
            ps.ForEachPresentArray([&](auto& a) { ASSERT_EQ(a.size(), model.size()); });
            if (ps.hasTrailHistory)
            {
                ASSERT_EQ(ps.trailHistory.count.size(), model.size());
            }
            for (size_t i = 0; i < model.size(); ++i)
            {
                ASSERT_EQ(ps.startSize[0][i], model[i]);
                ASSERT_EQ(ps.randomSeed[i], static_cast<uint32_t>(model[i]));
                if (ps.has3DSize)
                {
                    // Two values are right: particles added while 3D size was on hold id + 1, and
                    // those present when it was switched on hold a copy of index 0.
                    ASSERT_TRUE(ps.startSize[1][i] == model[i] + 1.0f || ps.startSize[1][i] == model[i]);
                }
            }
        }
    }
}
