// The particle data core beside plain loops that do the same arithmetic:
// curve evaluation four particles at a time against a scalar Horner loop over
// the same coefficients (and the key-search fallback against the built form),
// aging and the kill walk against a structure-of-arrays integration plus a
// copy of the same bytes, and the custom vertex records against a memcpy of
// their bytes.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/Curves/ModuleToSimulationMatrix.h"
#include "Runtime/ParticleSystem/MeshParticleBatches.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleCollisionCache.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSortPairs.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/Curves/ModuleCurvePaths.h"
#include "Runtime/ParticleSystem/Noise/ParticleNoise.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
// Builds a curve pair in which the choice between segments matters: the upper curve has three keys
// and so two segments meeting at 0.4, the lower has two keys. The benchmarks use it both in its
// built form and through the key search.
MinMaxCurve MakeThreeKeyCurve()
{
    MinMaxCurve c;
    c.Reset(kMMCTwoCurves, 2.0f);
    Keyframe hi[3] = {Keyframe(0.0f, 0.2f), Keyframe(0.4f, 1.0f), Keyframe(1.0f, 0.5f)};
    hi[0].outSlope = 1.0f;
    hi[1].inSlope = hi[1].outSlope = -0.5f;
    Keyframe lo[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.3f)};
    c.GetMaxCurve().editorCurve.Assign(hi, hi + 3);
    c.GetMinCurve().editorCurve.Assign(lo, lo + 2);
    // The flag records whether the build succeeded, and evaluation picks its path by it. It has to
    // follow the key assignments, since the polynomials are made from the keys.
    c.SetCurvesBuilt(c.BuildCurves());
    return c;
}

// Times and random factors in 0 to 1 from one fixed seed. Both sides read the same inputs and
// write the same output array, so they touch the same memory.
struct CurveInputs
{
    std::vector<float> times, randoms, out;
    explicit CurveInputs(size_t n) : times(n), randoms(n), out(n)
    {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (size_t i = 0; i < n; ++i)
        {
            times[i] = unit(rng);
            randoms[i] = unit(rng);
        }
    }
};

// Has to be a multiple of 4: the engine loops step by four and hand over addresses of four
// elements at a time, so another count would read and write past the ends of the vectors.
constexpr size_t kCurveParticles = 100000;

// Compares the four-wide evaluation with a scalar loop. The polynomials are copied to locals
// first, so that the baseline starts from the coefficients and pays nothing for reaching them
// through the curve object.
void BM_Evaluate4BuiltVsScalarHorner(benchmark::State& state)
{
    const MinMaxCurve curve = MakeThreeKeyCurve();
    const OptimizedPolynomialCurve hi = curve.maxCurvePtr()->polyCurve;
    const OptimizedPolynomialCurve lo = curve.minCurvePtr()->polyCurve;
    CurveInputs in(kCurveParticles);
    BenchmarkRatio::Run(
        state, kCurveParticles,
        [&] {
            for (size_t i = 0; i < kCurveParticles; i += 4)
                curve.Evaluate4(&in.times[i], &in.randoms[i], &in.out[i]);
            benchmark::DoNotOptimize(in.out.data());
        },
        [&] {
            for (size_t i = 0; i < kCurveParticles; ++i)
            {
                const float t = in.times[i];
                auto horner = [t](const OptimizedPolynomialCurve& p) {
                    // The second segment is expressed in time since the split, not since zero.
                    // With a split at 0.4, t = 0.7 is evaluated at x = 0.3, while t = 0.4 itself
                    // still belongs to the first segment.
                    const bool second = t > p.splitTime;
                    const float* c = p.segments[second ? 1 : 0];
                    const float x = second ? t - p.splitTime : t;
                    // Coefficients run from the cubic term at index 0 to the constant at index 3,
                    // so x = 0 returns c[3]. Nesting needs three multiplications and three
                    // additions.
                    return c[3] + x * (c[2] + x * (c[1] + x * c[0]));
                };
                const float a = horner(lo), b = horner(hi);
                // The random factor picks a point between the curves: 0 gives the lower one, 1 the
                // upper one and 0.25 a quarter of the way up.
                in.out[i] = a + in.randoms[i] * (b - a);
            }
            benchmark::DoNotOptimize(in.out.data());
        });
}
BENCHMARK(BM_Evaluate4BuiltVsScalarHorner);

// Engine: the built form; baseline: the same curve through the key search.
void BM_Evaluate4BuiltVsFallback(benchmark::State& state)
{
    const MinMaxCurve built = MakeThreeKeyCurve();
    MinMaxCurve fallback = MakeThreeKeyCurve();
    // Clears the flag alone. The keys are equal in both curves, so the two sides differ in the
    // path taken and not in the shape.
    fallback.SetCurvesBuilt(false);
    CurveInputs in(kCurveParticles);
    BenchmarkRatio::Run(
        state, kCurveParticles,
        [&] {
            for (size_t i = 0; i < kCurveParticles; i += 4)
                built.Evaluate4(&in.times[i], &in.randoms[i], &in.out[i]);
            benchmark::DoNotOptimize(in.out.data());
        },
        [&] {
            for (size_t i = 0; i < kCurveParticles; i += 4)
                fallback.Evaluate4(&in.times[i], &in.randoms[i], &in.out[i]);
            benchmark::DoNotOptimize(in.out.data());
        });
}
BENCHMARK(BM_Evaluate4BuiltVsFallback);

constexpr size_t kSimParticles = 100000;

// Gives n identical moving particles to the benchmarks that follow. Capacity is set ahead of the
// size, and the size ahead of the loop, because the loop writes by index into arrays that must
// already exist.
void FillParticles(ParticleSystemParticles& ps, size_t n)
{
    ps.SetCapacity(RoundUpParticleCount(n, 32));
    ps.SetSize(n);
    for (size_t i = 0; i < n; ++i)
    {
        for (int c = 0; c < 3; ++c)
        {
            ps.position[c][i] = 0.0f;
            ps.velocity[c][i] = 1.0f;
            ps.animatedVelocity[c][i] = 0.5f;
        }
        // With the rate below, a step of 1/60 s adds about 1.7e-9 percent to the age, so even
        // millions of rounds leave the particles young.
        ps.agePercent[i] = 0.0f;
        // Lifetimes long enough that no particle dies during the run.
        ps.invStartLifetime[i] = 1e-9f;
    }
}

// Measures aging, integration and the kill walk together. The plain arrays start from the same
// values as the particle data, so the arithmetic on both sides sees equal numbers.
void BM_AgeAndKillVsPlainIntegration(benchmark::State& state)
{
    ParticleSystemParticles ps;
    FillParticles(ps, kSimParticles);
    std::vector<float> p[3], v[3], av[3], age(kSimParticles), inv(kSimParticles, 1e-9f), copy(kSimParticles * 10);
    for (int c = 0; c < 3; ++c)
    {
        p[c].assign(kSimParticles, 0.0f);
        v[c].assign(kSimParticles, 1.0f);
        av[c].assign(kSimParticles, 0.5f);
    }
    const float dt = 1.0f / 60.0f;
    BenchmarkRatio::Run(
        state, kSimParticles,
        [&] {
            // One particle dies in every round, so that the kill walk runs
            // over all groups each time; the count is restored afterwards.
            ps.agePercent[kSimParticles / 2] = 100.0f;
            // A lifetime of one second turns the step of 1/60 s into 1.67 percent, which takes
            // this particle from 100 to about 101.7 and past the limit. With the usual tiny rate
            // it would stay at 100 and survive.
            ps.invStartLifetime[kSimParticles / 2] = 1.0f;
            AgeAndKillParticles(ps, 0, dt, false);
            // The kill has shortened the set by one. Growing it again exposes the last slot, whose
            // age and rate are rewritten below so that whatever it held cannot cause a death in a
            // later round.
            ps.SetSize(kSimParticles);
            ps.agePercent[kSimParticles - 1] = 0.0f;
            ps.invStartLifetime[kSimParticles - 1] = 1e-9f;
            benchmark::DoNotOptimize(ps.position[0].data());
        },
        [&] {
            // The same arithmetic over plain arrays, then a copy of the bytes
            // a kill walk reads (ages) and the integration touches.
            for (size_t i = 0; i < kSimParticles; ++i)
                age[i] = std::min(age[i] + dt * 100.0f * inv[i], kParticleMaxAgePercent);
            for (int c = 0; c < 3; ++c)
                for (size_t i = 0; i < kSimParticles; ++i)
                    p[c][i] += (v[c][i] + av[c][i]) * dt;
            // Stands for the reading and moving of the kill walk; the result is handed to
            // DoNotOptimize so that the copy is not removed.
            std::memcpy(copy.data(), age.data(), kSimParticles * sizeof(float));
            benchmark::DoNotOptimize(p[0].data());
            benchmark::DoNotOptimize(copy.data());
        });
}
BENCHMARK(BM_AgeAndKillVsPlainIntegration);

// Writes one record of mixed attributes per particle and compares that with copying as many bytes.
// The copy shows how near the routine comes to plain memory speed.
void BM_WriteCustomVertexStreamsVsMemcpy(benchmark::State& state)
{
    constexpr size_t n = 10000;
    ParticleSystemParticles ps;
    FillParticles(ps, n);
    for (size_t i = 0; i < n; ++i)
    {
        // The rotation grows with the index and the seeds differ, so the records are not all
        // alike.
        ps.rotation[2][i] = 0.1f * float(i);
        ps.startSize[0][i] = 1.0f;
        ps.randomSeed[i] = uint32_t(i);
    }
    // The list is read up to its end marker, which therefore has to stay last. Streams added
    // before it widen the record.
    const uint8_t list[] = {kParticleStreamPosition, kParticleStreamColor, kParticleStreamUV0,
                            kParticleStreamCenter, kParticleStreamSizeXY, kParticleStreamRotation,
                            kParticleStreamVelocity, kParticleStreamAgeFraction, kParticleStreamSeedRandomXY,
                            kParticleStreamInvStartLifetime, kParticleStreamListEnd};
    const ParticleVertexLayout layout = CalculateParticleVertexLayout(list);
    // Both buffers take their size from the computed layout, so the copy moves as many bytes as
    // the engine writes even when the stream list changes.
    std::vector<uint8_t> records(n * layout.customRecordSize), source(n * layout.customRecordSize, 1);
    ParticleStreamLocation where[kMaxParticleVertexStreams];
    BenchmarkRatio::Run(
        state, n,
        [&] {
            WriteCustomVertexStreams(list, records.data(), layout.customRecordSize, false, 1.0f, ps, nullptr, where);
            benchmark::DoNotOptimize(records.data());
        },
        [&] {
            std::memcpy(records.data(), source.data(), records.size());
            benchmark::DoNotOptimize(records.data());
        });
}
BENCHMARK(BM_WriteCustomVertexStreamsVsMemcpy);

// Scripts' particle copies: 10,000 particles (with rotation axes and both
// emit accumulators, as after the first copy out) to and from their 120-byte
// records, against memcpy of the same 1.2 MB.
struct ParticleRecordBench
{
    static constexpr size_t kCount = 10000;
    ParticleSystemParticles ps;
    std::vector<ParticleSystemParticleRecord> records{kCount};
    std::vector<ParticleSystemParticleRecord> copy{kCount};
    ParticleRecordBench()
    {
        FillParticles(ps, kCount);
        // The optional arrays are switched on before the first copy out, so the timed copies carry
        // them from the first round instead of changing the layout on the way.
        ps.SetUsesRotationAxis();
        ps.SetUsesEmitAccumulators(2);
        for (size_t i = 0; i < kCount; ++i)
            ps.startSize[0][i] = 1.0f;
        // Fills the records once. The set benchmark reads them from its first round, and both
        // copies take them as their source.
        GetParticles(ps, records.data(), kCount);
    }
};

// Copies particles out into records. The engine gathers each record from separate arrays, while
// the baseline moves the same bytes in one straight run.
void BM_GetParticlesVsMemcpy(benchmark::State& state)
{
    ParticleRecordBench bench;
    BenchmarkRatio::Run(
        state, int64_t(ParticleRecordBench::kCount),
        [&] {
            GetParticles(bench.ps, bench.records.data(), ParticleRecordBench::kCount);
            benchmark::DoNotOptimize(bench.records.data());
        },
        [&] {
            std::memcpy(bench.copy.data(), bench.records.data(), bench.records.size() * sizeof(bench.records[0]));
            benchmark::DoNotOptimize(bench.copy.data());
        });
}
BENCHMARK(BM_GetParticlesVsMemcpy);

// Copies records back into the particle arrays. The records came from these very particles and the
// count does not change, so repeated rounds write the same set again.
void BM_SetParticlesVsMemcpy(benchmark::State& state)
{
    ParticleRecordBench bench;
    BenchmarkRatio::Run(
        state, int64_t(ParticleRecordBench::kCount),
        [&] {
            SetParticles(bench.ps, bench.records.data(), ParticleRecordBench::kCount, 1.0f);
            benchmark::DoNotOptimize(bench.ps.position[0].data());
        },
        [&] {
            std::memcpy(bench.copy.data(), bench.records.data(), bench.records.size() * sizeof(bench.records[0]));
            benchmark::DoNotOptimize(bench.copy.data());
        });
}
BENCHMARK(BM_SetParticlesVsMemcpy);

// The legacy animator over 16,250 particles that all survive, against a
// plain loop over an array of the same structs doing the same arithmetic:
// ageing, the colour key lerp, three draws, force and damping, the turn, the
// move, growth, bounds and rotation.
void BM_LegacySimulateVsPlainLoop(benchmark::State& state)
{
    StartEngineClassesForTests();
    auto* animator = static_cast<ParticleAnimator*>(
        Object::Produce(TypeOf<ParticleAnimator>(), TypeOf<ParticleAnimator>(), 0, kMemBaseObject, kCreateObjectDefault));
    animator->m_Force = Vector3f(0, -1, 0);
    animator->m_RndForce = Vector3f(0.5f, 0.5f, 0.5f);
    animator->m_Damping = 0.9f;
    animator->m_SizeGrow = 0.1f;
    animator->m_WorldRotationAxis = Vector3f(0, 0.5f, 0);
    // Uses the largest set that the legacy particles allow, so the loops run over the worst case.
    constexpr size_t kCount = kMaxLegacyParticles;
    LegacyParticleArray particles(kCount), plain(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        LegacyParticle& p = particles[i];
        p = LegacyParticle{};
        p.velocity = Vector3f(1, 0, 0);
        p.size = 1.0f;
        // At 1e30 the energy is so large that subtracting dt changes nothing in a float. No
        // particle ages, so all survive however many rounds are run.
        p.startEnergy = 1e30f;
        // Spreads the energies evenly from almost none to full, so the particles cover the whole
        // range of colour keys. Adding 1 keeps the first energy above zero; otherwise that
        // particle would count as dead.
        p.energy = 1e30f * float(i + 1) / float(kCount);
        p.angularVelocity = 0.1f;
    }
    // An exact copy, taken after the fill, so both loops start from the same particles.
    plain = particles;
    LegacyParticleInfo info;
    info.useWorldSpace = true;
    // The tiny step keeps positions, sizes and velocities close to their start over a long run, so
    // late rounds work on ordinary numbers as the first ones do.
    const float dt = 1e-6f;
    Rand rand(2);
    BenchmarkRatio::Run(
        state, int64_t(kCount),
        [&] {
            animator->SimulateParticles(particles, info, dt);
            benchmark::DoNotOptimize(particles.data());
        },
        [&] {
            // Raising the factor to the power dt makes the damping depend on elapsed time and not
            // on the number of steps: two steps of half the length damp as much as one. Growth
            // below follows the same rule.
            const float d = std::pow(animator->m_Damping, dt);
            const float g = std::pow(std::max(animator->m_SizeGrow + 1.0f, 0.0f), dt);
            uint32_t keys[5];
            // The keys are reversed because energy counts down. Full energy has to select the
            // first colour, which sits at the end of this array, and almost no energy the last
            // colour.
            for (int k = 0; k < 5; ++k)
                std::memcpy(&keys[k], &animator->m_ColorAnimation[4 - k], 4);
            const Vector3f turn = animator->m_WorldRotationAxis * dt;
            const Vector3f force = animator->m_Force, rnd = animator->m_RndForce;
            // Starting with the limits crossed over lets the first particle set both of them,
            // without a special case for it.
            Vector3f lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
            for (size_t i = 0; i < plain.size(); ++i)
            {
                LegacyParticle& p = plain[i];
                p.energy -= dt;
                if (!(p.energy > 0.0f))
                    continue; // never taken: every particle survives
                // Four spans lie between five keys. Capping t just below 4 keeps k at 3 or less,
                // so that keys[k + 1] stays inside the array when a particle has its full energy.
                const float t = std::min(p.energy * 4.0f / p.startEnergy, 3.99999f);
                const uint32_t k = t > 0.0f ? uint32_t(t) : 0u;
                const uint32_t w = std::min(uint32_t((t - float(k)) * 255.0f + 0.5f), 255u);
                const uint32_t a = keys[k], b = keys[k + 1];
                // Blends two channels in one multiplication, because masking leaves eight free
                // bits above each. Going from 0 to 200 with w = 128 gives 128 * 200 >> 8 = 100.
                // The upper pair is shifted down first, so that its product lands in place; the
                // masks drop what spills over.
                const uint32_t c = (((a & 0x00FF00FFu) + ((w * ((b & 0x00FF00FFu) - (a & 0x00FF00FFu))) >> 8)) &
                                    0x00FF00FFu) |
                                   (((a & 0xFF00FF00u) + w * (((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8))) &
                                    0xFF00FF00u);
                std::memcpy(&p.color, &c, 4);
                const float rx = LegacyRandom01(rand), ry = LegacyRandom01(rand), rz = LegacyRandom01(rand);
                // The term 1 - 2r turns a draw in 0 to 1 into -1 to 1, so the random force pushes
                // both ways with equal strength. Damping applies to the old velocity and not to
                // the force added in this step.
                const Vector3f v(d * p.velocity.x + force.x * dt + rnd.x * dt * (1.0f - 2.0f * rx),
                                 d * p.velocity.y + force.y * dt + rnd.y * dt * (1.0f - 2.0f * ry),
                                 d * p.velocity.z + force.z * dt + rnd.z * dt * (1.0f - 2.0f * rz));
                // Adds the cross product of the turn and the velocity, which is a rotation for
                // small angles. It needs the complete v from before, so the velocity is stored in
                // one piece.
                p.velocity = v + Vector3f(turn.y * v.z - turn.z * v.y, turn.z * v.x - turn.x * v.z,
                                          turn.x * v.y - turn.y * v.x);
                p.position += p.velocity * dt;
                p.size *= g;
                lo = Vector3f(std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), std::min(lo.z, p.position.z));
                hi = Vector3f(std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), std::max(hi.z, p.position.z));
                p.rotation += p.angularVelocity * dt;
            }
            benchmark::DoNotOptimize(plain.data());
            benchmark::DoNotOptimize(lo);
            benchmark::DoNotOptimize(hi);
        });
    // Deaths would leave the engine fewer particles than the baseline and make the ratio
    // meaningless, so the run is then reported as an error.
    if (particles.size() != kCount)
        state.SkipWithError("particles died during the run");
    DestroySingleObject(animator);
}
BENCHMARK(BM_LegacySimulateVsPlainLoop);
} // namespace

// Engine: one update of a system whose only module is the initial one
// (gravity), with the aging, integration, kill walk and bounds of the step;
// baseline: the same arithmetic over plain arrays (the velocity change of
// gravity, the cleared animated velocity, aging, integration, the any-dead
// test and the bounds' minimum and maximum).
void BM_SimulationStepVsPlainLoop(benchmark::State& state)
{
    StartEngineClassesForTests();
    const size_t n = static_cast<size_t>(state.range(0));
    ParticleSystem* system = static_cast<ParticleSystem*>(
        Object::Produce(TypeOf<ParticleSystem>(), TypeOf<ParticleSystem>(), 0, kMemBaseObject, kCreateObjectDefault));
    ParticleSystemModules& m = system->GetModules();
    // Without emission the system keeps the n particles filled in below, and the baseline has no
    // births to imitate.
    m.emission.enabled = false;
    m.initial.gravityModifier.SetScalar(1.0f);
    m.initial.maxNumParticles = static_cast<int32_t>(n);
    ParticleSystemRuntimeState& st = system->GetState();
    // The state is written directly so that the first timed call is already an ordinary step of a
    // running system. A procedural or first update would not be the work measured here.
    st.playState = kPlayStatePlaying;
    st.isProcedural = false;
    st.firstUpdate = false;
    FillParticles(system->GetParticles(), n);
    std::vector<float> p[3], v[3], av[3], age(n, 0.0f), inv(n, 1e-9f);
    for (int c = 0; c < 3; ++c)
    {
        p[c].assign(n, 0.0f);
        v[c].assign(n, 1.0f);
        av[c].assign(n, 0.5f);
    }
    const float dt = 1.0f / 60.0f;
    const float g[3] = {0.0f, -9.81f, 0.0f};
    float bounds[6];
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(n),
        [&] {
            // A new context per round makes its set-up part of the engine's time.
            ParticleSystemUpdateContext context;
            context.system = system;
            system->UpdateStep(context, 0, 0, dt);
            benchmark::DoNotOptimize(system->GetParticles().position[0].data());
        },
        [&] {
            for (int c = 0; c < 3; ++c)
            {
                // For y this is -9.81 / 60, about -0.16 a step; the other two axes add zero but
                // still run the loop, as three equal passes.
                const float dv = g[c] * dt;
                float* vc = v[c].data();
                for (size_t i = 0; i < n; ++i)
                    vc[i] += dv;
                // The animated velocity is cleared before the integration below reads it, so its
                // starting value of 0.5 never moves a particle.
                std::fill(av[c].begin(), av[c].end(), 0.0f);
            }
            bool anyDead = false;
            for (size_t i = 0; i < n; ++i)
            {
                age[i] = std::min(age[i] + dt * 100.0f * inv[i], kParticleMaxAgePercent);
                // Collects the result without leaving the loop early, so the work does not depend
                // on the ages.
                anyDead |= age[i] > 100.0f;
            }
            for (int c = 0; c < 3; ++c)
            {
                // Infinite starting limits let the first position replace both of them.
                float lo = INFINITY, hi = -INFINITY;
                float* pc = p[c].data();
                for (size_t i = 0; i < n; ++i)
                {
                    pc[i] += (v[c][i] + av[c][i]) * dt;
                    lo = std::min(lo, pc[i]);
                    hi = std::max(hi, pc[i]);
                }
                // The three minima come first and the three maxima after them, so axis c sits at c
                // and c + 3.
                bounds[c] = lo;
                bounds[c + 3] = hi;
            }
            benchmark::DoNotOptimize(anyDead);
            benchmark::DoNotOptimize(bounds);
            benchmark::DoNotOptimize(p[0].data());
        });
    DestroySingleObject(system);
}
// The smaller and the larger set show whether the ratio holds as the arrays outgrow the nearer
// caches.
BENCHMARK(BM_SimulationStepVsPlainLoop)->Arg(10000)->Arg(100000);

// The 306 property ids looked up in a shuffled order: the binding's search
// against std::lower_bound over the same sorted entries, and against an
// unordered_map from id to entry.
struct PropertyLookupInputs
{
    // The map below stores addresses of entries inside this binding. Being declared first, the
    // binding is destroyed last, so those addresses stay good for the map's lifetime.
    ParticleSystemPropertyBinding binding;
    std::vector<int32_t> ids;
    std::unordered_map<int32_t, const ParticlePropertyEntry*> map;
    PropertyLookupInputs()
    {
        for (const ParticlePropertyEntry& entry : binding.GetProperties())
        {
            ids.push_back(entry.id);
            map.emplace(entry.id, &entry);
        }
        // Entries come out of the binding sorted by ID. Shuffling them with a fixed seed stops the
        // searches from stepping from one neighbour to the next, and gives both lookup benchmarks
        // the same order.
        std::shuffle(ids.begin(), ids.end(), std::mt19937(9));
    }
};

// Looks up each known ID once per round, so the figures describe successful searches; misses are
// not measured.
void BM_PropertyLookupVsLowerBound(benchmark::State& state)
{
    PropertyLookupInputs in;
    const auto& properties = in.binding.GetProperties();
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(in.ids.size()),
        [&] {
            for (int32_t id : in.ids)
                benchmark::DoNotOptimize(in.binding.Find(id));
        },
        [&] {
            for (int32_t id : in.ids)
            {
                // The search relies on the entries being in ascending order of ID. It returns the
                // first entry that is not smaller, which for an unknown ID is a neighbour or the
                // end, hence the check for equality below.
                const ParticlePropertyEntry* it = std::lower_bound(
                    properties.begin(), properties.end(), id,
                    [](const ParticlePropertyEntry& e, int32_t wanted) { return e.id < wanted; });
                benchmark::DoNotOptimize(it != properties.end() && it->id == id ? it : nullptr);
            }
        });
}
BENCHMARK(BM_PropertyLookupVsLowerBound);

// Compares the binding with hashing instead of searching. Building the map lies outside the timed
// rounds, so the baseline pays for lookups alone.
void BM_PropertyLookupVsUnorderedMap(benchmark::State& state)
{
    PropertyLookupInputs in;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(in.ids.size()),
        [&] {
            for (int32_t id : in.ids)
                benchmark::DoNotOptimize(in.binding.Find(id));
        },
        [&] {
            for (int32_t id : in.ids)
            {
                const auto it = in.map.find(id);
                benchmark::DoNotOptimize(it != in.map.end() ? it->second : nullptr);
            }
        });
}
BENCHMARK(BM_PropertyLookupVsUnorderedMap);

// The collision cache: 100,000 world segments inserted into a fresh cache and
// then looked up, against std::unordered_map holding the same entries under
// the same segment keys.
void BM_CollisionCacheVsUnorderedMap(benchmark::State& state)
{
    struct Segment
    {
        Vector3f start, direction;
    };
    // Holds what the cache returns through its output arguments, so a hit in the map yields the
    // same four values.
    struct Entry
    {
        Vector3f normal, point;
        int32_t collider, body;
    };
    const size_t n = 100000;
    const float voxel = 0.25f;
    std::mt19937 rng(139);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f), dir(-1.0f, 1.0f);
    std::vector<Segment> segments(n);
    // The braces are evaluated from left to right, so with the fixed seed the segments are the
    // same in each run.
    for (Segment& s : segments)
        s = {{pos(rng), pos(rng), pos(rng)}, {dir(rng), dir(rng), dir(rng)}};
    const Vector3f normal(0, 1, 0);
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(2 * n),
        [&] {
            // The cache is made inside the round, because a second insertion into a filled one
            // would be different work. The baseline makes its map there for the same reason.
            ParticleCollisionCache cache;
            for (size_t i = 0; i < n; ++i)
                cache.Insert(segments[i].start, segments[i].direction, normal, segments[i].start,
                             static_cast<int32_t>(i), 1, voxel);
            Vector3f nOut, pOut;
            int32_t collider = 0, body = 0;
            // Lookups must use the voxel size of the insertions, since the segment's key is
            // derived from it.
            for (const Segment& s : segments)
                benchmark::DoNotOptimize(cache.Find(s.start, s.direction, voxel, nOut, pOut, collider, body));
            benchmark::DoNotOptimize(collider);
            benchmark::DoNotOptimize(body);
            benchmark::DoNotOptimize(nOut);
            benchmark::DoNotOptimize(pOut);
        },
        [&] {
            std::unordered_map<uint64_t, Entry> map;
            // Assigning through the brackets replaces an entry whose key is already there, so of
            // two segments that share a key the later one stays.
            for (size_t i = 0; i < n; ++i)
                map[ParticleCollisionCache::SegmentKey(segments[i].start, segments[i].direction, voxel)] =
                    Entry{normal, segments[i].start, static_cast<int32_t>(i), 1};
            Vector3f nOut, pOut;
            int32_t collider = 0, body = 0;
            for (const Segment& s : segments)
            {
                const auto it = map.find(ParticleCollisionCache::SegmentKey(s.start, s.direction, voxel));
                const bool found = it != map.end();
                if (found)
                {
                    // Copies the four values on a hit, as the cache's lookup does through its
                    // output arguments. Otherwise the baseline would skip the reads from memory.
                    nOut = it->second.normal;
                    pOut = it->second.point;
                    collider = it->second.collider;
                    body = it->second.body;
                }
                benchmark::DoNotOptimize(found);
            }
            benchmark::DoNotOptimize(collider);
            benchmark::DoNotOptimize(body);
            benchmark::DoNotOptimize(nOut);
            benchmark::DoNotOptimize(pOut);
        });
}
BENCHMARK(BM_CollisionCacheVsUnorderedMap);

// View-aligned billboards of 10,000 particles (36-byte vertices): the job's
// set-up and the billboard routine against a glm loop that makes the same
// four rotated corners, normals, colour and coordinates per particle, and
// against a copy of the output.
struct BillboardBench
{
    static constexpr size_t kCount = 10000;
    // Both pointers are filled by CreateParticleSystemData and released together in the
    // destructor. The geometry record keeps them as well, so the record is good only while this
    // object lives.
    ParticleSystemModules* modules = nullptr;
    ParticleSystemParticles* particles = nullptr;
    ParticleGeometryJobData record;
    std::vector<ColorRGBA32> colors;
    std::vector<uint8_t> out, copy;

    BillboardBench()
    {
        CreateParticleSystemData(modules, particles);
        particles->SetSize(kCount);
        std::mt19937 rng(121);
        std::uniform_real_distribution<float> u(-5.0f, 5.0f);
        for (size_t i = 0; i < kCount; ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                particles->position[k][i] = u(rng);
                particles->velocity[k][i] = u(rng);
                particles->animatedVelocity[k][i] = 0.0f;
            }
            // Sizes fall between 0.5 and 0.75, so no billboard shrinks to a point.
            particles->startSize[0][i] = 0.5f + 0.05f * std::fabs(u(rng));
            particles->rotation[2][i] = u(rng);
            particles->color[i] = ColorRGBA32{255, 200, 100, 255};
            particles->randomSeed[i] = uint32_t(i);
            particles->agePercent[i] = 50.0f;
            particles->invStartLifetime[i] = 1.0f;
        }
        record = ParticleGeometryJobData();
        // The four numbers make a quaternion of almost exactly unit length, and the scale is 1, so
        // the camera matrix turns and shifts without stretching. A tilted camera keeps the corner
        // arithmetic from collapsing to trivial axes.
        record.worldToCamera.SetTRS(Vector3f(0.5f, -1.0f, -10.0f), Quaternionf(0.1f, 0.2f, 0.0f, 0.9747f),
                                    Vector3f(1, 1, 1));
        // The inverse is derived from the matrix just set, so the two agree; the baseline takes
        // its camera axes from it.
        InvertMatrix4x4_General3D(record.worldToCamera, record.cameraToWorld);
        record.simulationToWorld = Matrix4x4f::identity;
        // Simulation space equals world space here, so the camera matrix serves for both.
        record.simulationToCamera = record.worldToCamera;
        record.systemRotation = Matrix4x4f::identity;
        // The third row of the camera matrix: its dot product with a position gives the depth
        // along the view axis.
        for (int c = 0; c < 4; ++c)
            record.viewDepthRow[c] = record.simulationToCamera.Get(2, c);
        record.sizeLimits[3] = -1.0f;
        record.emitterScale = Vector3f(1, 1, 1);
        record.sheetFlags = 1u | (1u << kParticleSheetTilesYShift);
        record.particles = particles;
        record.modules = modules;
        colors.resize(kCount);
        // Four vertices of 36 bytes make 144 bytes per particle, or 1.44 MB for the 10,000.
        out.resize(kCount * 4 * 36);
        copy.resize(out.size());
    }
    ~BillboardBench() { ReleaseParticleSystemData(modules, particles); }

    // Runs the job's set-up and the quad routine on this thread. The scratch record borrows the
    // colour array of this object, which was sized beforehand, so no allocation is made here for
    // the colours.
    void Engine()
    {
        ParticleGeometryScratch scratch;
        scratch.count = kCount;
        scratch.padded = kCount;
        scratch.colors = colors.data();
        // The set-up works on a copy, so each round begins with the record as the constructor left
        // it.
        ParticleGeometryJobData r = record;
        SetupParticleGeometryJob(r, scratch);
        BuildBillboardQuads(out.data(), r, scratch);
    }

    void Glm()
    {
        struct Vertex
        {
            glm::vec3 position, normal;
            uint32_t color;
            glm::vec2 uv;
        };
        // The output bytes are treated as an array of this struct. Position and normal take 24
        // bytes, the colour 4 and the coordinates 8; padding would break the match with the
        // buffer.
        static_assert(sizeof(Vertex) == 36);
        glm::mat3 view;
        // Takes the upper 3×3 part of the camera's matrix column by column, so view[0] and view[1]
        // are the camera's right and up axes in world space and view[2] its depth axis.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                view[c][r] = record.cameraToWorld.Get(r, c);
        // The normal bend of normal direction 1: cosine × 0.7071, sine 1.
        const glm::vec3 forward = view[2] * std::sin(1.5707964f);
        // The cosine of a right angle is close to zero, so the bend adds almost nothing and the
        // normals lie along the view's depth axis. The loop still does the full arithmetic for it.
        const float bend = std::cos(1.5707964f) * 0.70710677f;
        Vertex* v = reinterpret_cast<Vertex*>(out.data());
        const ParticleSystemParticles& ps = *particles;
        static const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (size_t i = 0; i < kCount; ++i)
        {
            const glm::vec3 c(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
            const float h = ps.startSize[0][i] * 0.5f;
            const float a = ps.rotation[2][i], ca = std::cos(a), sa = std::sin(a);
            // The corners go round from top left through top right and bottom right to bottom
            // left, in step with the coordinates above: the corner (-h, h) takes (0, 1).
            const glm::vec2 local[4] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
            uint32_t color;
            std::memcpy(&color, &ps.color[i], 4);
            for (int k = 0; k < 4; ++k)
            {
                // Positive angles turn clockwise: at 90 degrees the corner (h, h) moves to (h,
                // -h).
                const glm::vec2 q(local[k].x * ca + local[k].y * sa, -local[k].x * sa + local[k].y * ca);
                const glm::vec3 p = c + view[0] * q.x + view[1] * q.y;
                const glm::vec3 d = p - c;
                const float sq = glm::dot(d, d);
                Vertex& out = v[i * 4 + size_t(k)];
                out.position = p;
                // A billboard of size zero has its corners on the centre, where the direction
                // outwards cannot be formed. The test leaves the normal at the forward part
                // instead of dividing by zero.
                out.normal = (sq > 1e-30f ? d / std::sqrt(sq) * bend : glm::vec3(0.0f)) + forward;
                out.color = color;
                out.uv = uvs[k];
            }
        }
    }
};

// Both sides write into the same output vector, so they meet the same memory and the same
// alignment.
void BM_BillboardsVsGlmLoop(benchmark::State& state)
{
    BillboardBench bench;
    BenchmarkRatio::Run(
        state, int64_t(BillboardBench::kCount), [&] {
            bench.Engine();
            benchmark::DoNotOptimize(bench.out.data());
        },
        [&] {
            bench.Glm();
            benchmark::DoNotOptimize(bench.out.data());
        });
}
BENCHMARK(BM_BillboardsVsGlmLoop);

// Sets the routine against moving its finished output once, which is the least work any producer
// of those 1.44 MB could do.
void BM_BillboardsVsMemcpy(benchmark::State& state)
{
    BillboardBench bench;
    BenchmarkRatio::Run(
        state, int64_t(BillboardBench::kCount), [&] {
            bench.Engine();
            benchmark::DoNotOptimize(bench.out.data());
        },
        [&] {
            std::memcpy(bench.copy.data(), bench.out.data(), bench.out.size());
            benchmark::DoNotOptimize(bench.copy.data());
        });
}
BENCHMARK(BM_BillboardsVsMemcpy);

// Mesh particles: a 24-vertex mesh (a cube of four vertices per face with
// normals and coordinates) for 5,000 particles with 3D rotation, the engine
// routine against a glm loop that builds each particle's matrix and
// transforms every vertex with mat4 × vec4 (normals by its 3×3 part), with the
// same colour product and copied coordinates.
struct MeshBench
{
    static constexpr size_t kCount = 5000;
    static constexpr uint32_t kVertices = 24;
    ParticleSystemModules* modules = nullptr;
    ParticleSystemParticles* particles = nullptr;
    // A shared, counted object. The constructor's reference is given back in the destructor,
    // whereas the particle data has its own release call.
    SharedMeshData* mesh = nullptr;
    std::vector<uint16_t> indices;
    ParticleGeometryJobData record;
    std::vector<ColorRGBA32> colors;
    std::vector<uint8_t> out;
    std::vector<uint16_t> outIndices;

    MeshBench()
    {
        CreateParticleSystemData(modules, particles);
        // Rotation about all three axes has to be switched on before the loop below writes to the
        // rotation arrays of x and y.
        particles->SetUses3DRotation(true);
        particles->SetSize(kCount);
        std::mt19937 rng(123);
        std::uniform_real_distribution<float> u(-3.0f, 3.0f);
        for (size_t i = 0; i < kCount; ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                particles->position[k][i] = u(rng);
                particles->velocity[k][i] = 0.0f;
                particles->animatedVelocity[k][i] = 0.0f;
                particles->rotation[k][i] = u(rng);
            }
            particles->startSize[0][i] = 0.5f + 0.05f * std::fabs(u(rng));
            particles->color[i] = ColorRGBA32{255, 200, 100, 255};
            particles->randomSeed[i] = uint32_t(i);
            particles->agePercent[i] = 50.0f;
            particles->invStartLifetime[i] = 1.0f;
        }
        mesh = NewSharedObject<SharedMeshData>(kMemVertexData);
        // A vertex takes 32 bytes: three floats of position, three of normal and two of
        // coordinates. The memory starts uninitialised, so the loop below has to write all eight
        // floats of all 24 vertices.
        mesh->vertexBytes.resize_uninitialized(kVertices * 32);
        float* v = reinterpret_cast<float*>(mesh->vertexBytes.data());
        for (uint32_t face = 0; face < 6; ++face)
            for (uint32_t k = 0; k < 4; ++k)
            {
                float* at = v + (face * 4 + k) * 8;
                // Faces come in pairs: 0 and 1 lie across x, 2 and 3 across y, 4 and 5 across z,
                // with the even one on the positive side.
                const int axis = int(face / 2);
                const float side = face % 2 == 0 ? 0.5f : -0.5f;
                // The four corners go round the face: (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5) and
                // (-0.5, 0.5).
                const float a = k == 0 || k == 3 ? -0.5f : 0.5f, b = k < 2 ? -0.5f : 0.5f;
                float p[3];
                p[axis] = side;
                // The other two axes follow in cyclic order. For a face across y, axis is 1, so a
                // goes to z and b to x.
                p[(axis + 1) % 3] = a;
                p[(axis + 2) % 3] = b;
                at[0] = p[0], at[1] = p[1], at[2] = p[2];
                at[3] = at[4] = at[5] = 0.0f;
                // Doubling the side of ±0.5 gives a normal of length 1 along the face's axis; the
                // other two parts were just set to zero.
                at[3 + axis] = side * 2.0f;
                at[6] = a + 0.5f, at[7] = b + 0.5f;
                const uint16_t base = uint16_t(face * 4);
                // Two triangles per face, added once with its first corner. Face 2 starts at
                // vertex 8 and gives 8, 9, 10 and 8, 10, 11, which makes 36 indices for the cube.
                if (k == 0)
                    indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base,
                                                   uint16_t(base + 2), uint16_t(base + 3)});
            }
        BatchVertexSource& src = mesh->vertices;
        src.vertexCount = kVertices;
        src.streams[0] = mesh->vertexBytes.data();
        src.strides[0] = 32;
        // The offsets of 0, 12 and 24 bytes have to agree with the float positions written above
        // and with the stride of 32.
        src.layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        src.layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kVertexFormatFloat, 3};
        src.layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kVertexFormatFloat, 2};

        record = ParticleGeometryJobData();
        // All transforms are the identity, so the baseline can leave out camera, world and system
        // matrices and still do the same job.
        record.worldToCamera = record.cameraToWorld = Matrix4x4f::identity;
        record.simulationToWorld = record.simulationToCamera = record.systemRotation = Matrix4x4f::identity;
        record.emitterScale = Vector3f(1, 1, 1);
        record.sheetFlags = 1u | (1u << kParticleSheetTilesYShift);
        record.sheetFrameCount = 1.0f;
        record.settings.renderMode = kParticleRenderMesh;
        record.settings.renderAlignment = kParticleAlignWorld;
        record.meshLayout = CalculateMeshParticleVertexLayout(true, false, 1);
        record.meshCount = 1;
        // The record stores the address of the index data, so the index vector must not grow from
        // here on.
        record.meshes[0] = ParticleMeshSource{mesh, indices.data(), uint32_t(indices.size()), kVertices};
        record.particles = particles;
        record.modules = modules;
        // Planning sets the totals of vertices and indices for the particles, and the two output
        // buffers are sized by them. It therefore has to come before the resizing below.
        PlanParticleMeshBatches(record, *particles);
        colors.resize(kCount);
        out.resize(size_t(record.meshVertexCount) * record.meshLayout.stride);
        outIndices.resize(record.meshIndexCount);
    }
    ~MeshBench()
    {
        mesh->ReleaseThreadSafe();
        ReleaseParticleSystemData(modules, particles);
    }

    void Engine()
    {
        ParticleGeometryScratch scratch;
        scratch.count = kCount;
        scratch.padded = kCount;
        scratch.colors = colors.data();
        // The colours have to be in the scratch record before the mesh routine runs, because that
        // writes them into the vertices.
        FillParticleColorsAndFrames(*modules, *particles, scratch);
        BuildMeshParticles(out.data(), outIndices.data(), record, scratch);
    }

    void Glm()
    {
        struct Vertex
        {
            glm::vec3 position, normal;
            uint32_t color;
            glm::vec2 uv;
        };
        static_assert(sizeof(Vertex) == 36);
        const ParticleSystemParticles& ps = *particles;
        const float* mv = reinterpret_cast<const float*>(mesh->vertexBytes.data());
        Vertex* o = reinterpret_cast<Vertex*>(out.data());
        uint16_t* oi = outIndices.data();
        uint32_t offset = 0;
        for (size_t i = 0; i < kCount; ++i)
        {
            // A product of quaternions applies its right factor first, so a particle turns about
            // z, then x, then y.
            const glm::quat q = glm::angleAxis(ps.rotation[1][i], glm::vec3(0, 1, 0)) *
                                glm::angleAxis(ps.rotation[0][i], glm::vec3(1, 0, 0)) *
                                glm::angleAxis(ps.rotation[2][i], glm::vec3(0, 0, 1));
            const glm::mat3 rotation = glm::mat3_cast(q);
            const float size = ps.startSize[0][i];
            // The scaled rotation becomes the upper 3×3 part and the position goes into the last
            // column, so a single product scales, turns and moves a vertex.
            glm::mat4 m(rotation * size);
            m[3] = glm::vec4(ps.position[0][i], ps.position[1][i], ps.position[2][i], 1.0f);
            const ColorRGBA32 pc = ps.color[i];
            for (uint32_t k = 0; k < kVertices; ++k, ++o)
            {
                const float* at = mv + k * 8;
                o->position = glm::vec3(m * glm::vec4(at[0], at[1], at[2], 1.0f));
                // Uses the rotation without the size, so the normals keep their length of 1.
                o->normal = rotation * glm::vec3(at[3], at[4], at[5]);
                // Multiplies two bytes as a * (b + 1) >> 8. With b = 255 the value is unchanged,
                // as 200 * 256 >> 8 = 200, and with b = 0 it becomes 0, without a division by 255.
                auto mul = [](uint8_t a, uint8_t b) { return uint32_t((uint32_t(a) * (uint32_t(b) + 1u)) >> 8); };
                o->color = mul(pc.r, 255) | (mul(pc.g, 255) << 8) | (mul(pc.b, 255) << 16) | (mul(pc.a, 255) << 24);
                o->uv = glm::vec2(at[6], at[7]);
            }
            for (uint16_t index : indices)
                *oi++ = uint16_t(index + offset);
            offset += kVertices;
        }
    }
};

// The index writing is part of both rounds, so the ratio covers complete geometry and not vertices
// alone.
void BM_MeshParticlesVsGlmLoop(benchmark::State& state)
{
    MeshBench bench;
    BenchmarkRatio::Run(
        state, int64_t(MeshBench::kCount), [&] {
            bench.Engine();
            benchmark::DoNotOptimize(bench.out.data());
        },
        [&] {
            bench.Glm();
            benchmark::DoNotOptimize(bench.out.data());
        });
}
BENCHMARK(BM_MeshParticlesVsGlmLoop);

DOROD_ENGINE_BENCHMARK_MAIN()

namespace
{
// Primitive shape emission of 10,000 newborns against a scalar loop of the
// same formulas with std::sin, std::cos and std::cbrt and one xorshift
// generator: the position and the unit direction of every particle.
struct ScalarShapeRandom
{
    // The state must not be all zeros, since shifts and exclusive ors would then yield zero for
    // ever.
    uint32_t x = 1, y = 2, z = 3, w = 4;
    float Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        // Takes the low 23 bits and divides by 2^23 - 1, so the result includes both 0 and 1. Code
        // that turns it into an index has to allow for the 1.
        return float(w & 0x7FFFFFU) / 8388607.0f;
    }
};

// Adds one drawn position per particle to px, py and pz and sets dx, dy and dz to a unit
// direction. The shape type selects the formula inside the loop, so the branch is taken anew for
// each particle.
void ScalarShapeLoop(int32_t type, ScalarShapeRandom& r, float* px, float* py, float* pz, float* dx, float* dy, float* dz,
                     size_t n)
{
    const float twoPi = 6.2831853f, R = 1.0f, A = 25.0f / 360.0f * twoPi;
    for (size_t i = 0; i < n; ++i)
    {
        // The starting direction along z is what the box shapes keep, as their case sets a
        // position only.
        float p[3] = {0, 0, 0}, d[3] = {0, 0, 1};
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemisphere:
        {
            // A cosine drawn evenly from -1 to 1 spreads points evenly over the sphere's surface;
            // drawing the angle instead would crowd them at the poles. The square root below is
            // guarded because rounding could make its argument slightly negative.
            const float c = 1.0f - 2.0f * r.Next(), phi = twoPi * (1.0f - r.Next());
            const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
            // The cube root makes the density even through the volume. Its argument runs from 1
            // down to 0.01, so the radius lies between 1 and about 0.215 and never reaches the
            // centre, where the direction would have no length.
            const float rr = R * std::cbrt(1.0f + (0.01f - 1.0f) * r.Next());
            p[0] = rr * s * std::cos(phi);
            p[1] = rr * s * std::sin(phi);
            // Folds the lower half of the sphere onto the upper half, which costs no further draw.
            p[2] = type == kShapeHemisphere ? std::abs(rr * c) : rr * c;
            d[0] = p[0], d[1] = p[1], d[2] = p[2];
            break;
        }
        case kShapeCone:
        case kShapeConeVolume:
        case kShapeCircle:
        case kShapeDonut:
        {
            const float theta = twoPi * (1.0f - r.Next());
            const float u = r.Next();
            // The square root spreads points evenly over a disc, here between radius 0.1 and 1.
            // The circle takes the full radius, although u has already been drawn, so it consumes
            // as many numbers up to this point as the others.
            const float rr = type == kShapeCircle ? R : std::sqrt(1.0f + (0.01f - 1.0f) * u);
            p[0] = R * rr * std::cos(theta);
            p[1] = R * rr * std::sin(theta);
            // The tilt grows with the distance from the axis: a particle at the rim leaves at the
            // full 25 degrees and one further in more steeply along z. The length is below 1
            // there, so it is normalised at the end.
            d[0] = std::sin(A) * rr * std::cos(theta);
            d[1] = std::sin(A) * rr * std::sin(theta);
            d[2] = std::cos(A);
            if (type != kShapeCone)
            {
                const float v = r.Next();
                p[2] = v;
            }
            break;
        }
        case kShapeEdge:
            // Spreads x evenly over the line from -1 to 1, with the direction straight up along y.
            p[0] = 2.0f * R * (1.0f - r.Next()) - R;
            d[0] = 0, d[1] = 1, d[2] = 0;
            break;
        default: // boxes
            p[0] = 0.5f - r.Next();
            p[1] = 0.5f - r.Next();
            p[2] = 0.5f - r.Next();
            if (type != kShapeBox)
            {
                // The draw can be exactly 1, which would give index 3; the remainder turns that
                // into 0 and keeps the index inside the array.
                const int k = int(r.Next() * 3.0f) % 3;
                // Moves the chosen coordinate out to the face on its own side: -0.2 becomes -0.5.
                // The factor is 1 for a thickness of zero but still spends a draw.
                p[k] = std::copysign(0.5f, p[k]) * (1.0f - 0.0f * r.Next());
                r.Next();
                r.Next();
            }
            break;
        }
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        px[i] += p[0];
        py[i] += p[1];
        pz[i] += p[2];
        dx[i] = d[0] / len;
        dy[i] = d[1] / len;
        dz[i] = d[2] / len;
    }
}

// Runs one shape, chosen by the benchmark's argument, for both sides. Seeds are fixed, yet the two
// generators differ, so the sides agree in distribution and not in individual particles.
void BM_ShapeEmitVsScalarLoop(benchmark::State& state)
{
    constexpr size_t n = 10000;
    const int32_t type = int32_t(state.range(0));
    ParticleSystemParticles ps;
    FillParticles(ps, n);
    ShapeModule shape;
    shape.type = type;
    // The fixed seed makes the engine's particles repeat from one run to the next.
    shape.ResetSeed(7);
    std::vector<float> px(n), py(n), pz(n), dx(n), dy(n), dz(n);
    ScalarShapeRandom random;
    BenchmarkRatio::Run(
        state, n,
        [&] {
            shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), n);
            benchmark::DoNotOptimize(ps.position[0].data());
        },
        [&] {
            ScalarShapeLoop(type, random, px.data(), py.data(), pz.data(), dx.data(), dy.data(), dz.data(), n);
            benchmark::DoNotOptimize(px.data());
        });
}
// One entry per shape, so a change to one formula shows up in its own ratio instead of vanishing
// in an average.
BENCHMARK(BM_ShapeEmitVsScalarLoop)
    ->Arg(kShapeSphere)
    ->Arg(kShapeHemisphere)
    ->Arg(kShapeCone)
    ->Arg(kShapeBox)
    ->Arg(kShapeConeVolume)
    ->Arg(kShapeCircle)
    ->Arg(kShapeEdge)
    ->Arg(kShapeBoxShell)
    ->Arg(kShapeBoxEdge)
    ->Arg(kShapeDonut);
} // namespace

namespace
{
// A grid mesh of 10,000 (or 30,000) triangles of varied areas for the mesh
// shape's table and triangle placement.
struct BenchMesh
{
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    explicit BenchMesh(size_t triangles)
    {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (size_t t = 0; t < triangles; ++t)
        {
            // While the mesh is below 65,000 vertices a triangle brings three of its own, so
            // triangle t uses 3t, 3t + 1 and 3t + 2.
            const uint32_t base = uint32_t((positions.size() / 3) % 65000);
            if (positions.size() / 3 < 65000)
                for (int c = 0; c < 3; ++c)
                    positions.insert(positions.end(), {unit(rng) * 10.0f, unit(rng) * 10.0f, 0.0f});
            // The remainder keeps the largest index at 64,999, so indices stay inside the vertex
            // array once it has stopped growing.
            indices.insert(indices.end(), {base % 64998, base % 64998 + 1, base % 64998 + 2});
        }
    }
    // Wraps the mesh without copying it: three packed floats per vertex and one submesh over all
    // indices. The view holds addresses into both vectors, so the mesh has to outlive it
    // unchanged.
    ShapeModule::MeshView View() const
    {
        ShapeModule::MeshView v;
        v.positions = reinterpret_cast<const uint8_t*>(positions.data());
        v.positionStride = 12;
        v.vertexCount = uint32_t(positions.size() / 3);
        v.subMeshes.push_back({0, indices.data(), indices.size()});
        return v;
    }
};

// Computes the area of each triangle for the two baselines: as sort keys in one and as weights in
// the other.
std::vector<float> BenchAreas(const BenchMesh& m)
{
    std::vector<float> areas(m.indices.size() / 3);
    for (size_t t = 0; t < areas.size(); ++t)
    {
        const float* a = &m.positions[3 * m.indices[3 * t]];
        const float* b = &m.positions[3 * m.indices[3 * t + 1]];
        const float* c = &m.positions[3 * m.indices[3 * t + 2]];
        const glm::vec3 e1(b[0] - a[0], b[1] - a[1], b[2] - a[2]), e2(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
        // The cross product of two edges has the length of the parallelogram they span, so half of
        // it is the triangle. Two edges of length 2 and 3 at a right angle give 3.
        areas[t] = 0.5f * glm::length(glm::cross(e1, e2));
    }
    return areas;
}

// Compares building the engine's triangle table with computing the areas and sorting them, the
// simplest route to an order by size.
void BM_BuildTriangleTableVsSort(benchmark::State& state)
{
    const BenchMesh mesh(30000);
    const ShapeModule::MeshView view = mesh.View();
    ShapeModule shape;
    shape.placementMode = 2;
    std::vector<float> areas;
    BenchmarkRatio::Run(
        state, 30000,
        [&] {
            shape.BuildTriangleTable(view);
            benchmark::DoNotOptimize(shape.meshTriangles.data());
        },
        [&] {
            // The areas are computed again in each round. Sorting the result of an earlier round
            // would mean sorting data already in order.
            areas = BenchAreas(mesh);
            std::sort(areas.begin(), areas.end(), std::greater<float>());
            benchmark::DoNotOptimize(areas.data());
        });
}
BENCHMARK(BM_BuildTriangleTableVsSort);

// Both sides place 10,000 particles on triangles chosen by area. The engine's table and the
// baseline's distribution are made before the timing, so only drawing and placing is measured.
void BM_TrianglePlacementVsDiscreteDistribution(benchmark::State& state)
{
    constexpr size_t n = 10000;
    const BenchMesh mesh(10000);
    const ShapeModule::MeshView view = mesh.View();
    ShapeModule shape;
    shape.type = kShapeMesh;
    shape.placementMode = 2;
    shape.ResetSeed(3);
    shape.BuildTriangleTable(view);
    ParticleSystemParticles ps;
    FillParticles(ps, n);
    const std::vector<float> areas = BenchAreas(mesh);
    // Uses the areas as weights, so a triangle twice as large is picked twice as often and the
    // points cover the surface evenly.
    std::discrete_distribution<size_t> pick(areas.begin(), areas.end());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> out(3 * n);
    BenchmarkRatio::Run(
        state, n,
        [&] {
            shape.EmitFromMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), view, false);
            benchmark::DoNotOptimize(ps.position[0].data());
        },
        [&] {
            for (size_t i = 0; i < n; ++i)
            {
                const size_t t = pick(rng);
                float u = unit(rng), v = unit(rng);
                // Two free draws cover a parallelogram. Folding the far half back keeps the points
                // even over the triangle without drawing again: (0.8, 0.6) becomes (0.2, 0.4),
                // which leaves 0.4 for the third corner.
                if (u + v > 1.0f)
                    u = 1.0f - u, v = 1.0f - v;
                const float* a = &mesh.positions[3 * mesh.indices[3 * t]];
                const float* b = &mesh.positions[3 * mesh.indices[3 * t + 1]];
                const float* c = &mesh.positions[3 * mesh.indices[3 * t + 2]];
                for (int k = 0; k < 3; ++k)
                    out[3 * i + k] = a[k] * u + b[k] * v + c[k] * (1.0f - u - v);
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_TrianglePlacementVsDiscreteDistribution);
} // namespace

// ---- Motion modules --------------------------------------------------------------------

namespace
{
// n particles at spread ages and seeds, moving, with angular velocity arrays.
void FillMovingParticles(ParticleSystemParticles& ps, size_t n)
{
    FillParticles(ps, n);
    ps.SetUsesAngularVelocity();
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i)
    {
        // Ages stay at 90 percent or below and lifetimes run from 1 to 4 seconds, so one step of
        // 1/60 s adds at most about 1.7 percent and kills nobody.
        ps.agePercent[i] = unit(rng) * 90.0f;
        ps.invStartLifetime[i] = 1.0f / (1.0f + unit(rng) * 3.0f);
        ps.randomSeed[i] = static_cast<uint32_t>(rng());
        ps.startSize[0][i] = 0.2f + unit(rng);
        // Components between -4 and 4 give speeds on both sides of the limit of 3 that the
        // benchmarks below set, so the limiting code meets both cases.
        for (int c = 0; c < 3; ++c)
            ps.velocity[c][i] = unit(rng) * 8.0f - 4.0f;
    }
}

// A three-key curve that rises to 1 at 0.4 and ends at -0.5. It changes sign within a lifetime, so
// the modules meet pushes in both directions.
void SetRampCurve(MinMaxCurve& c, float scalar)
{
    c.Reset(kMMCCurve, scalar);
    Keyframe keys[3] = {Keyframe(0.0f, 0.2f), Keyframe(0.4f, 1.0f), Keyframe(1.0f, -0.5f)};
    keys[0].outSlope = 1.0f;
    keys[1].inSlope = keys[1].outSlope = -0.5f;
    c.GetMaxCurve().editorCurve.Assign(keys, keys + 3);
    c.SetScalar(scalar);
}
} // namespace

// Engine: one step of a system with the velocity, force, limit (magnitude
// and drag) and both rotation modules on; baseline: the same step of a
// system with the initial module alone. 10,000 particles. Goal: within 4×.
void BM_MotionChainVsInitialAlone(benchmark::State& state)
{
    StartEngineClassesForTests();
    const size_t n = 10000;
    // Builds either system from the same fill and seed, so engine and baseline differ in the added
    // modules alone.
    auto make = [&](bool motion) {
        ParticleSystem* system = static_cast<ParticleSystem*>(
            Object::Produce(TypeOf<ParticleSystem>(), TypeOf<ParticleSystem>(), 0, kMemBaseObject, kCreateObjectDefault));
        ParticleSystemModules& m = system->GetModules();
        m.emission.enabled = false;
        m.initial.gravityModifier.SetScalar(1.0f);
        m.initial.maxNumParticles = static_cast<int32_t>(n);
        if (motion)
        {
            m.velocity.enabled = true;
            SetRampCurve(m.velocity.x, 2.0f);
            SetRampCurve(m.velocity.y, -1.0f);
            SetRampCurve(m.velocity.z, 0.5f);
            m.force.enabled = true;
            m.force.y.SetScalar(-3.0f);
            m.clampVelocity.enabled = true;
            m.clampVelocity.dampen = 0.3f;
            m.clampVelocity.magnitude.SetScalar(3.0f);
            m.clampVelocity.drag.SetScalar(0.2f);
            m.rotation.enabled = true;
            m.rotationBySpeed.enabled = true;
        }
        ParticleSystemRuntimeState& st = system->GetState();
        st.playState = kPlayStatePlaying;
        st.isProcedural = false;
        st.firstUpdate = false;
        FillMovingParticles(system->GetParticles(), n);
        return system;
    };
    ParticleSystem* engine = make(true);
    ParticleSystem* baseline = make(false);
    const float dt = 1.0f / 60.0f;
    // The ages are put back before each round so that no particle dies.
    std::vector<float> ages(engine->GetParticles().agePercent.begin(), engine->GetParticles().agePercent.end());
    // Puts back the ages but not positions or velocities; those may drift, as survival depends on
    // age alone.
    auto restore = [&](ParticleSystem* s) {
        std::copy(ages.begin(), ages.end(), s->GetParticles().agePercent.begin());
    };
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(n),
        [&] {
            restore(engine);
            ParticleSystemUpdateContext context;
            context.system = engine;
            engine->UpdateStep(context, 0, 0, dt);
            benchmark::DoNotOptimize(engine->GetParticles().position[0].data());
        },
        [&] {
            restore(baseline);
            ParticleSystemUpdateContext context;
            context.system = baseline;
            baseline->UpdateStep(context, 0, 0, dt);
            benchmark::DoNotOptimize(baseline->GetParticles().position[0].data());
        });
    DestroySingleObject(engine);
    DestroySingleObject(baseline);
}
BENCHMARK(BM_MotionChainVsInitialAlone);

// Engine: ClampVelocityModule::Update, speed limit then drag by size and
// speed, on 100,000 particles; baseline: a scalar loop of the same formula
// with std::sqrt (and the step's std::pow, as the module, once a call).
// Goal: ahead by 1.5×.
void BM_ClampVelocityVsScalarLoop(benchmark::State& state)
{
    const size_t n = 100000;
    ParticleSystemParticles ps;
    FillMovingParticles(ps, n);
    ClampVelocityModule module;
    module.dampen = 0.3f;
    module.magnitude.SetScalar(3.0f);
    module.drag.SetScalar(0.2f);
    const ParticleSimulationSpace space;
    std::vector<float> v[3], av[3], size(ps.startSize[0].begin(), ps.startSize[0].end());
    for (int c = 0; c < 3; ++c)
    {
        v[c].assign(ps.velocity[c].begin(), ps.velocity[c].end());
        av[c].assign(n, 0.5f);
    }
    std::vector<float> saved[3];
    // Limiting and drag slow the particles. Both sides therefore restore these velocities inside
    // each round, at equal cost; otherwise they would soon lie below the limit and the test would
    // no longer vary.
    for (int c = 0; c < 3; ++c)
        saved[c] = v[c];
    const float dt = 1.0f / 60.0f;
    // The limit and the drag repeat the scalars given to the module above, so the two places have
    // to be changed together.
    const float dampen = module.dampen, limit = 3.0f, k = 0.2f;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(n),
        [&] {
            for (int c = 0; c < 3; ++c)
                std::copy(saved[c].begin(), saved[c].end(), ps.velocity[c].begin());
            module.Update(space, ps, 0, n, nullptr, dt);
            benchmark::DoNotOptimize(ps.velocity[0].data());
        },
        [&] {
            for (int c = 0; c < 3; ++c)
                std::copy(saved[c].begin(), saved[c].end(), v[c].begin());
            // Dampening is stated per 1/30 s and converted to this step: with 0.3 and dt = 1/60
            // the share is 1 - 0.7^0.5, about 0.16. A shorter step thus takes a smaller share and
            // the result does not depend on the frame rate.
            const float d = 1.0f - std::pow(1.0f - dampen, dt * 30.0f);
            for (size_t i = 0; i < n; ++i)
            {
                // The limit applies to the full speed, including the animated part. That part is
                // subtracted again at the end, so only the particle's own velocity is stored.
                const float V[3] = {v[0][i] + av[0][i], v[1][i] + av[1][i], v[2][i] + av[2][i]};
                const float s = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
                float u[3];
                // A particle at rest has no direction; it gets zero instead of a division by zero.
                for (int c = 0; c < 3; ++c)
                    u[c] = s > 1e-15f ? V[c] / s : 0.0f;
                // The drag starts from the limited speed along the same
                // direction, as the module's does.
                const float limited = s > limit ? s + d * (limit - s) : s;
                // Splits the limited speed into size and sign, since the drag works on the size. A
                // speed of 6 has by now become 6 - 0.16 * 3, about 5.5.
                const float speed = std::fabs(limited);
                const float sign = limited < 0.0f ? -1.0f : 1.0f;
                const float half = size[i] * 0.5f;
                // The drag grows with the area of a disc as wide as the particle and with the
                // square of the speed. For size 1 and speed 3 that is 0.2 * 0.785 * 9, about 1.41,
                // so a step takes off about 0.024.
                const float kk = k * (3.1415927f * half * half) * (speed * speed);
                // The lower bound of zero lets drag stop a particle but never send it backwards.
                const float slowed = std::max(0.0f, speed - dt * kk);
                for (int c = 0; c < 3; ++c)
                    v[c][i] = (speed > 1e-15f ? u[c] * sign : 0.0f) * slowed - av[c][i];
            }
            benchmark::DoNotOptimize(v[0].data());
        });
}
BENCHMARK(BM_ClampVelocityVsScalarLoop);

// Engine: ForceModule::UpdateProcedural, the closed form of three curves for
// 10,000 particles; baseline: 60 steps of ForceModule::Update over the same
// particles. Goal: ahead by 20×.
void BM_ForceClosedFormVsSixtySteps(benchmark::State& state)
{
    const size_t n = 10000;
    ParticleSystemParticles ps;
    FillMovingParticles(ps, n);
    ForceModule module;
    SetRampCurve(module.x, 2.0f);
    SetRampCurve(module.y, -4.0f);
    SetRampCurve(module.z, 1.0f);
    const ParticleSimulationSpace space;
    const float dt = 1.0f / 60.0f;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(n),
        [&] {
            module.UpdateProcedural(space, ps, 0, n);
            benchmark::DoNotOptimize(ps.position[0].data());
        },
        [&] {
            // Sixty steps of 1/60 s cover one second of motion, the work that a single evaluation
            // of the closed form is set against.
            for (int step = 0; step < 60; ++step)
                module.Update(space, ps, 0, n, nullptr, dt);
            benchmark::DoNotOptimize(ps.velocity[0].data());
        });
}
BENCHMARK(BM_ForceClosedFormVsSixtySteps);

// ---- Size over lifetime and by speed ---------------------------------------------------

namespace
{
// A three-key size curve built into its two-segment form.
void MakeSizeCurve(MinMaxCurve& c)
{
    c.Reset(kMMCCurve, 1.5f);
    Keyframe keys[3] = {Keyframe(0.0f, 0.2f), Keyframe(0.5f, 1.0f), Keyframe(1.0f, 0.4f)};
    keys[0].outSlope = 2.0f;
    keys[1].inSlope = keys[1].outSlope = -0.5f;
    c.GetMaxCurve().editorCurve.Assign(keys, keys + 3);
    c.SetCurvesBuilt(c.BuildCurves());
}
} // namespace

// Engine: both size modules in curve mode, one axis; baseline: one flat loop
// doing the same per particle (age, speed through a square root, both curves
// by Horner over the same coefficients, both clamps and products).
void BM_SizePassVsFlatHorner(benchmark::State& state)
{
    constexpr size_t n = 100000;
    ParticleSystemParticles ps;
    // The array of current sizes is optional and is what the size modules write, so it is switched
    // on before the size is set.
    ps.SetUsesCurrentSize();
    ps.SetSize(n);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i)
    {
        ps.agePercent[i] = 100.0f * unit(rng);
        ps.startSize[0][i] = 0.5f + unit(rng);
        ps.randomSeed[i] = static_cast<uint32_t>(rng());
        for (int a = 0; a < 3; ++a)
        {
            ps.velocity[a][i] = 4.0f * unit(rng) - 2.0f;
            ps.animatedVelocity[a][i] = unit(rng) - 0.5f;
        }
    }
    SizeModule size;
    SizeBySpeedModule bySpeed;
    MakeSizeCurve(size.curve);
    MakeSizeCurve(bySpeed.curve);
    bySpeed.range = Vector2f(0.5f, 3.0f);
    const OptimizedPolynomialCurve a = size.curve.maxCurvePtr()->polyCurve;
    const OptimizedPolynomialCurve b = bySpeed.curve.maxCurvePtr()->polyCurve;
    // Maps the speed range to 0 to 1 with one product and one sum. For 0.5 to 3 the scale is 0.4
    // and the offset -0.2, so a speed of 1.75 gives 0.5. An empty range would divide by zero.
    const float scale = 1.0f / (bySpeed.range.y - bySpeed.range.x), offset = -bySpeed.range.x * scale;
    std::vector<float> out(n);
    BenchmarkRatio::Run(
        state, n,
        [&] {
            // The order matters: size over lifetime comes first, and size by speed then scales its
            // result, which corresponds to the baseline's product of three factors.
            size.Update(ps, 0, n);
            bySpeed.Update(ps, 0, n, true);
            benchmark::DoNotOptimize(ps.currentSize[0].data());
        },
        [&] {
            auto horner = [](const OptimizedPolynomialCurve& p, float t) {
                const bool second = t > p.splitTime;
                const float* c = p.segments[second ? 1 : 0];
                const float x = second ? t - p.splitTime : t;
                return c[3] + x * (c[2] + x * (c[1] + x * c[0]));
            };
            for (size_t i = 0; i < n; ++i)
            {
                const float vx = ps.velocity[0][i] + ps.animatedVelocity[0][i];
                const float vy = ps.velocity[1][i] + ps.animatedVelocity[1][i];
                const float vz = ps.velocity[2][i] + ps.animatedVelocity[2][i];
                const float speed = std::sqrt(vx * vx + vy * vy + vz * vz);
                const float t = std::min(std::max(speed * scale + offset, 0.0f), 1.0f);
                // Turns the percentage into a time from 0 to 1 and cuts negative curve values to
                // zero, so a dip below the axis hides the particle instead of turning its size
                // negative.
                const float lifetime = std::max(horner(a, ps.agePercent[i] * 0.01f), 0.0f);
                out[i] = ps.startSize[0][i] * lifetime * std::max(horner(b, t), 0.0f);
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_SizePassVsFlatHorner);

// ---- Colour over lifetime --------------------------------------------------------------

namespace
{
// Eight colour keys and eight alpha keys at distinct times, blended.
void MakeEightKeyGradient(Gradient& g, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    GradientColorKey ck[8];
    GradientAlphaKey ak[8];
    for (int i = 0; i < 8; ++i)
    {
        // Colour keys sit at i / 7 and alpha keys at (i + 0.5) / 8, so no alpha key coincides with
        // a colour key. The gradient then has to find its colour span and its alpha span
        // separately.
        ck[i] = {ColorRGBAf(unit(rng), unit(rng), unit(rng), 1.0f), static_cast<float>(i) / 7.0f};
        ak[i] = {unit(rng), (static_cast<float>(i) + 0.5f) / 8.0f};
    }
    g.SetColorKeys(ck, 8);
    g.SetAlphaKeys(ak, 8);
}

// Inputs shared by the two colour benchmarks. The state passed in is 1 or 3 and selects how the
// module combines its gradients; both gradients are filled in either case.
struct ColorPassInputs
{
    static constexpr size_t kCount = 100000;
    ParticleSystemParticles ps;
    ColorModule module;
    std::vector<ColorRGBA32> start, colors;
    explicit ColorPassInputs(int state) : start(kCount), colors(kCount)
    {
        ps.SetSize(kCount);
        std::mt19937 rng(23);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (size_t i = 0; i < kCount; ++i)
        {
            // Ages in birth order, as a steady emitter leaves them: the
            // oldest first.
            ps.agePercent[i] = 100.0f * static_cast<float>(kCount - i) / static_cast<float>(kCount);
            // Neighbours in age look up nearby places in the gradient, but their seeds are random,
            // so in the mixed state they blend in unrelated proportions.
            ps.randomSeed[i] = static_cast<uint32_t>(rng());
            start[i] = ColorRGBA32(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                   static_cast<uint8_t>(rng()), 255);
        }
        module.gradient.SetMinMaxState(static_cast<uint16_t>(state));
        MakeEightKeyGradient(module.gradient.GetMaxGradient(), 1);
        MakeEightKeyGradient(module.gradient.GetMinGradient(), 2);
    }
    // The draw path as the geometry runs it: copy the start colours, multiply.
    void Engine()
    {
        // The module multiplies in place. Starting again from the untouched colours keeps them
        // from darkening towards black round by round.
        std::memcpy(colors.data(), start.data(), kCount * sizeof(ColorRGBA32));
        module.Update(ps, colors.data());
        benchmark::DoNotOptimize(colors.data());
    }
};

// Converts a channel from 0 to 1 into a byte, clamped first so that the cast cannot leave the
// range. Adding 0.5 rounds to the nearest step: 0.5 becomes 128 and anything from 1 upwards 255.
uint8_t FloatChannel(float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

// Engine: the copy and the multiply; baseline: the copy alone.
void BM_ColorPassVsMemcpy(benchmark::State& state)
{
    ColorPassInputs in(static_cast<int>(state.range(0)));
    std::vector<ColorRGBA32> copy(ColorPassInputs::kCount);
    BenchmarkRatio::Run(
        state, ColorPassInputs::kCount, [&] { in.Engine(); },
        [&] {
            std::memcpy(copy.data(), in.start.data(), ColorPassInputs::kCount * sizeof(ColorRGBA32));
            benchmark::DoNotOptimize(copy.data());
        });
}
BENCHMARK(BM_ColorPassVsMemcpy)->Arg(1)->Arg(3);

// Baseline: per particle the float gradient (two, mixed by the random, in
// state 3) and a float multiply of the start colour.
void BM_ColorPassVsFloatGradient(benchmark::State& state)
{
    const int gradientState = static_cast<int>(state.range(0));
    ColorPassInputs in(gradientState);
    std::vector<ColorRGBA32> out(ColorPassInputs::kCount);
    const Gradient& hi = in.module.gradient.GetMaxGradient();
    const Gradient& lo = in.module.gradient.GetMinGradient();
    BenchmarkRatio::Run(
        state, ColorPassInputs::kCount, [&] { in.Engine(); },
        [&] {
            for (size_t i = 0; i < ColorPassInputs::kCount; ++i)
            {
                // The evaluation takes four times at once. This baseline uses the first and
                // ignores the other three, because it handles one particle at a time.
                const float t[4] = {in.ps.agePercent[i] * 0.01f, 0.0f, 0.0f, 0.0f};
                GradientColors4 c = Gradient::Evaluate4(hi, t);
                if (gradientState == 3)
                {
                    const GradientColors4 m = Gradient::Evaluate4(lo, t);
                    // The factor comes from the particle's own seed, so a particle keeps its place
                    // between the two gradients from round to round.
                    const float r = ParticleRandomFactor(in.ps.randomSeed[i], 1494990940U);
                    c.r[0] = m.r[0] + r * (c.r[0] - m.r[0]);
                    c.g[0] = m.g[0] + r * (c.g[0] - m.g[0]);
                    c.b[0] = m.b[0] + r * (c.b[0] - m.b[0]);
                    c.a[0] = m.a[0] + r * (c.a[0] - m.a[0]);
                }
                const ColorRGBA32 s = in.start[i];
                // The bytes go to 0 to 1, are multiplied there and return to bytes: a start value
                // of 128 with a gradient value of 0.5 gives 64.
                out[i] = ColorRGBA32(FloatChannel(s.r / 255.0f * c.r[0]), FloatChannel(s.g / 255.0f * c.g[0]),
                                     FloatChannel(s.b / 255.0f * c.b[0]), FloatChannel(s.a / 255.0f * c.a[0]));
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_ColorPassVsFloatGradient)->Arg(1)->Arg(3);

// ---- Noise -----------------------------------------------------------------------------

namespace
{
// The same lattice noise one particle at a time in plain floats.
struct ScalarNoise
{
    // The weight 6u^5 - 15u^4 + 10u^3 runs from 0 to 1 with no slope at either end, so
    // neighbouring cells join smoothly.
    static float Fade(float u) { return u * u * u * (u * (u * 6.0f - 15.0f) + 10.0f); }
    // The derivative of the weight above, 30u²(u - 1)²: it is 0 at both ends and 1.875 in the
    // middle.
    static float FadeD(float u) { return 30.0f * u * u * (u * (u - 2.0f) + 1.0f); }
    static float Mix(float s, float a, float b) { return a + s * (b - a); }
    // Splits a scaled coordinate into a lattice cell from 0 to 255 and the position u inside it.
    // The field repeats every 256 cells, also below zero: -1.25 wraps to 254.75, which gives cell
    // 254 and u = 0.75.
    static void Cell(float c, float f, int& i, float& u)
    {
        float p = c * f;
        p -= 256.0f * std::floor(p * (1.0f / 256.0f));
        // A tiny negative value can round up to 256 when it is wrapped, and a NaN fails both
        // comparisons. Either one is set to 0, so the table index below stays in range.
        if (!(p >= 0.0f && p < 256.0f))
            p = 0.0f;
        const float cell = std::floor(p);
        u = p - cell;
        i = static_cast<int>(cell) & 255;
    }
    // Returns the slope of one-dimensional noise in a. There is no second direction, so b is set
    // to 0, which callers rely on when they subtract the two.
    static void D1(float c, float f, float& a, float& b)
    {
        int i;
        float u;
        Cell(c, f, i, u);
        // The right neighbour uses i + 1, which can be 256, so the permutation table has to reach
        // past index 255.
        const float g0 = NoiseGradients1D[NoisePermutation[i] & 1], g1 = NoiseGradients1D[NoisePermutation[i + 1] & 1];
        const float q0 = g0 * u, q1 = g1 * (u - 1.0f);
        // The slope by the product rule: the blended corner gradients plus the slope of the weight
        // times the difference of the corner values. The factor f comes from the chain rule, as u
        // advances f times as fast as the coordinate.
        a = 2.0f * f * (g0 + Fade(u) * (g1 - g0) + FadeD(u) * (q1 - q0));
        b = 0.0f;
    }
    // Returns the slopes of two-dimensional noise along c1 in a and along c2 in b. Four corners
    // contribute, each with a gradient and its value at the sample point.
    static void D2(float c1, float c2, float f, float& a, float& b)
    {
        int i, j;
        float u, v;
        Cell(c1, f, i, u);
        Cell(c2, f, j, v);
        float gx[2][2], gy[2][2], q[2][2];
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
            {
                // Chains the table lookups, so the gradient depends on both cell numbers; the mask
                // then picks one of eight.
                const float* g = NoiseGradients2D[NoisePermutation[NoisePermutation[i + x] + j + y] & 7];
                gx[x][y] = g[0];
                gy[x][y] = g[1];
                q[x][y] = g[0] * (u - x) + g[1] * (v - y);
            }
        const float su = Fade(u), sv = Fade(v);
        // The first part blends the x parts of the four corner gradients. The second comes from
        // the weight changing along u: the difference between right and left corners, blended over
        // v.
        a = Mix(sv, Mix(su, gx[0][0], gx[1][0]), Mix(su, gx[0][1], gx[1][1])) +
            FadeD(u) * Mix(sv, q[1][0] - q[0][0], q[1][1] - q[0][1]);
        b = Mix(sv, Mix(su, gy[0][0], gy[1][0]), Mix(su, gy[0][1], gy[1][1])) +
            FadeD(v) * (Mix(su, q[0][1], q[1][1]) - Mix(su, q[0][0], q[1][0]));
        a *= f * 1.4142135f;
        b *= f * 1.4142135f;
    }
    // Works as the two-dimensional form does with eight corners. It yields slopes along the first
    // two coordinates only; the third one shapes the field but its slope is not computed.
    static void D3(float c1, float c2, float c3, float f, float& a, float& b)
    {
        int i, j, k;
        float u, v, w;
        Cell(c1, f, i, u);
        Cell(c2, f, j, v);
        Cell(c3, f, k, w);
        float gx[2][2][2], gy[2][2][2], q[2][2][2];
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
                for (int z = 0; z < 2; ++z)
                {
                    const float* g =
                        NoiseGradients3D[NoisePermutation[NoisePermutation[NoisePermutation[i + x] + j + y] + k + z] & 15];
                    gx[x][y][z] = g[0];
                    gy[x][y][z] = g[1];
                    q[x][y][z] = g[0] * (u - x) + g[1] * (v - y) + g[2] * (w - z);
                }
        const float su = Fade(u), sv = Fade(v), sw = Fade(w);
        // Blends eight corner values along the first axis, then the second, then the third. It
        // serves both gradient parts, which need the same weights.
        auto blend = [&](const float (&t)[2][2][2]) {
            return Mix(sw, Mix(sv, Mix(su, t[0][0][0], t[1][0][0]), Mix(su, t[0][1][0], t[1][1][0])),
                       Mix(sv, Mix(su, t[0][0][1], t[1][0][1]), Mix(su, t[0][1][1], t[1][1][1])));
        };
        // The change of the corner values along the first axis, taken on the four edges that run
        // that way and then blended along the other two axes. The next value does the same for the
        // second axis.
        const float du = Mix(sw, Mix(sv, q[1][0][0] - q[0][0][0], q[1][1][0] - q[0][1][0]),
                             Mix(sv, q[1][0][1] - q[0][0][1], q[1][1][1] - q[0][1][1]));
        const float dv = Mix(sw, Mix(su, q[0][1][0], q[1][1][0]) - Mix(su, q[0][0][0], q[1][0][0]),
                             Mix(su, q[0][1][1], q[1][1][1]) - Mix(su, q[0][0][1], q[1][0][1]));
        a = (blend(gx) + FadeD(u) * du) * f;
        b = (blend(gy) + FadeD(v) * dv) * f;
    }
    // Reads as many coordinates from c as there are dimensions; in one or two dimensions the rest
    // are ignored.
    static void Sample(int d, const float* c, float f, float& a, float& b)
    {
        if (d == 1)
            D1(c[0], f, a, b);
        else if (d == 2)
            D2(c[0], c[1], f, a, b);
        else
            D3(c[0], c[1], c[2], f, a, b);
    }
    // Adds up octaves and divides by the sum of their weights, so more octaves add detail without
    // making the field stronger. With a multiplier of 0.5 four octaves weigh 1 + 0.5 + 0.25 +
    // 0.125 = 1.875.
    static void Octaves(int d, const float* c, float f, int octaves, float scale, float multiplier, float& A, float& B)
    {
        Sample(d, c, f, A, B);
        float weights = 1.0f, m = 1.0f;
        for (int o = 1; o < octaves; ++o)
        {
            // Frequency and weight change before the sample is taken, as the first octave was
            // already sampled with both at their starting values.
            f *= scale;
            m *= multiplier;
            weights += m;
            float a, b;
            Sample(d, c, f, a, b);
            A += m * a;
            B += m * b;
        }
        A /= weights;
        B /= weights;
    }
};
} // namespace

// Engine: the module's update of 10,000 particles (no job system: its jobs
// run on this thread); baseline: the same field, damping and push one
// particle at a time.
void BM_NoiseUpdateVsScalarLoop(benchmark::State& state)
{
    const int dimensions = static_cast<int>(state.range(0));
    const int octaves = static_cast<int>(state.range(1));
    constexpr size_t n = 10000;
    ParticleSystemParticles ps;
    ps.SetSize(n);
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> spread(-20.0f, 20.0f);
    for (size_t i = 0; i < n; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            ps.position[a][i] = spread(rng);
            ps.animatedVelocity[a][i] = 0.0f;
        }
        ps.agePercent[i] = 50.0f;
        ps.randomSeed[i] = static_cast<uint32_t>(rng());
    }
    NoiseModule module;
    // The module counts its quality from 0, so one, two and three dimensions are 0, 1 and 2.
    module.quality = dimensions - 1;
    module.octaves = octaves;
    NoiseUpdateInput in;
    in.dt = 0.02f;
    in.fullUpdate = false;
    in.randomSeed = 5;
    float uvw[3];
    // Draws the field's offsets from the seed that the module is given, so the baseline reads the
    // same region of the noise.
    ParticleRandomValues(in.randomSeed, 0, 3, uvw);
    std::vector<float> out[3];
    for (auto& o : out)
        o.assign(n, 0.0f);
    BenchmarkRatio::Run(
        state, n,
        [&] {
            module.Update(ps, 0, n, in);
            benchmark::DoNotOptimize(ps.animatedVelocity[0].data());
        },
        [&] {
            // The slopes carry the frequency as a factor. Multiplying by 1 / f removes it, so a
            // finer field does not also push harder.
            const float f = module.frequency, damp = 1.0f / f;
            for (size_t i = 0; i < n; ++i)
            {
                // The seed's offsets move the samples by up to 100 units. The extra shift of 100
                // in x separates the second and third samples from the first, which would
                // otherwise read related places.
                const float X = ps.position[0][i] + 100.0f * uvw[0], Y = ps.position[1][i] + 100.0f * uvw[1],
                            Z = ps.position[2][i] + 100.0f * uvw[2], Xs = X + 100.0f;
                const float samples[3][3] = {{Z, Y, X}, {Xs, Z, Y}, {Y, Xs, Z}};
                float a[3], b[3];
                for (int k = 0; k < 3; ++k)
                    ScalarNoise::Octaves(dimensions, samples[k], f, octaves, module.octaveScale, module.octaveMultiplier,
                                         a[k], b[k]);
                // The three differences are the parts of a curl: for x, the slope of the third
                // sample along y less the slope of the second along z. This is why the coordinates
                // are ordered differently for the three samples.
                out[0][i] += damp * (a[2] - b[1]);
                out[1][i] += damp * (a[0] - b[2]);
                out[2][i] += damp * (a[1] - b[0]);
            }
            benchmark::DoNotOptimize(out[0].data());
        });
}
// Three dimensions combined with one and four octaves give six runs, as the cost depends on both.
BENCHMARK(BM_NoiseUpdateVsScalarLoop)->ArgsProduct({{1, 2, 3}, {1, 4}});

// The mesh-batch walk of 100,000 particles over four meshes against a flat
// loop drawing the same per-particle value and summing the chosen meshes'
// vertex counts.
void BM_MeshBatchesVsVertexSum(benchmark::State& state)
{
    constexpr size_t kParticles = 100000;
    std::vector<uint32_t> seeds(kParticles);
    std::mt19937 rng(11);
    for (uint32_t& seed : seeds)
        seed = rng();
    MeshParticleBatchTable table;
    table.meshCount = 4;
    const uint32_t vertices[4] = {24, 8, 36, 4};
    for (int m = 0; m < 4; ++m)
    {
        // The counts differ between meshes, so the sum depends on which mesh each particle draws.
        // The index counts are those of quads: 24 vertices give 36 indices.
        table.meshes[m].vertexCount = vertices[m];
        table.meshes[m].indexCount = int32_t(vertices[m] * 3 / 2);
    }
    BenchmarkRatio::Run(
        state, kParticles,
        [&] {
            ComputeMeshParticleBatchEnds(table, seeds.data(), kParticles);
            benchmark::DoNotOptimize(table.batchEndVertex);
        },
        [&] {
            uint64_t sum = 0;
            for (size_t i = 0; i < kParticles; ++i)
            {
                // Repeats the seeding and one step of the shift generator by hand, so that both
                // sides choose the same mesh for a particle.
                const uint32_t x = seeds[i] - 1135456673u;
                const uint32_t w = x * 1790253981u + 1900727103u;
                const uint32_t u = x ^ (x << 11);
                const float t = float((w ^ (w >> 19) ^ u ^ (u >> 8)) & 0x7FFFFFu) * 1.1920930376e-7f;
                // Splits 0 to 1 into four equal parts: t = 0.6 gives index 2 and 36 vertices. The
                // scale above is slightly more than 2^-23, so t can round to 1, which would give
                // index 4 without the minimum.
                sum += vertices[std::min(int(t * 4.0f), 3)];
            }
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_MeshBatchesVsVertexSum);

// The draw-order sort of random (argument 1 = 0) or presorted (1) pairs
// against std::sort with the same unsigned comparison.
void BM_SortParticlePairsVsStdSort(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    std::vector<ParticleSortPair> input(n), work(n);
    std::mt19937 rng(3);
    // The presorted keys fall from n to 1, which is already the wanted descending order, and no
    // two are equal. The random keys may repeat.
    for (size_t i = 0; i < n; ++i)
        input[i] = ParticleSortPair{uint32_t(i), state.range(1) == 0 ? uint32_t(rng()) : uint32_t(n - i)};
    auto engine = [&] {
        SortParticlePairsDescending(work.data(), work.data() + n, ptrdiff_t(n));
        benchmark::DoNotOptimize(work.data());
    };
    auto baseline = [&] {
        // Larger keys come first. Pairs with equal keys may end up in any order among themselves,
        // since std::sort is not stable.
        std::sort(work.begin(), work.end(),
                  [](const ParticleSortPair& a, const ParticleSortPair& b) { return a.key > b.key; });
        benchmark::DoNotOptimize(work.data());
    };
    // Each round sorts a fresh copy, made outside the timing.
    BenchmarkRatio::Internal::Alternate(state, int64_t(n), benchmark::Counter::kDefaults, [&] { work = input; },
                                        engine, baseline);
}
// Three sizes in two input orders give six runs, so that a gain on sorted input is not mistaken
// for one on random input.
BENCHMARK(BM_SortParticlePairsVsStdSort)->ArgsProduct({{1000, 10000, 100000}, {0, 1}});

// The sheet positions of 100,000 particles with the default frame curve
// (built two-segment form, four at a time) against a scalar loop of the
// same formula through AnimationCurve::Evaluate.
void BM_SheetPositionsVsCurveEvaluate(benchmark::State& state)
{
    constexpr size_t kParticles = 100000;
    ParticleSystemParticles ps;
    ps.SetSize(kParticles);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> age(0.0f, 100.0f);
    for (size_t i = 0; i < kParticles; ++i)
    {
        ps.agePercent[i] = age(rng);
        ps.randomSeed[i] = uint32_t(rng());
    }
    UVModule uv;
    uv.enabled = true;
    // A sheet of four by four tiles, so there are 16 frames to run through.
    uv.tilesX = uv.tilesY = 4;
    // Building the polynomial form beforehand puts the engine on its fast path; the baseline keeps
    // using the keys of the same curve.
    uv.frameOverTime.SetCurvesBuilt(uv.frameOverTime.BuildCurves());
    // A reference into the module, so the module has to stay in place and keep its curve while the
    // rounds run.
    const AnimationCurve& curve = uv.frameOverTime.maxCurvePtr()->editorCurve;
    const float multiplier = uv.frameOverTime.scalar, start = uv.startFrame.scalar, cycles = uv.cycles;
    std::vector<float> out(kParticles);
    BenchmarkRatio::Run(
        state, kParticles,
        [&] {
            uv.Update(ps, out.data(), kParticles);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            for (size_t i = 0; i < kParticles; ++i)
            {
                const float s = start + cycles * multiplier * curve.Evaluate(ps.agePercent[i] * 0.01f);
                // Keeps the fraction, so the position wraps round the sheet: 1.25 becomes 0.25,
                // and a negative -0.25 becomes 0.75 because floor rounds down.
                out[i] = s - std::floor(s);
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_SheetPositionsVsCurveEvaluate);
