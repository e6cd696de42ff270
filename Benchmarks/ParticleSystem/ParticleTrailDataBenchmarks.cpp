// The trail rings and the custom data streams beside their baselines: the
// trail update against a plain ring-buffer loop over the same points, and
// eight custom data curves against a flat Horner loop, and the particle
// lights' record update against copying as many light records, and the
// legacy renderer's quads against memcpy of their bytes.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Fills n particles with the same data on each run, since the generator's seed is fixed, for the
// trail, custom data and light benchmarks. Velocities are zero, so in the trail benchmark the
// motion comes from its own move step.
void FillTrailParticles(ParticleSystemParticles& ps, size_t n)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    ps.SetSize(n);
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            ps.position[a][i] = unit(rng) * 10.0f;
            ps.velocity[a][i] = 0.0f;
            ps.animatedVelocity[a][i] = 0.0f;
        }
        ps.startSize[0][i] = 1.0f;
        // Ages are percentages from 0 up to 90, so a curve read at agePercent * 0.01 stays below
        // 0.9.
        ps.agePercent[i] = unit(rng) * 90.0f;
        ps.invStartLifetime[i] = 1.0f;
        // The multiplier is odd, so the product modulo 2^32 differs for each index and no two
        // particles share a seed.
        ps.randomSeed[i] = uint32_t(i) * 2654435761u;
    }
}

// Both sides run over the same particle positions and both pay for move(), so its cost is in each
// half of the ratio.
void BM_TrailUpdateVsRingLoop(benchmark::State& state)
{
    const size_t n = 10000;
    const float dt = 0.05f;
    ParticleSystemParticles ps;
    ps.SetUsesTrailHistory();
    FillTrailParticles(ps, n);
    TrailModule trail;
    trail.enabled = true;
    trail.lifetime.Reset(kMMCScalar, 0.5f);
    // Every particle moves a unit per update, so each update adds a point
    // and drops one once the rings are warm (about ten points each).
    auto move = [&] {
        for (size_t i = 0; i < n; ++i)
            ps.position[0][i] += 1.0f;
    };
    // 40 updates of 0.05 make 2.0 of time, four times the 0.5 trail lifetime, so the timed updates
    // start with points already expiring.
    for (int warm = 0; warm < 40; ++warm)
    {
        move();
        trail.Update(ps, 0, dt, false, Matrix4x4f::identity, 0);
    }

    // The baseline: the same points in plain rings of the same size.
    struct Point
    {
        float x, y, z, t;
    };
    // Read after the module has been updated, so the baseline rings get the size the module really
    // uses. It must not be zero, as the ring indices are taken modulo this value.
    const size_t ring = ps.trailHistory.ringSize;
    std::vector<Point> points(n * ring);
    // head is the newest point and start the oldest, with head == (start + count - 1) % ring.
    // Beginning head at ring - 1 makes the first push land in slot 0, where start already points.
    std::vector<size_t> head(n, ring - 1), start(n, 0), count(n, 0);
    float clock = 0.0f;
    const float minDistanceSq = trail.minVertexDistance * trail.minVertexDistance;
    auto baseline = [&] {
        clock += dt;
        for (size_t i = 0; i < n; ++i)
        {
            Point* r = &points[i * ring];
            const float keep = 0.5f / ps.invStartLifetime[i];
            // Expiry runs before the distance test, so a particle that stands still still loses
            // its old points. With an inverse lifetime of 1, keep is 0.5: a point stamped 1.0 goes
            // once the clock is past 1.5.
            while (count[i] > 0 && clock > keep + r[start[i]].t)
            {
                start[i] = (start[i] + 1) % ring;
                --count[i];
            }
            const Point p{ps.position[0][i], ps.position[1][i], ps.position[2][i], clock};
            if (count[i] > 0)
            {
                const Point& q = r[head[i]];
                const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
                // The distance is taken from the last stored point, not from the last update, so
                // small steps add up until one is kept. Comparing squares saves a square root.
                if (dx * dx + dy * dy + dz * dz <= minDistanceSq)
                    continue;
            }
            // In a full ring the next slot is the oldest point, so start has to move on before the
            // write. With a ring of 4, start 0 and head 3, start becomes 1, the new point goes
            // into slot 0 and count returns to 4.
            if (count[i] == ring)
            {
                start[i] = (start[i] + 1) % ring;
                --count[i];
            }
            head[i] = (head[i] + 1) % ring;
            r[head[i]] = p;
            ++count[i];
        }
        benchmark::DoNotOptimize(points.data());
    };
    for (int warm = 0; warm < 40; ++warm)
    {
        move();
        baseline();
    }
    BenchmarkRatio::Run(
        state, int64_t(n),
        [&] {
            // The step has to come before the update: with no movement the squared distance is 0
            // and the baseline would store nothing.
            move();
            trail.Update(ps, 0, dt, false, Matrix4x4f::identity, 0);
            benchmark::DoNotOptimize(ps.trailHistory.entries.data());
        },
        [&] {
            move();
            baseline();
        });
}
BENCHMARK(BM_TrailUpdateVsRingLoop);

// Evaluates two streams of four components per particle, so the item count is 8 * n, or 800,000
// curve values per pass.
void BM_CustomDataVectorVsHorner(benchmark::State& state)
{
    const size_t n = 100000;
    ParticleSystemParticles ps;
    ps.SetUsesCustomData(0);
    ps.SetUsesCustomData(1);
    FillTrailParticles(ps, n);
    CustomDataModule module;
    module.enabled = true;
    for (int s = 0; s < 2; ++s)
    {
        module.mode[s] = 1;
        module.vectorComponentCount[s] = 4;
        for (int c = 0; c < 4; ++c)
        {
            MinMaxCurve& curve = module.vector[s][c];
            // Each curve gets its own scalar, from 1 to 8: stream 1, component 2 has 1 + 4 + 2 =
            // 7.
            curve.Reset(kMMCCurve, 1.0f + float(4 * s + c));
            Keyframe keys[3] = {Keyframe(0.0f, 0.2f), Keyframe(0.4f, 1.0f), Keyframe(1.0f, 0.5f)};
            keys[1].inSlope = keys[1].outSlope = -0.5f;
            curve.GetMaxCurve().editorCurve.Assign(keys, keys + 3);
            // The keys must be in place before the curves are built, because the baseline reads
            // the built polynomial and not the keys. Three keys give two spans, matching the two
            // segments it chooses between.
            curve.SetCurvesBuilt(curve.BuildCurves());
        }
    }
    std::vector<float> out[8];
    // Sized up front so that the timed loop does no allocation.
    for (auto& o : out)
        o.resize(n);
    BenchmarkRatio::Run(
        state, int64_t(n) * 8,
        [&] {
            module.Update(ps, 0, n);
            benchmark::DoNotOptimize(ps.customData1[0].data());
            benchmark::DoNotOptimize(ps.customData2[0].data());
        },
        [&] {
            for (int k = 0; k < 8; ++k)
            {
                // k counts through both streams: k = 6 is stream 1, component 2.
                const OptimizedPolynomialCurve& p = module.vector[k / 4][k % 4].maxCurvePtr()->polyCurve;
                float* o = out[k].data();
                for (size_t i = 0; i < n; ++i)
                {
                    const float t = ps.agePercent[i] * 0.01f;
                    const bool second = t > p.splitTime;
                    const float* c = p.segments[second ? 1 : 0];
                    // The second segment's polynomial takes its time from the split, not from
                    // zero. With a split at 0.4, an age of 70 gives t = 0.7 and x = 0.3; a t
                    // exactly at the split stays in the first segment.
                    const float x = second ? t - p.splitTime : t;
                    // Coefficients are stored from the cubic term down to the constant, so c[0]
                    // multiplies x three times.
                    o[i] = c[3] + x * (c[2] + x * (c[1] + x * c[0]));
                }
                benchmark::DoNotOptimize(o);
            }
        });
}
BENCHMARK(BM_CustomDataVectorVsHorner);
} // namespace

namespace
{
// One light record update for 1,000 lit particles from a warm pool, against
// copying 1,000 light records byte for byte.
void BM_ParticleLightsUpdateVsRecordCopies(benchmark::State& state)
{
    const size_t n = 1000;
    ParticleSystemParticles ps;
    FillTrailParticles(ps, n);
    ps.SetUsesLightBits();
    for (size_t i = 0; i < n; ++i)
    {
        ps.lightBits.set(i, true);
        // The cast wraps at 256, so green repeats along the particles: index 300 gives 44.
        ps.color[i] = ColorRGBA32(255, uint8_t(i), 128, 255);
    }
    SharedLightData* light = NewSharedObject<SharedLightData>(kMemParticles);
    light->m_Type = kLightPoint;
    light->m_Range = 3.0f;
    light->Precalc();
    LightsModule lights;
    lights.enabled = true;
    lights.SetTemplate(light, 1);
    ParticleLightsFrame frame;
    // This untimed first update does the initial light setup, leaving the timed ones to work on
    // existing records.
    lights.UpdateLights(frame, ps);

    std::vector<unsigned char> copies(n * sizeof(SharedLightData));
    BenchmarkRatio::Run(
        state, int64_t(n),
        [&] {
            lights.UpdateLights(frame, ps);
            benchmark::DoNotOptimize(lights.GetActiveRecords().data());
        },
        [&] {
            // The copies are raw bytes in a char buffer. They are never used or destroyed as
            // SharedLightData, so they take no part in its reference counting.
            for (size_t i = 0; i < n; ++i)
                std::memcpy(copies.data() + i * sizeof(SharedLightData), static_cast<const void*>(light),
                            sizeof(SharedLightData));
            benchmark::DoNotOptimize(copies.data());
            benchmark::ClobberMemory();
        });
    // The module lets go of its lights first, then this function gives up the reference it got
    // from NewSharedObject.
    lights.ReleaseLights();
    light->Release();
}
BENCHMARK(BM_ParticleLightsUpdateVsRecordCopies);
} // namespace

namespace
{
// The legacy renderer's camera-facing quads of 16,250 rotated particles
// (the most an emitter holds) against memcpy of as many vertex bytes.
void BM_LegacyQuadsVsMemcpy(benchmark::State& state)
{
    const size_t n = kMaxLegacyParticles;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<LegacyParticle> particles(n);
    for (LegacyParticle& p : particles)
    {
        p.position = Vector3f(unit(rng) * 10.0f, unit(rng) * 10.0f, unit(rng) * 10.0f);
        p.velocity = Vector3f(unit(rng), unit(rng), unit(rng));
        // Sizes fall between 0.25 and 0.75, so none is zero or negative.
        p.size = 0.5f + unit(rng) * 0.25f;
        p.rotation = unit(rng) * 3.0f;
        p.energy = 1.0f;
        p.startEnergy = 2.0f;
        p.color = ColorRGBA32(255, 128, 64, 255);
    }
    LegacyRenderNodeData data;
    Matrix4x4f cameraToWorld;
    cameraToWorld.SetTR(Vector3f(0, 0, 30), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.2f));
    // The camera is placed in world space, at z = 30 with a slight turn about y, and then inverted
    // because the node data holds the opposite transform.
    InvertMatrix4x4_General3D(cameraToWorld, data.worldToCamera);
    data.sizeLimitFactor = -0.05f;
    data.useWorldSpace = true;
    data.particleCount = int32_t(n);
    // The node data holds a bare pointer into the vector, so particles must neither be resized nor
    // go away while data is in use.
    data.particles = particles.data();
    std::vector<LegacyParticleVertex> out(4 * n);
    std::vector<LegacyParticleVertex> source(4 * n);
    // Four vertices per particle. The baseline's source is filled by the renderer itself, so
    // memcpy moves the same amount of real vertex data.
    ParticleRenderer::GenerateQuads(data, source.data());
    std::vector<LegacyParticleVertex> copy(4 * n);
    BenchmarkRatio::Run(
        state, int64_t(n),
        [&] {
            ParticleRenderer::GenerateQuads(data, out.data());
            benchmark::DoNotOptimize(out.data());
            // Makes the compiler treat the written vertices as observed, so the stores cannot be
            // dropped; the baseline does the same.
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(copy.data(), source.data(), sizeof(LegacyParticleVertex) * source.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_LegacyQuadsVsMemcpy);
} // namespace
