// The trail module's point rings, checked against a plain model of one
// queue of points per particle, the custom data streams and the wind zones'
// push.
#include "Modules/Wind/SpeedTreeWind.h"
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/Utilities/Math/Gradient.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <deque>
#include <random>
#include <vector>

namespace
{
// One expected trail point: where the particle was and the trail clock at that moment, matching x,
// y, z and w of a history entry.
struct ModelPoint
{
    float x, y, z, stamp;
};

// Grows the arrays by one and then fills the fields these tests read. Sizes and rotations are
// plain ones, so just size axis 0 and rotation axis 2 are set. The lifetime is stored as its
// inverse and must not be 0.
void AddParticle(ParticleSystemParticles& ps, float x, uint32_t seed, float lifetime)
{
    const size_t i = ps.count();
    ps.SetSize(i + 1);
    for (int k = 0; k < 3; ++k)
    {
        ps.position[k][i] = k == 0 ? x : 0.0f;
        ps.velocity[k][i] = 0.0f;
        ps.animatedVelocity[k][i] = 0.0f;
    }
    ps.startSize[0][i] = 1.0f;
    ps.rotation[2][i] = 0.0f;
    ps.color[i] = ColorRGBA32{255, 255, 255, 255};
    ps.randomSeed[i] = seed;
    ps.agePercent[i] = 0.0f;
    ps.invStartLifetime[i] = 1.0f / lifetime;
}

// The ring of particle i, oldest first.
std::vector<ModelPoint> Ring(const ParticleSystemParticles& ps, size_t i)
{
    const ParticleTrailHistory& t = ps.trailHistory;
    std::vector<ModelPoint> out;
    for (uint64_t k = 0; k < t.count[i]; ++k)
    {
        // Each particle owns ringSize consecutive slots, and the ring wraps inside them. With
        // ringSize 4, particle 1, start 3 and count 2, the points are in slots 4 + 3 = 7 and 4 + 0
        // = 4.
        const ParticleTrailHistoryEntry& e = t.entries[i * t.ringSize + (t.start[i] + k) % t.ringSize];
        out.push_back({e.x, e.y, e.z, e.w});
    }
    // The head is the newest point.
    if (t.count[i] > 0)
    {
        // The head is stored apart from start and count, so the three can drift out of step; with
        // start 3, count 2 and ringSize 4 it has to be 0. An empty ring has no newest point and is
        // not checked.
        EXPECT_EQ(t.head[i], (t.start[i] + t.count[i] - 1) % t.ringSize) << i;
    }
    return out;
}

// The trail most tests start from. The lifetime of 0.5 is a fraction of the particle's own life,
// not seconds, and a new point needs a move of more than 0.5.
TrailModule MakeTrails()
{
    TrailModule trail;
    trail.enabled = true;
    trail.minVertexDistance = 0.5f;
    trail.lifetime.Reset(kMMCScalar, 0.5f);
    return trail;
}

// Runs random births, moves, deaths and removals through the module and through one deque per
// particle, and compares every point after every step. The model repeats each change of the
// particle arrays at the same index, so model[i] has to stand for particle i throughout.
TEST(TrailModule, RingsFollowAQueueModelThroughMovesExpiriesDeathsAndRemovals)
{
    ParticleSystemParticles ps;
    ps.SetUsesTrailHistory();
    TrailModule trail = MakeTrails();
    // The fixed seed repeats the same sequence on each run, so a failing step can be reached
    // again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::deque<ModelPoint>> model;
    float clock = 0.0f;
    uint32_t nextSeed = 1;
    for (int step = 0; step < 400; ++step)
    {
        // Births.
        const int births = int(unit(rng) * 3.0f);
        for (int b = 0; b < births; ++b)
        {
            // Lives run from 0.5 to 2.5 seconds, so points last from 0.25 to 1.25 seconds. With
            // steps of 0.01 to 0.11 seconds, points expire many times during the 400 steps.
            AddParticle(ps, unit(rng) * 10.0f, nextSeed++, 0.5f + 2.0f * unit(rng));
            model.emplace_back();
        }
        // Moves (some stay still), aging and a few deaths.
        for (size_t i = 0; i < ps.count(); ++i)
        {
            // The factor 2.99 keeps the axis at 0, 1 or 2; a factor of 3 could round up to 3 and
            // index past the arrays. A move is at most 1 along one axis, so some moves fall below
            // the 0.5 distance and others above it.
            if (unit(rng) < 0.7f)
                ps.position[int(unit(rng) * 2.99f)][i] += (unit(rng) - 0.5f) * 2.0f;
            // An age above 100 marks a particle as dead while it stays in the arrays. Such a
            // particle gains no more points, but its old ones still expire.
            if (unit(rng) < 0.02f)
                ps.agePercent[i] = 100.5f;
        }
        // Removals: the last particle moves into the gap.
        for (size_t i = 0; i < ps.count();)
        {
            if (unit(rng) < 0.03f)
            {
                size_t n = ps.count();
                // KillParticle lowers n, and SetSize then applies it. The index does not advance
                // after a removal, because the particle that moved into slot i has not had its own
                // draw yet.
                ps.KillParticle(i, n);
                ps.SetSize(n);
                model[i] = model.back();
                model.pop_back();
            }
            else
                ++i;
        }
        const float dt = 0.01f + 0.1f * unit(rng);
        trail.Update(ps, 0, dt, false, Matrix4x4f::identity, 0);
        // Sums the same steps in the same float order as the module's clock, which lets the stamps
        // below be compared for exact equality.
        clock += dt;
        for (size_t i = 0; i < ps.count(); ++i)
        {
            std::deque<ModelPoint>& q = model[i];
            const float keep = 0.5f / ps.invStartLifetime[i];
            // Expiry comes before the dead check and before the new point. Were it last, the
            // distance test could measure against a point that has already gone. The comparison is
            // strict, so a point exactly at its limit stays.
            while (!q.empty() && clock > keep + q.front().stamp)
                q.pop_front();
            if (ps.agePercent[i] >= 100.0f)
                continue;
            const ModelPoint p{ps.position[0][i], ps.position[1][i], ps.position[2][i], clock};
            if (!q.empty())
            {
                const float dx = p.x - q.back().x, dy = p.y - q.back().y, dz = p.z - q.back().z;
                // Measured from the last kept point, not from the position one step ago, so small
                // moves add up until they pass the distance. 0.25 is 0.5 squared, and a move of
                // exactly 0.5 adds nothing.
                if (dx * dx + dy * dy + dz * dz <= 0.25f)
                    continue;
            }
            q.push_back(p);
        }
        ASSERT_EQ(model.size(), ps.count());
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const std::vector<ModelPoint> ring = Ring(ps, i);
            // An assertion rather than an expectation, since the loop below indexes both sequences
            // by the same k.
            ASSERT_EQ(ring.size(), model[i].size()) << "step " << step << " particle " << i;
            for (size_t k = 0; k < ring.size(); ++k)
            {
                EXPECT_EQ(ring[k].x, model[i][k].x);
                EXPECT_EQ(ring[k].y, model[i][k].y);
                EXPECT_EQ(ring[k].z, model[i][k].z);
                EXPECT_EQ(ring[k].stamp, model[i][k].stamp);
            }
        }
    }
    EXPECT_GE(ps.trailHistory.ringSize, 8u) << "rings were doubled on the way";
}

TEST(TrailModule, PointsExpireOnceTheClockPassesTheirLifetime)
{
    // Lifetime 0.5 of a 2-second particle: a point stamped at 0.1 lives
    // while the clock is at most 1.1.
    ParticleSystemParticles ps;
    ps.SetUsesTrailHistory();
    TrailModule trail = MakeTrails();
    AddParticle(ps, 0.0f, 1, 2.0f);
    // The first update moves the clock to 0.1 and stamps the first point with it, so the stamp is
    // the time after the step.
    trail.Update(ps, 0, 0.1f, false, Matrix4x4f::identity, 0);
    ASSERT_EQ(ps.trailHistory.count[0], 1u);
    trail.Update(ps, 0, 0.5f, false, Matrix4x4f::identity, 0);
    trail.Update(ps, 0, 0.5f, false, Matrix4x4f::identity, 0);
    EXPECT_EQ(ps.trailHistory.count[0], 1u) << "clock 1.1 is not past 1.0 + 0.1";
    // At 1.11 the old point expires, and the empty ring then lets the resting particle add a
    // point. The count is 1 before and after, so only the stamp of the head shows that the point
    // was replaced.
    trail.Update(ps, 0, 0.01f, false, Matrix4x4f::identity, 0);
    EXPECT_EQ(ps.trailHistory.count[0], 1u) << "the old point left, the still particle adds a new one";
    EXPECT_FLOAT_EQ(ps.trailHistory.entries[ps.trailHistory.head[0]].w, 1.11f);
    // The clock also runs when there is nothing to update.
    trail.Update(ps, 1, 0.25f, false, Matrix4x4f::identity, 0);
    // The update started at index 1 of a single particle, so it had no particle to walk, yet the
    // clock went from 1.11 to 1.36.
    EXPECT_FLOAT_EQ(trail.trailClock, 1.36f);
}

TEST(TrailModule, TheCasesOfRatioStillnessLifetimeAndWorldSpace)
{
    // One setup: the share of particles with a trail, the point lifetime as a fraction of the
    // particle's life, whether the particles move, and whether the world space switch is raised on
    // the way.
    struct Case
    {
        const char* name;
        float ratio;
        float lifetime;
        bool move;
        bool switchWorldSpace;
    };
    const Case cases[] = {{"ratio 0", 0.0f, 0.5f, true, false},
                          {"ratio 0.5", 0.5f, 0.5f, true, false},
                          {"still", 1.0f, 0.5f, false, false},
                          {"lifetime 0", 1.0f, 0.0f, true, false},
                          {"world space switch", 1.0f, 1.0f, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemParticles ps;
        ps.SetUsesTrailHistory();
        TrailModule trail = MakeTrails();
        trail.ratio = c.ratio;
        trail.lifetime.Reset(kMMCScalar, c.lifetime);
        // A 100-second life makes points last 50 seconds or more in the cases with a non-zero
        // lifetime, so within the one second simulated none expires and the counts follow from the
        // moves alone.
        for (uint32_t i = 0; i < 200; ++i)
            AddParticle(ps, float(i), i * 7919u, 100.0f);
        std::vector<bool> hadTrail;
        for (int step = 0; step < 10; ++step)
        {
            if (c.move)
                for (size_t i = 0; i < ps.count(); ++i)
                    ps.position[1][i] += 1.0f;
            if (c.switchWorldSpace && step == 5)
                trail.worldSpaceChanged = true;
            trail.Update(ps, 0, 0.1f, false, Matrix4x4f::identity, 0);
            std::vector<bool> has;
            for (size_t i = 0; i < ps.count(); ++i)
                has.push_back(ps.trailHistory.count[i] > 0);
            // Step 0 has nothing to compare with. The cases with ratio 0 or lifetime 0 are left to
            // the count checks below.
            if (step > 0 && c.ratio > 0.0f && c.lifetime > 0.0f)
            {
                EXPECT_EQ(has, hadTrail) << "the same particles every frame";
            }
            hadTrail = has;
            for (size_t i = 0; i < ps.count(); ++i)
            {
                const uint64_t n = ps.trailHistory.count[i];
                if (c.ratio == 0.0f)
                {
                    EXPECT_EQ(n, 0u);
                }
                else if (!c.move)
                {
                    // The first point goes into an empty ring, and without a move no second one
                    // follows.
                    EXPECT_EQ(n, 1u);
                }
                else if (c.lifetime == 0.0f)
                {
                    // A point without any lifetime is gone as soon as the clock moves on, so at
                    // most the one from the current step is there.
                    EXPECT_LE(n, 1u);
                }
                else if (c.switchWorldSpace)
                {
                    // Steps 0 to 4 give 1 to 5 points. The switch at step 5 empties the rings
                    // before that step's point is added, so the count is 1 again and reaches 5 at
                    // step 9.
                    EXPECT_EQ(n, uint64_t(step >= 5 ? step - 4 : step + 1)) << "cleared once, at step 5";
                }
            }
        }
        if (c.ratio == 0.5f)
        {
            // Half of 200 particles would be 100. The choice is random per particle, so the test
            // takes a band of 30 on either side.
            const size_t n = size_t(std::count(hadTrail.begin(), hadTrail.end(), true));
            EXPECT_GT(n, 70u);
            EXPECT_LT(n, 130u);
        }
        // The update that handles the switch also clears it; left set, it would empty the rings on
        // every step.
        EXPECT_FALSE(trail.worldSpaceChanged);
    }
}

TEST(TrailModule, WorldSpacePointsAreCarriedByTheSystemMatrix)
{
    ParticleSystemParticles ps;
    ps.SetUsesTrailHistory();
    TrailModule trail = MakeTrails();
    AddParticle(ps, 1.0f, 1, 1.0f);
    Matrix4x4f m = Matrix4x4f::identity;
    m.SetTranslate(Vector3f(10.0f, 20.0f, 30.0f));
    // The particle's local x of 1 becomes 1 + 10 = 11. The translation uses small whole numbers,
    // so the results are exact and need no tolerance.
    trail.Update(ps, 0, 0.1f, true, m, 0);
    const ParticleTrailHistoryEntry& e = ps.trailHistory.entries[ps.trailHistory.head[0]];
    EXPECT_EQ(e.x, 11.0f);
    EXPECT_EQ(e.y, 20.0f);
    EXPECT_EQ(e.z, 30.0f);
}

TEST(TrailModule, ADeadParticleStaysFrozenUntilItsLastPointExpires)
{
    ParticleSystemParticles ps;
    ps.SetUsesTrailHistory();
    TrailModule trail = MakeTrails();
    // With this off, a particle past its life is kept as long as its trail has points. The
    // lifetime of 1 gives each point one whole particle life, here one second.
    trail.dieWithParticles = false;
    trail.lifetime.Reset(kMMCScalar, 1.0f);
    AddParticle(ps, 0.0f, 1, 1.0f);
    ps.velocity[0][0] = 10.0f;
    int steps = 0;
    bool died = false;
    float frozenX = 0.0f;
    // The limit of 100 steps ends the loop if the particle is never removed, which the count check
    // after it then reports.
    while (ps.count() == 1 && steps < 100)
    {
        // Ageing comes first because it can remove the particle; index 0 would then no longer be
        // valid for the update and the checks.
        AgeAndKillParticles(ps, 0, 0.1f, true);
        if (ps.count() == 0)
            break;
        trail.Update(ps, 0, 0.1f, false, Matrix4x4f::identity, 0);
        if (ps.agePercent[0] > 100.0f)
        {
            // The first step past the end of life sets the reference position. With a velocity of
            // 10 and steps of 0.1, a particle that still moved would be a whole unit away by the
            // next step.
            if (!died)
                frozenX = ps.position[0][0];
            died = true;
            EXPECT_EQ(ps.position[0][0], frozenX) << "frozen in place";
            EXPECT_EQ(ps.velocity[0][0], 0.0f);
        }
        ++steps;
    }
    EXPECT_TRUE(died);
    EXPECT_EQ(ps.count(), 0u) << "removed once its trail expired";
    // The life takes about 10 steps and the last point another 10 or so, which puts the removal
    // near step 20. The bounds leave room for rounding in the ages and the clock.
    EXPECT_GT(steps, 10) << "it outlived its one-second life";
    EXPECT_LT(steps, 25);
}

TEST(TrailModule, RingsStopGrowingAt4096PointsAndLogOnce)
{
    ParticleSystemParticles ps;
    ps.SetUsesTrailHistory();
    TrailModule trail = MakeTrails();
    // Distance 0 makes every move add a point, and the very long particle life keeps points from
    // expiring, so the size limit alone decides what is dropped.
    trail.minVertexDistance = 0.0f;
    trail.lifetime.Reset(kMMCScalar, 1.0f);
    AddParticle(ps, 0.0f, 1, 1e6f);
    LogCapture log;
    for (int step = 0; step < 5000; ++step)
    {
        // The step number doubles as the x position, so each stored point tells which update made
        // it.
        ps.position[0][0] = float(step);
        trail.Update(ps, 0, 0.001f, false, Matrix4x4f::identity, 42);
    }
    EXPECT_EQ(ps.trailHistory.ringSize, kMaxTrailPointsPerParticle);
    const std::vector<ModelPoint> ring = Ring(ps, 0);
    ASSERT_EQ(ring.size(), 4096u);
    // The 5000 updates wrote x = 0 to 4999 and the ring keeps the last 4096 of them, so the oldest
    // left is 904. The warning appears once although about 900 updates had to drop a point.
    EXPECT_EQ(ring.front().x, 5000.0f - 4096.0f) << "the oldest points made room";
    EXPECT_EQ(ring.back().x, 4999.0f);
    EXPECT_EQ(log.Count(LogType_Warning, "Particle trails hold at most 4096 points per particle; the oldest points "
                                         "are dropped"),
              1u);
}

// The per-particle random factor, written out here from its definition: the
// first output of the xorshift seeded with seed + salt, its low 23 bits
// scaled to [0, 1].
float RandomFactor(uint32_t seed, uint32_t salt)
{
    // Rand's state: x, then y, z, w each the one before × 1812433253 + 1;
    // its first output is w ^ (w >> 19) ^ t ^ (t >> 8), t = x ^ (x << 11).
    const uint32_t x = seed + salt;
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. y and z take no part
    // in the first output and are steps on the way to w.
    const uint32_t y = x * 1812433253U + 1;
    const uint32_t z = y * 1812433253U + 1;
    const uint32_t w = z * 1812433253U + 1;
    const uint32_t t = x ^ (x << 11);
    const uint32_t r = w ^ (w >> 19) ^ t ^ (t >> 8);
    // A value of 23 bits fits a float exactly, so the division is the one place that rounds. Both
    // ends can occur: 0 gives 0 and 0x7FFFFF gives 1.
    return float(r & 0x7FFFFF) / float(0x7FFFFF);
}

void AddCustomParticles(ParticleSystemParticles& ps, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        AddParticle(ps, 0.0f, uint32_t(1000 + 77 * i), 1.0f);
        // Ages go up by 10 percent per particle, so particle 3 is at 30 percent and an eleventh is
        // at 100. The loop index is used as the particle index, so the arrays must be empty at the
        // start.
        ps.agePercent[i] = float(i) * 10.0f;
    }
}

TEST(CustomDataModule, VectorModeWritesItsComponentsOfTheRangeUnclamped)
{
    ParticleSystemParticles ps;
    ps.SetUsesCustomData(0);
    ps.SetUsesCustomData(1);
    AddCustomParticles(ps, 10);
    // Fills both streams with a value no curve here produces, so that any component the module
    // should leave alone can be recognized afterwards.
    for (int c = 0; c < 4; ++c)
        for (size_t i = 0; i < 10; ++i)
            ps.customData1[c][i] = ps.customData2[c][i] = 42.0f;
    CustomDataModule module;
    module.enabled = true;
    module.mode[0] = 1;
    module.vectorComponentCount[0] = 2;
    module.vector[0][0].Reset(kMMCScalar, 3.0f);
    // Two constants, -5 and 5, give each particle its own value between them. Results outside 0 to
    // 1 show that vector data is not clamped as a colour might be.
    module.vector[0][1].Reset(kMMCTwoConstants, 5.0f);
    module.vector[0][1].minScalar = -5.0f;
    module.mode[1] = 3; // not a mode: nothing is written
    module.vector[1][0].Reset(kMMCScalar, 9.0f);
    // The end is exclusive, so particles 2 to 6 are written and 0, 1, 7, 8 and 9 keep 42.
    module.Update(ps, 2, 7);
    for (size_t i = 0; i < 10; ++i)
    {
        const bool inRange = i >= 2 && i < 7;
        EXPECT_EQ(ps.customData1[0][i], inRange ? 3.0f : 42.0f) << i;
        // Component 1 draws with a salt one above that of component 0, so the two do not move
        // together. A factor of 0.25 gives -5 + 0.25 × 10 = -2.5.
        const float r = RandomFactor(ps.randomSeed[i], 1940387771U + 1);
        if (inRange)
        {
            EXPECT_NEAR(ps.customData1[1][i], -5.0f + r * 10.0f, 1e-5f) << i;
        }
        else
        {
            EXPECT_EQ(ps.customData1[1][i], 42.0f) << i;
        }
        EXPECT_EQ(ps.customData1[2][i], 42.0f) << "beyond the component count";
        EXPECT_EQ(ps.customData1[3][i], 42.0f);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ps.customData2[c][i], 42.0f);
    }
}

TEST(CustomDataModule, ColourModeWritesFloatColoursOfEveryParticle)
{
    ParticleSystemParticles ps;
    ps.SetUsesCustomData(0);
    ps.SetUsesCustomData(1);
    AddCustomParticles(ps, 11);
    CustomDataModule module;
    module.enabled = true;
    // Stream 0: two colours past 1, mixed by the particle's random factor.
    module.mode[0] = 2;
    module.color[0].Reset(kMMGTwoColors);
    // With a black, transparent minimum each channel is just the factor times the maximum: 0.5
    // gives (2, 1, -0.5, 0.5). Values above 1 and below 0 would be lost if the colour passed
    // through bytes.
    module.color[0].minColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    module.color[0].maxColor = ColorRGBAf(4.0f, 2.0f, -1.0f, 1.0f);
    // Stream 1: red to blue over the age.
    module.mode[1] = 2;
    module.color[1].Reset(kMMGGradient);
    Gradient& g = module.color[1].GetMaxGradient();
    const GradientColorKey keys[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    g.SetColorKeys(keys, 2);
    // The range names particle 9 alone, while the checks below cover all eleven: colour mode fills
    // the whole stream whatever the range.
    module.Update(ps, 9, 10);
    for (size_t i = 0; i < 11; ++i)
    {
        const float r = RandomFactor(ps.randomSeed[i], 1940387770U);
        EXPECT_NEAR(ps.customData1[0][i], 4.0f * r, 1e-5f) << "every particle, not only the range: " << i;
        EXPECT_NEAR(ps.customData1[1][i], 2.0f * r, 1e-5f) << i;
        EXPECT_NEAR(ps.customData1[2][i], -r, 1e-5f) << i;
        EXPECT_NEAR(ps.customData1[3][i], r, 1e-5f) << i;
        const float age = float(i) * 0.1f;
        // Red falls as blue rises along the age, so at 30 percent the colour is (0.7, 0, 0.3). The
        // min guards against an age for the last particle that rounds to just above 1.
        EXPECT_NEAR(ps.customData2[0][i], 1.0f - std::min(age, 1.0f), 1e-3f) << i;
        EXPECT_NEAR(ps.customData2[1][i], 0.0f, 1e-6f) << i;
        EXPECT_NEAR(ps.customData2[2][i], std::min(age, 1.0f), 1e-3f) << i;
        EXPECT_NEAR(ps.customData2[3][i], 1.0f, 1e-6f) << i;
    }
}

TEST(ExternalForcesModule, TheWindZoneCases)
{
    // One wind zone and the velocities it should give three resting particles after a single step.
    struct Case
    {
        const char* name;
        int mode;
        float radius;
        float strength;
        float pulseMagnitude;
        Vector3f zonePosition;
        Vector3f forward;
        bool localSystem;
        Vector3f expected[3]; // the velocity of the particles at x = 0, 1 and 2
    };
    // Particles at (0, 0, 0), (1, 0, 0) and (2, 0, 0) at rest; bounds from
    // (0, 0, 0) to (2, 0, 0); multiplier 0.5, time step 0.1.
    const Vector3f zero(0, 0, 0);
    // The common factor k is strength 2 × multiplier 0.5 × step 0.1 = 0.1. A directional zone
    // multiplies it by its forward vector without normalizing, so (0, 3, 0) gives 0.3. A sphere
    // uses k × (1 - (distance / radius)²): at distance 2 of radius 4 that is 0.1 × 0.75 = 0.075.
    const Case cases[] = {
        {"directional", 0, 20, 2, 0, zero, Vector3f(0, 3, 0), false, {{0, 0.3f, 0}, {0, 0.3f, 0}, {0, 0.3f, 0}}},
        // Pulse 1 at frequency 0: × (1 + 3 × 0.333).
        {"pulse", 0, 20, 2, 1, zero, Vector3f(0, 0, 1), false, {{0, 0, 0.1999f}, {0, 0, 0.1999f}, {0, 0, 0.1999f}}},
        // Radius 4 around x = 2: no push at the centre, ¾ of k at half the
        // radius (x = 0), 1 - 1/16 of it at x = 1.
        {"spherical", 1, 4, 2, 0, Vector3f(2, 0, 0), zero, false,
         {{0.075f, 0, 0}, {0.1f * (1 - 1 / 16.0f), 0, 0}, {0, 0, 0}}},
        {"far sphere", 1, 4, 2, 0, Vector3f(100, 0, 0), zero, false, {zero, zero, zero}},
        {"radius 0", 1, 0, 2, 0, Vector3f(1, 0, 0), zero, false, {zero, zero, zero}},
        {"mode 2", 2, 20, 2, 0, zero, Vector3f(0, 1, 0), false, {zero, zero, zero}},
        // A local system moved by +10 on x and scaled by 2: the zone at
        // world x = 14 sits at local x = 2, its radius 4 unscaled, and the
        // directional axis is halved.
        {"local sphere", 1, 4, 2, 0, Vector3f(14, 0, 0), zero, true,
         {{0.075f, 0, 0}, {0.1f * (1 - 1 / 16.0f), 0, 0}, {0, 0, 0}}},
        {"local directional", 0, 4, 2, 0, zero, Vector3f(0, 4, 0), true, {{0, 0.2f, 0}, {0, 0.2f, 0}, {0, 0.2f, 0}}},
    };
    Matrix4x4f localToWorld;
    localToWorld.SetScale(Vector3f(2, 2, 2));
    localToWorld.SetPosition(Vector3f(10, 0, 0));
    Matrix4x4f worldToLocal;
    // Points go from world to local as (x - 10) / 2, so world x = 14 becomes 2, and an axis of
    // length 4 becomes 2, which gives the 0.2 of the local directional case.
    ASSERT_TRUE(InvertMatrix4x4_Full(localToWorld, worldToLocal));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WindZoneRecord zone;
        zone.mode = c.mode;
        zone.radius = c.radius;
        zone.mainStrength = c.strength;
        zone.pulseMagnitude = c.pulseMagnitude;
        zone.position = c.zonePosition;
        zone.forward = c.forward;
        // The list is global and takes the address of a local variable. The zone has to leave it
        // before this iteration ends, or the next case would find two zones, one of them gone.
        GetWindZoneList().push_back(&zone);
        ParticleSystemParticles ps;
        for (int i = 0; i < 3; ++i)
            AddParticle(ps, float(i), uint32_t(i), 1.0f);
        ExternalForcesModule module;
        module.enabled = true;
        module.multiplier = 0.5f;
        {
            ParticleSystemUpdateContext context;
            // The order is fixed: prepare the context, gather the zones into it, then update the
            // particles from the gathered records. The inner scope ends the context's life before
            // the zone is taken out of the list.
            ExternalForcesModule::PrepareUpdate(context);
            ExternalForcesModule::GatherWindZones(context);
            ASSERT_EQ(context.windZoneCount, 1);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(context.windZones) % 16, 0u);
            module.Update(context, ps, 0, 3, nullptr, 0.1f, !c.localSystem, worldToLocal, Vector3f(0, 0, 0),
                          Vector3f(2, 0, 0));
        }
        GetWindZoneList().remove(&zone);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(ps.velocity[0][i], c.expected[i].x, 1e-5f) << i;
            EXPECT_NEAR(ps.velocity[1][i], c.expected[i].y, 1e-5f) << i;
            EXPECT_NEAR(ps.velocity[2][i], c.expected[i].z, 1e-5f) << i;
        }
    }
    // No zones: no records, nothing changes.
    ParticleSystemParticles ps;
    AddParticle(ps, 0.0f, 1, 1.0f);
    ParticleSystemUpdateContext context;
    ExternalForcesModule::PrepareUpdate(context);
    ExternalForcesModule::GatherWindZones(context);
    EXPECT_EQ(context.windZoneCount, 0);
    EXPECT_EQ(context.windZones, nullptr);
    // With no zones the record pointer is null and the count 0, and the update has to accept both
    // and leave the velocity alone.
    ExternalForcesModule().Update(context, ps, 0, 1, nullptr, 0.1f, true, Matrix4x4f::identity, zero, zero);
    EXPECT_EQ(ps.velocity[0][0], 0.0f);
}

// These tests create real game objects and managers, which need the engine's classes registered.
// The suite does that once, before its first test.
class ExternalForcesObjectsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
};

TEST_F(ExternalForcesObjectsTest, AZoneOnAGameObjectTakesItsTransformAndPulsesWithTheSceneTime)
{
    WindZoneRecord zone;
    zone.mainStrength = 1.0f;
    zone.pulseMagnitude = 0.5f;
    zone.pulseFrequency = 2.0f;
    GameObject& go = CreateGameObject("wind", "Transform", nullptr);
    Transform& transform = *go.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(1, 2, 3));
    // The scale of 5 on z shows up in the direction below: the forward axis is taken from the
    // transform with its scale, so a stretched object makes a stronger wind.
    transform.SetLocalScale(Vector3f(1, 1, 5));
    // The zone refers to its object by instance ID. Its own position is left unset, so the 1, 2, 3
    // expected below can come from the transform alone.
    zone.gameObject = go.GetInstanceID();
    GetWindZoneList().push_back(&zone);
    TimeManager* time = static_cast<TimeManager*>(
        Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The gathering reads the scene time from the global manager, so the test puts its own in
    // place for a known time and keeps the old one to put back.
    GameManager* saved = GetGameManager(kTimeManager);
    SetGameManager(kTimeManager, time);
    time->SetCurTime(0.25);
    ParticleSystemUpdateContext context;
    ExternalForcesModule::PrepareUpdate(context);
    ExternalForcesModule::GatherWindZones(context);
    // Put back, and the zone unlinked, before the first assertion: a failing ASSERT leaves the
    // test at once and would otherwise leave both globals changed for later tests.
    SetGameManager(kTimeManager, saved);
    GetWindZoneList().remove(&zone);
    ASSERT_EQ(context.windZoneCount, 1);
    const ParticleWindRecord& r = context.windZones[0];
    EXPECT_FLOAT_EQ(context.windTime, float(time->GetTimeSinceLevelLoad()));
    EXPECT_EQ(r.position[0], 1.0f);
    EXPECT_EQ(r.position[1], 2.0f);
    EXPECT_EQ(r.position[2], 3.0f);
    EXPECT_NEAR(r.direction[2], 5.0f, 1e-6f) << "the forward axis keeps its scale";
    const double a = double(context.windTime) * 3.1415927 * 2.0;
    // Three cosines of different speeds add up to the pulse. At time 0 each is 1, and the strength
    // would be 1 + 0.5 × 3 × 0.333 = 1.4995.
    EXPECT_NEAR(r.strength, 1.0 + 0.5 * (std::cos(a) + std::cos(0.375 * a) + std::cos(0.05 * a)) * 0.333, 1e-5);
    DestroyObjectHighLevel(&go);
    DestroySingleObject(time);
}

// Emits batches of the given sizes, flagging each, and gives the lit indices.
std::vector<size_t> FlagBatches(LightsModule& lights, std::initializer_list<size_t> batches)
{
    ParticleSystemParticles ps;
    ps.SetUsesLightBits();
    for (size_t n : batches)
    {
        // Each batch is added behind the earlier ones and flagged on its own, as separate
        // emissions would be. Seeds follow the overall index, so the split into batches does not
        // change them.
        const size_t first = ps.count();
        for (size_t k = 0; k < n; ++k)
            AddParticle(ps, 0.0f, uint32_t(first + k), 1.0f);
        lights.FlagNewParticles(ps, first, n);
    }
    std::vector<size_t> lit;
    for (size_t i = 0; i < ps.count(); ++i)
        if (ps.lightBits.test(i))
            lit.push_back(i);
    return lit;
}

TEST(LightsModule, NewParticlesAreFlaggedEvenlyAcrossBatchesOrAtRandom)
{
    LightsModule even;
    even.enabled = true;
    even.randomDistribution = false;
    even.ratio = 0.25f;
    // At a ratio of 0.25 every particle adds a quarter and a light is due at each whole. The first
    // batch of 3 ends at 0.75 without a light, so the next batch lights its first particle, index
    // 3.
    EXPECT_EQ(FlagBatches(even, {3, 5, 2, 6}), (std::vector<size_t>{3, 7, 11, 15}))
        << "every fourth new particle, the carry kept between batches";

    std::vector<size_t> all(16);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    for (bool random : {false, true})
    {
        LightsModule one;
        one.randomDistribution = random;
        one.ratio = 1.0f;
        one.ResetSeed(5);
        EXPECT_EQ(FlagBatches(one, {7, 9}), all) << random;
        LightsModule none;
        none.randomDistribution = random;
        none.ResetSeed(5);
        // The ratio is left as the constructor set it. A draw would change w, the newest word of
        // the generator's state, so an equal w afterwards means that none was made.
        const Rand before = none.random;
        EXPECT_TRUE(FlagBatches(none, {7, 9}).empty()) << random;
        EXPECT_EQ(none.random.w, before.w) << "ratio 0 draws nothing";
    }

    // At random: the system seed's generator decides, one draw per particle.
    LightsModule half;
    half.ratio = 0.5f;
    half.ResetSeed(1234);
    const std::vector<size_t> lit = FlagBatches(half, {100, 100});
    // A second generator with the same seed replays the module's draws. It draws for unlit
    // particles too and runs on across the two batches, so a skipped or additional draw would
    // shift every later result.
    Rand oracle(1234);
    std::vector<size_t> expected;
    for (size_t i = 0; i < 200; ++i)
        if (0.5f >= float(oracle.Get() & 0x7FFFFF) / float(0x7FFFFF))
            expected.push_back(i);
    EXPECT_EQ(lit, expected);
    EXPECT_GT(lit.size(), 70u);
    EXPECT_LT(lit.size(), 130u);
}

TEST(TrailAndLightsModules, ClampsGiveValuesThatAreNotFiniteTheirDefaults)
{
    struct Case
    {
        float in, trailRatio, trailLifetime, trailWidth, lightsRatio, lightsCurve;
    };
    // NaN and infinity fall back to each value's default, which is 1 for the trail and 0 for the
    // lights. For finite input the ratios and the trail lifetime stay within 0 to 1, while the
    // width and the light range have just the lower bound, so 3 stays 3.
    const Case cases[] = {{NAN, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                          {INFINITY, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                          {-2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                          {3.0f, 1.0f, 1.0f, 3.0f, 1.0f, 3.0f},
                          {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        TrailModule trail;
        trail.ratio = c.in;
        trail.lifetime.scalar = c.in;
        trail.widthOverTrail.scalar = c.in;
        trail.minVertexDistance = c.in;
        trail.CheckConsistency();
        EXPECT_EQ(trail.ratio, c.trailRatio);
        EXPECT_EQ(trail.lifetime.scalar, c.trailLifetime);
        EXPECT_EQ(trail.widthOverTrail.scalar, c.trailWidth);
        EXPECT_TRUE(std::isfinite(trail.minVertexDistance) && trail.minVertexDistance >= 0.0f);
        LightsModule lights;
        lights.ratio = c.in;
        lights.rangeCurve.scalar = c.in;
        lights.maxLights = -3;
        lights.CheckConsistency();
        EXPECT_EQ(lights.ratio, c.lightsRatio);
        // The range curve treats infinity differently from the other values: positive infinity is
        // kept, while NaN fails the comparison with 0 and becomes 0.
        EXPECT_EQ(lights.rangeCurve.scalar, std::isfinite(c.in) ? c.lightsCurve : (c.in > 0 ? c.in : 0.0f));
        EXPECT_EQ(lights.maxLights, 0);
    }
}

// ---- particle lights

struct ParticleLightTemplate
{
    // Owns the reference the record is created with and gives it back in the destructor; the
    // module counts its own. Precalc has to follow the assignments, as it works from the fields
    // set before it.
    explicit ParticleLightTemplate(int32_t type, float range = 4.0f, float intensity = 2.0f)
        : record(NewSharedObject<SharedLightData>(kMemParticles))
    {
        record->m_Type = type;
        record->m_Range = range;
        record->m_Intensity = intensity;
        record->m_Color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
        record->Precalc();
    }
    ~ParticleLightTemplate() { record->Release(); }
    SharedLightData* record;
};

// Particles at x = 0, 1, 2, ... with the given ones lit.
void AddLitTestParticles(ParticleSystemParticles& ps, size_t count, std::initializer_list<size_t> lit)
{
    ps.SetUsesLightBits();
    // The seed equals the index, which lets a test compute a particle's random factor from its
    // number.
    for (size_t i = 0; i < count; ++i)
        AddParticle(ps, float(i), uint32_t(i), 2.0f);
    ps.SetUsesLightBits();
    for (size_t i : lit)
        ps.lightBits.set(i, true);
}

Vector3f ParticleLightColumn(const Matrix4x4f& m, int c)
{
    return Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c));
}

TEST(LightsModule, RecordsFollowTheirParticlesWithColourIntensityAndRange)
{
    ParticleLightTemplate point(kLightPoint);
    ParticleSystemParticles ps;
    AddLitTestParticles(ps, 3, {0, 2});
    // The bytes are chosen for round results: 51 / 255 = 0.2 and 102 / 255 = 0.4. Particle 0 stays
    // white, opaque and of size 1 for comparison.
    ps.color[2] = ColorRGBA32{255, 0, 51, 102};
    ps.startSize[0][2] = 0.5f;
    ps.agePercent[2] = 50.0f;

    // The scale the system's scaling mode selects: the range factor is the
    // cube root of its volume, never below 0.00001.
    struct Case
    {
        Vector3f scale;
        float factor;
    };
    // The sign of the volume does not count: 1 × 8 × -1 has the size 8 and the cube root 2, the
    // same factor as a uniform scale of 2. A volume of 0 takes the lower bound.
    const Case cases[] = {{{1, 1, 1}, 1.0f}, {{2, 2, 2}, 2.0f}, {{1, 8, -1}, 2.0f}, {{0, 0, 0}, 0.00001f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.factor);
        LightsModule lights;
        lights.enabled = true;
        lights.intensityCurve.Reset(kMMCTwoConstants, 1.0f);
        lights.intensityCurve.minScalar = 1.0f;
        lights.intensityCurve.SetScalar(3.0f);
        lights.SetTemplate(point.record, 7);
        ParticleLightsFrame frame;
        frame.simulationToWorld.SetTranslate(Vector3f(10, 0, 0));
        frame.scale = c.scale;
        lights.UpdateLights(frame, ps);
        ASSERT_EQ(lights.GetActiveRecords().size(), 2u);
        // Records follow the particle order but skip the unlit, so the second one belongs to
        // particle 2, at x = 2 + 10 = 12.
        const SharedLightData& a = *lights.GetActiveRecords()[0];
        const SharedLightData& b = *lights.GetActiveRecords()[1];
        EXPECT_EQ(a.GetPosition(), Vector3f(10, 0, 0));
        EXPECT_EQ(b.GetPosition(), Vector3f(12, 0, 0));
        EXPECT_EQ(ParticleLightColumn(b.lightToWorld, 0), Vector3f(1, 0, 0)) << "a point light has no rotation";
        EXPECT_EQ(ParticleLightColumn(b.lightToWorld, 2), Vector3f(0, 0, 1));
        EXPECT_EQ(b.worldToLight.GetPosition(), Vector3f(-12, 0, 0));
        EXPECT_FLOAT_EQ(a.m_Range, c.factor * 4.0f);
        EXPECT_FLOAT_EQ(b.m_Range, c.factor * 4.0f * 0.5f) << "size affects range";
        // White at full alpha: the particle's colour, the curve's value
        // between 1 and 3 by the particle's own random factor.
        const float r0 = 1.0f + 2.0f * ParticleRandomFactor(0, 1532700938u);
        const float r2 = 1.0f + 2.0f * ParticleRandomFactor(2, 1532700938u);
        EXPECT_EQ(a.m_Color, ColorRGBAf(1, 1, 1, 1));
        EXPECT_NEAR(a.m_Intensity, 2.0f * r0, 1e-5f);
        EXPECT_EQ(b.m_Color, ColorRGBAf(1.0f, 0.0f, 0.2f, 0.4f));
        EXPECT_NEAR(b.m_Intensity, 2.0f * r2 * 0.4f, 1e-5f) << "alpha affects intensity";
        // Each record has an ID of its own, different from the template's as well, so the lights
        // can be told apart.
        EXPECT_NE(a.lightInstanceID, b.lightInstanceID);
        EXPECT_NE(a.lightInstanceID, point.record->lightInstanceID);
    }

    // Neither option: the template's colour and intensity, the range as the
    // template's.
    LightsModule plain;
    plain.useParticleColor = false;
    plain.alphaAffectsIntensity = false;
    plain.sizeAffectsRange = false;
    plain.SetTemplate(point.record, 7);
    plain.UpdateLights(ParticleLightsFrame(), ps);
    ASSERT_EQ(plain.GetActiveRecords().size(), 2u);
    const SharedLightData& b = *plain.GetActiveRecords()[1];
    // Particle 2 still has its colour, its alpha of 0.4 and its size of 0.5, so any of them
    // leaking through would show in these three values.
    EXPECT_EQ(b.m_Color, point.record->m_Color);
    EXPECT_FLOAT_EQ(b.m_Intensity, 2.0f);
    EXPECT_FLOAT_EQ(b.m_Range, 4.0f);

    // A range over the particle's life reads its age: half way through its
    // life, particle 2 takes 2 of a line from 1 to 3, its range 2 x 4.
    LightsModule aged;
    aged.sizeAffectsRange = false;
    aged.rangeCurve.Reset(kMMCCurve, 1.0f);
    Keyframe line[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 3.0f)};
    // Both tangents equal the slope of the line, (3 - 1) / 1 = 2. Other tangents would bend the
    // curve, and the middle would be the only point still sure to be near 2.
    for (Keyframe& k : line)
        k.inSlope = k.outSlope = 2.0f;
    aged.rangeCurve.GetMaxCurve().editorCurve.Assign(line, line + 2);
    aged.rangeCurve.SetScalar(1.0f);
    aged.SetTemplate(point.record, 7);
    aged.UpdateLights(ParticleLightsFrame(), ps);
    ASSERT_EQ(aged.GetActiveRecords().size(), 2u);
    EXPECT_NEAR(aged.GetActiveRecords()[1]->m_Range, 8.0f, 1e-4f);
    aged.ReleaseLights();
}

TEST(LightsModule, SpotRecordsLookAlongTheParticlesMotion)
{
    ParticleLightTemplate spot(kLightSpot);
    // The motion is the sum of both velocities, and the light's Z axis has to point along it.
    struct Case
    {
        Vector3f velocity;
        Vector3f animated;
        bool turned; // the simulation space turned 90 degrees about y
        Vector3f forward;
    };
    // Turning 90 degrees about y takes X to -Z and Z to X, which gives the forward axes of the
    // turned cases. In the fourth case the two x parts cancel and leave (0, 2, 0), parallel to the
    // usual up vector, where a look rotation needs another one.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false, {1, 0, 0}},  // at rest: the space's X axis
        {{0, 0, 0}, {0, 0, 0}, true, {0, 0, -1}},  // ... turned with the space
        {{0, 0, -3}, {0, 0, 0}, false, {0, 0, -1}},
        {{1, 0, 0}, {-1, 2, 0}, false, {0, 1, 0}}, // along up: the second up
        {{0, 0, 2}, {0, 0, 0}, true, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.forward.x << " " << c.forward.y << " " << c.forward.z);
        ParticleSystemParticles ps;
        AddLitTestParticles(ps, 1, {0});
        for (int k = 0; k < 3; ++k)
        {
            ps.velocity[k][0] = (&c.velocity.x)[k];
            ps.animatedVelocity[k][0] = (&c.animated.x)[k];
        }
        ps.position[0][0] = 1.0f;
        LightsModule lights;
        lights.SetTemplate(spot.record, 3);
        ParticleLightsFrame frame;
        if (c.turned)
            frame.simulationToWorld.SetTR(Vector3f(0, 5, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
        lights.UpdateLights(frame, ps);
        ASSERT_EQ(lights.GetActiveRecords().size(), 1u);
        const SharedLightData& r = *lights.GetActiveRecords()[0];
        const Vector3f z = ParticleLightColumn(r.lightToWorld, 2);
        EXPECT_NEAR(z.x, c.forward.x, 1e-5f);
        EXPECT_NEAR(z.y, c.forward.y, 1e-5f);
        EXPECT_NEAR(z.z, c.forward.z, 1e-5f);
        // The turn takes the particle's (1, 0, 0) to (0, 0, -1), and the translation then lifts it
        // to y = 5.
        const Vector3f expectedAt = c.turned ? Vector3f(0, 5, -1) : Vector3f(1, 0, 0);
        EXPECT_LT(Magnitude(r.GetPosition() - expectedAt), 1e-5f);
        // A point two units ahead of the light has to come out as (0, 0, 2) in the light's own
        // space, which tests the rotation and the translation of the inverse together.
        const Vector3f back = r.worldToLight.MultiplyPoint3(r.GetPosition() + z * 2.0f);
        EXPECT_LT(Magnitude(back - Vector3f(0, 0, 2)), 1e-5f) << "the inverse of the light's matrix";
    }
}

TEST(LightsModule, RecordsArePooledAndThoseTheLightingCodeHoldsStayActive)
{
    ParticleLightTemplate point(kLightPoint);
    ParticleSystemParticles ps;
    AddLitTestParticles(ps, 4, {1, 3});
    LightsModule lights;
    lights.SetTemplate(point.record, 11);
    lights.UpdateLights(ParticleLightsFrame(), ps);
    const std::vector<SharedLightData*> first(lights.GetActiveRecords().begin(), lights.GetActiveRecords().end());
    ASSERT_EQ(first.size(), 2u);
    lights.UpdateLights(ParticleLightsFrame(), ps);
    std::vector<SharedLightData*> second(lights.GetActiveRecords().begin(), lights.GetActiveRecords().end());
    // Recycled records may come back in another order. Sorting the pointers compares which records
    // are in use, not which particle each one serves.
    std::sort(second.begin(), second.end());
    std::vector<SharedLightData*> sortedFirst = first;
    std::sort(sortedFirst.begin(), sortedFirst.end());
    EXPECT_EQ(second, sortedFirst) << "the same two records, nothing made anew";

    // A camera list holds one: it stays as it was, and a third record is made.
    SharedLightData* held = lights.GetActiveRecords()[0];
    // The additional reference plays the part of the lighting code. The module must neither
    // rewrite nor recycle a record somebody else still holds.
    held->AddRef();
    const Vector3f heldAt = held->GetPosition();
    // Both lit particles move, so if the held record were reused its position would have to
    // change.
    ps.position[1][1] = 5.0f;
    ps.position[1][3] = 5.0f;
    lights.UpdateLights(ParticleLightsFrame(), ps);
    // The held record stays active next to the two for this update: one is the other old record,
    // used again, and one is new. That leaves the pool empty.
    EXPECT_EQ(lights.GetActiveRecords().size(), 3u);
    EXPECT_EQ(lights.GetPooledRecords().size(), 0u);
    EXPECT_EQ(held->GetPosition(), heldAt);
    held->Release();
    lights.UpdateLights(ParticleLightsFrame(), ps);
    // With the reference given back all three records can be recycled. Two serve the lit particles
    // and the third waits in the pool.
    EXPECT_EQ(lights.GetActiveRecords().size(), 2u);
    EXPECT_EQ(lights.GetPooledRecords().size(), 1u);

    // Stopping recycles; without a template nothing is updated or handed
    // out, and the records stay.
    lights.RecycleUnusedLights();
    EXPECT_EQ(lights.GetActiveRecords().size(), 0u);
    EXPECT_EQ(lights.GetPooledRecords().size(), 3u);

    // The same template keeps the records; another light discards them all.
    lights.SetTemplate(point.record, 11);
    EXPECT_EQ(lights.GetPooledRecords().size(), 3u);
    ParticleLightTemplate other(kLightPoint);
    // Puts records back into use first, so that the change of template has both active and pooled
    // ones to discard.
    lights.UpdateLights(ParticleLightsFrame(), ps);
    lights.SetTemplate(other.record, 12);
    EXPECT_EQ(lights.GetActiveRecords().size(), 0u);
    EXPECT_EQ(lights.GetPooledRecords().size(), 0u);

    // Released while the lighting code holds a record: it lives on until
    // given back (the memory checkers see the use after release otherwise).
    lights.UpdateLights(ParticleLightsFrame(), ps);
    SharedLightData* kept = lights.GetActiveRecords()[1];
    kept->AddRef();
    lights.Reset();
    EXPECT_EQ(lights.GetTemplate(), nullptr);
    // Reset gave up the module's reference, so the one left is the test's own, and the record's
    // contents have to be still intact.
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(kept->GetPosition(), Vector3f(3, 5, 0));
    kept->Release();
}

// The lighting services' preparation, standing in for the lighting code: a
// record is seen when it lies at x >= 0.
bool ParticleLightsTestSetup(const LightCullingInput&, const SharedLightData& record, CulledLight& out)
{
    // Stands for a visibility test by position alone; the culling input is not looked at. It adds
    // no reference itself, so the second one counted further down has to come from the collecting
    // code.
    if (record.GetPosition().x < 0.0f)
        return false;
    out.light = const_cast<SharedLightData*>(&record);
    out.type = record.m_Type;
    out.position = record.GetPosition();
    out.range = record.m_Range;
    return true;
}

TEST(LightsModule, CameraGetsAtMostMaxLightsOfTheRecordsItSees)
{
    // The services are global. They are saved here and put back at the end of the test, as later
    // tests would otherwise see this simple setup function.
    const LightCullingServices previous = GetLightCullingServices();
    LightCullingServices services = previous;
    services.setupSuppliedLight = &ParticleLightsTestSetup;
    SetLightCullingServices(&services);

    ParticleLightTemplate point(kLightPoint);
    ParticleSystemParticles ps;
    AddLitTestParticles(ps, 34, {});
    for (size_t i = 0; i < 34; ++i)
        ps.lightBits.set(i, true);
    // Particles 0, 1 and 2 each fail for a different reason. That leaves 34 - 3 = 31 usable
    // records, the first of them at x = 3.
    ps.startSize[0][0] = 0.0f;     // range 0: never handed out
    ps.position[0][1] = -1.0f;     // outside the view
    ps.color[2] = ColorRGBA32{255, 255, 255, 0}; // intensity 0
    LightsModule lights;
    lights.SetTemplate(point.record, 1);
    lights.UpdateLights(ParticleLightsFrame(), ps);
    ASSERT_EQ(lights.GetActiveRecords().size(), 34u);

    LightCullingInput input;
    input.viewPlane.layerMask = ~0u;
    struct Case
    {
        int32_t maxLights;
        int32_t type;
        uint32_t cullingMask;
        int32_t expected;
    };
    // The cases in order: the limit cuts the list, the limit exceeds the 31 usable records, no
    // lights allowed, a type the template does not have, and a culling mask without layers.
    const Case cases[] = {{20, kLightPoint, ~0u, 20}, {40, kLightPoint, ~0u, 31}, {0, kLightPoint, ~0u, 0},
                          {20, kLightSpot, ~0u, 0},   {20, kLightPoint, 0u, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxLights);
        lights.maxLights = c.maxLights;
        // Changed on the template after the records were made and with no update in between, so
        // the mask has to be read from the template at collection time.
        point.record->m_CullingMask = c.cullingMask;
        CulledLightList out;
        // Starting at 5 shows that the counter is added to rather than overwritten.
        int32_t counter = 5;
        lights.CollectVisibleLights(out, input, c.type, counter);
        EXPECT_EQ(counter, 5 + c.expected);
        ASSERT_EQ(int32_t(out.lights.size()), c.expected);
        for (int32_t k = 0; k < c.expected; ++k)
        {
            EXPECT_EQ(out.lights[size_t(k)].position.x, float(k + 3)) << "the first visible records, in order";
            // One reference is the module's and one the list's. The list is local to the
            // iteration, so its references have to be gone before the next case for the count to
            // be 2 again.
            EXPECT_EQ(out.lights[size_t(k)].light->GetRefCount(), 2) << "the list holds a reference";
        }
    }
    SetLightCullingServices(&previous);
}

TEST(LightsModule, LightingCodeGivesReferencesBackOnAnotherThreadWhileTheModuleRecycles)
{
    ParticleLightTemplate point(kLightPoint);
    ParticleSystemParticles ps;
    AddLitTestParticles(ps, 64, {});
    for (size_t i = 0; i < 64; ++i)
        ps.lightBits.set(i, true);
    LightsModule lights;
    lights.SetTemplate(point.record, 1);
    for (int frame = 0; frame < 20; ++frame)
    {
        lights.UpdateLights(ParticleLightsFrame(), ps);
        // The render side takes the active records, reads them and gives
        // them back while the module's next updates run.
        std::vector<SharedLightData*> handed(lights.GetActiveRecords().begin(), lights.GetActiveRecords().end());
        // The references are taken here, before the thread starts and before the next update.
        // Taken inside the thread, they could come too late, after the module had recycled a
        // record.
        for (SharedLightData* r : handed)
            r->AddRef();
        std::atomic<float> sum{0.0f};
        std::thread render([&] {
            float s = 0.0f;
            for (SharedLightData* r : handed)
            {
                s += r->m_Range + r->GetPosition().x;
                // Released after the last read, since from here on the module may fill the record
                // for another particle.
                r->Release();
            }
            sum.store(s);
        });
        // These updates run while the thread is still giving records back, so an update can find
        // some of them held and others free. It has to leave the held ones untouched and make up
        // the number with others.
        for (int k = 0; k < 3; ++k)
            lights.UpdateLights(ParticleLightsFrame(), ps);
        render.join();
        // Each of the 64 lights has range 4, and the positions 0 to 63 add up to 63 × 32 = 2016,
        // so the sum is 256 + 2016 = 2272. A record rewritten too early could change it.
        EXPECT_FLOAT_EQ(sum.load(), 64.0f * 4.0f + 63.0f * 32.0f);
        // After the join no references are left outside the module, so one more update brings the
        // active records back to one per lit particle.
        lights.UpdateLights(ParticleLightsFrame(), ps);
        EXPECT_EQ(lights.GetActiveRecords().size(), 64u);
    }
}
} // namespace
