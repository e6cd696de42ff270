// The noise module's update: the scroll, the quality check, the particles
// split into jobs of at most 500, and the size factor of the size pass.
#include "Runtime/ParticleSystem/Curves/ModuleCurvePaths.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Noise/ParticleNoise.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <memory>

namespace
{
// One salt per use: strength, position, rotation and size amounts draw from the same particle seed
// without sharing a value.
constexpr uint32_t kNoiseStrengthSalt = 1054653076U;
constexpr uint32_t kNoisePositionSalt = 3078415258U;
constexpr uint32_t kNoiseRotationSalt = 2838228427U;
constexpr uint32_t kNoiseSizeSalt = 946354863U;
constexpr size_t kNoiseParticlesPerJob = 500;

// Chooses the curve's form on each call, which suits a single evaluation; the jobs choose theirs
// once, ahead of their loops.
inline float4 NoiseCurveAt(const MinMaxCurve& c, const float t[4], float4 r)
{
    return EvaluateCurvePath4(OwnCurvePath(c), c, t, r);
}

// What one job needs. The field settings are copied in, while the module, the particles and the
// steps are only pointed to and must outlive the job.
struct NoiseJobData
{
    const NoiseModule* module;
    ParticleSystemParticles* ps;
    size_t first, end;
    NoiseFieldSettings field;
    float dt;
    const float* steps; // indexed from updateFirst, or null
    size_t updateFirst;
};

// One job of the update, with the dimension, the octave sum and the axes
// fixed at compile time; the curve forms are chosen once per job, and a
// random stream is drawn only for a form that reads it.
template <int D, bool kOctaves, bool kSeparate>
void NoiseJob(void* userData)
{
    const NoiseJobData& job = *static_cast<const NoiseJobData*>(userData);
    const NoiseModule& m = *job.module;
    ParticleSystemParticles& ps = *job.ps;
    // A binding may store any float: NaN samples at the floor too.
    const float frequency = m.frequency > 0.000001f ? m.frequency : 0.000001f;
    const float4 f(frequency);
    // Damping divides the noise by the frequency: at frequency 2 it is halved.
    const float4 damp(m.damping ? 1.0f / frequency : 1.0f);
    const float k = 0.5f / frequency;

    const bool rotates = m.rotationAmount.scalar != 0.0f;
    const MinMaxCurve* strengths[3] = {&m.strength, &m.strengthY, &m.strengthZ};
    // Without separate axes all three entries point to the one remap curve, so the remap loop
    // needs no case of its own.
    const MinMaxCurve* remaps[3] = {&m.remap, kSeparate ? &m.remapY : &m.remap, kSeparate ? &m.remapZ : &m.remap};
    CurvePath strengthPaths[3];
    bool strengthRandoms = false;
    // Without separate axes only the first path is set; the other two stay unset and must not be
    // read.
    for (int a = 0; a < (kSeparate ? 3 : 1); ++a)
    {
        strengthPaths[a] = OwnCurvePath(*strengths[a]);
        strengthRandoms = strengthRandoms || PathNeedsRandoms(strengthPaths[a]);
    }
    CurvePath remapPaths[3];
    for (int a = 0; a < 3; ++a)
        remapPaths[a] = OwnCurvePath(*remaps[a]);
    const CurvePath positionPath = OwnCurvePath(m.positionAmount);
    const bool positionRandoms = PathNeedsRandoms(positionPath);
    const CurvePath rotationPath = OwnCurvePath(m.rotationAmount);
    const bool rotationRandoms = PathNeedsRandoms(rotationPath);
    // Particles without 3D rotation turn about the third axis alone.
    const int firstTurned = ps.has3DRotation ? 0 : 2;
    // The last group may reach up to three lanes past the job's end, so the particle arrays need
    // room for whole groups. Jobs start a multiple of four apart, so a group never runs into the
    // next job's particles.
    for (size_t q = job.first; q < job.end; q += 4)
    {
        float t[4];
        (float4::LoadUnaligned(ps.agePercent.data() + q) * float4(0.01f)).StoreUnaligned(t);
        float4 dt(job.dt);
        if (job.steps != nullptr)
        {
            float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            // steps begins at the update's first particle, not the job's: with updateFirst 100,
            // particle 104 reads steps[4]. Lanes past the end keep a step of 0, which leaves their
            // rotation and noise sum unchanged.
            for (size_t i = 0; i < 4 && q + i < job.end; ++i)
                lanes[i] = job.steps[q - job.updateFirst + i];
            dt = float4::LoadUnaligned(lanes);
        }
        const uint32_t* seeds = ps.randomSeed.data() + q;
        float4 draws[3] = {float4(0.0f), float4(0.0f), float4(0.0f)};
        if (strengthRandoms)
            ParticleRandomValues4x3(seeds, kNoiseStrengthSalt, draws);
        float4 strength[3];
        strength[0] = EvaluateCurvePath4(strengthPaths[0], m.strength, t, draws[0]);
        if constexpr (kSeparate)
        {
            strength[1] = EvaluateCurvePath4(strengthPaths[1], m.strengthY, t, draws[1]);
            strength[2] = EvaluateCurvePath4(strengthPaths[2], m.strengthZ, t, draws[2]);
        }
        else
            strength[1] = strength[2] = strength[0];
        const float4 position[3] = {float4::LoadUnaligned(ps.position[0].data() + q),
                                    float4::LoadUnaligned(ps.position[1].data() + q),
                                    float4::LoadUnaligned(ps.position[2].data() + q)};
        float4 n[3];
        NoiseVector4Of<D, kOctaves>(job.field, f, position, n);
        // Noise from -2 to 2 times the frequency maps to curve times 0 to 1, and the curve's
        // result is scaled back by the same factor. At frequency 0.5 a noise of 0.5 reads the
        // curve at 0.75, and a result of 0.5 there gives 0.5 again.
        if (m.remapEnabled)
            for (int a = 0; a < 3; ++a)
            {
                float tau[4];
                Min(Max(n[a] * float4(k * 0.5f) + float4(0.5f), float4(0.0f)), float4(1.0f)).StoreUnaligned(tau);
                n[a] = EvaluateCurvePath4(remapPaths[a], *remaps[a], tau, float4(1.0f)) * float4(2.0f * frequency);
            }
        float4 N[3];
        // Velocity, rotation, sum and impulse below all build on this one value; the position
        // amount scales the velocity only.
        for (int a = 0; a < 3; ++a)
            N[a] = damp * strength[a] * n[a];
        const float4 amount = EvaluateCurvePath4(
            positionPath, m.positionAmount, t,
            positionRandoms ? ParticleRandomFactor4(seeds, kNoisePositionSalt) : float4(0.0f));
        for (int a = 0; a < 3; ++a)
        {
            // This is a velocity, so no time step goes in here.
            float* v = ps.animatedVelocity[a].data() + q;
            (float4::LoadUnaligned(v) + amount * N[a]).StoreUnaligned(v);
        }
        if (rotates)
        {
            const float4 turn = dt * float4(0.008726646f);
            const float4 r = EvaluateCurvePath4(rotationPath, m.rotationAmount, t,
                                                rotationRandoms ? ParticleRandomFactor4(seeds, kNoiseRotationSalt)
                                                                : float4(0.0f)) *
                             turn;
            for (int a = firstTurned; a < 3; ++a)
            {
                float* angle = ps.rotation[a].data() + q;
                (float4::LoadUnaligned(angle) + r * N[a]).StoreUnaligned(angle);
            }
        }
        if (ps.hasNoiseSum)
            for (int a = 0; a < 3; ++a)
            {
                float* sum = ps.noiseSum[a].data() + q;
                (float4::LoadUnaligned(sum) + N[a] * dt).StoreUnaligned(sum);
            }
        // Overwritten on each update rather than summed: ScaleSizesByNoise reads it, so the jobs
        // must be done before UpdateSize runs.
        if (ps.hasNoiseImpulse)
            for (int a = 0; a < 3; ++a)
                N[a].StoreUnaligned(ps.noiseImpulse[a].data() + q);
    }
}

using NoiseJobFunc = void (*)(void*);

// The job for a dimension (1 to 3), an octave sum and separate axes.
NoiseJobFunc SelectNoiseJob(int dimensions, bool octaves, bool separate)
{
    static constexpr NoiseJobFunc kJobs[3][2][2] = {
        {{&NoiseJob<1, false, false>, &NoiseJob<1, false, true>}, {&NoiseJob<1, true, false>, &NoiseJob<1, true, true>}},
        {{&NoiseJob<2, false, false>, &NoiseJob<2, false, true>}, {&NoiseJob<2, true, false>, &NoiseJob<2, true, true>}},
        {{&NoiseJob<3, false, false>, &NoiseJob<3, false, true>}, {&NoiseJob<3, true, false>, &NoiseJob<3, true, true>}},
    };
    // The dimension is not checked here; the caller must keep it from 1 to 3, as Update does with
    // its quality test.
    return kJobs[dimensions - 1][octaves ? 1 : 0][separate ? 1 : 0];
}
} // namespace

namespace
{
// Particles a job takes: the range split evenly into jobs of at most 500,
// raised to a multiple of four (jobs > 0).
size_t NoiseJobChunk(size_t n, size_t jobs) { return ((n + jobs - 1) / jobs + 3) & ~size_t(3); }
} // namespace

// Reports the ranges that Update would give its jobs, without running them. At most room ranges
// are written, but the full number of jobs is returned, so a caller can tell when its arrays were
// too short. The split must stay the same as the one in Update.
size_t NoiseModule::NoiseJobRanges(size_t first, size_t end, size_t* starts, size_t* ends, size_t room)
{
    // An empty range has no jobs (and no chunk to divide by).
    if (end <= first)
        return 0;
    const size_t n = end - first;
    const size_t jobs = (n + kNoiseParticlesPerJob - 1) / kNoiseParticlesPerJob;
    // 1001 particles make 3 jobs; 334 each is raised to 336, so the ranges are 0 to 336, 336 to
    // 672 and 672 to 1001. The raise never passes 500, itself a multiple of four, so no job comes
    // out empty.
    const size_t chunk = NoiseJobChunk(n, jobs);
    for (size_t j = 0; j < jobs && j < room; ++j)
    {
        starts[j] = first + j * chunk;
        ends[j] = std::min(end, first + (j + 1) * chunk);
    }
    return jobs;
}

void NoiseModule::Update(ParticleSystemParticles& ps, size_t first, size_t end, const NoiseUpdateInput& in)
{
    // The scroll moves before the checks below, so it advances even when there are no particles to
    // update.
    if (in.fullUpdate)
    {
        const float time = in.systemTime / in.lengthInSec;
        const float t[4] = {time, time, time, time};
        float speed[4];
        // The fixed 1 in place of a random draw gives the whole system one scroll speed.
        NoiseCurveAt(scrollSpeed, t, float4(1.0f)).StoreUnaligned(speed);
        scrollOffset += in.dt * speed[0];
    }
    // Quality 0 to 2 stands for one to three dimensions. Any other value would index outside the
    // job table.
    if (quality < 0 || quality > 2)
    {
        LogString("Unexpected number of dimensions passed to particle noise", __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (end <= first)
        return;
    NoiseFieldSettings field;
    field.dimensions = quality + 1;
    field.octaves = octaves;
    field.octaveScale = octaveScale;
    field.octaveMultiplier = octaveMultiplier;
    field.scroll = scrollOffset;
    float uvw[3];
    // The offsets depend on the system's seed alone, so they are the same in every update and all
    // its particles sample one field.
    ParticleRandomValues(in.randomSeed, 0, 3, uvw);
    for (int a = 0; a < 3; ++a)
        field.offsets[a] = 100.0f * uvw[a];

    const size_t n = end - first;
    const size_t count = (n + kNoiseParticlesPerJob - 1) / kNoiseParticlesPerJob;
    const size_t chunk = NoiseJobChunk(n, count);
    // Separate axes and a real octave sum are settled here, once, so that the loops carry no test
    // for them.
    const NoiseJobFunc job = SelectNoiseJob(field.dimensions, octaves > 1, separateAxes);
    // The small descriptors stay on the stack up to 124 jobs, the larger
    // records up to 31 (15,500 particles); beyond, each moves to a temporary
    // allocation freed once the jobs are done.
    constexpr size_t kDescriptorsOnStack = 124;
    constexpr size_t kRecordsOnStack = 31;
    NoiseJobData localJobs[kRecordsOnStack];
    JobFuncPair localPairs[kDescriptorsOnStack];
    std::unique_ptr<NoiseJobData[]> heapJobs;
    std::unique_ptr<JobFuncPair[]> heapPairs;
    NoiseJobData* jobs = localJobs;
    JobFuncPair* pairs = localPairs;
    // The two limits are tested apart: 20,000 particles make 40 jobs, whose records go to the heap
    // while the descriptors stay on the stack.
    if (count > kRecordsOnStack)
    {
        heapJobs.reset(new NoiseJobData[count]);
        jobs = heapJobs.get();
    }
    if (count > kDescriptorsOnStack)
    {
        heapPairs.reset(new JobFuncPair[count]);
        pairs = heapPairs.get();
    }
    for (size_t j = 0; j < count; ++j)
    {
        const size_t jobFirst = first + j * chunk;
        jobs[j] = NoiseJobData{this, &ps, jobFirst, std::min(end, jobFirst + chunk), field, in.dt, in.steps, first};
        // The descriptor keeps the address of its record, so the record array must stay in place
        // until the jobs are done.
        pairs[j] = JobFuncPair{job, &jobs[j]};
    }
    // Up to 500 particles run right here on the calling thread, without any scheduling.
    if (count == 1)
    {
        job(&jobs[0]);
        return;
    }
    JobGroupHandle handle;
    ScheduleDifferentJobs(handle, pairs, static_cast<int32_t>(count));
    // The jobs read the records and descriptors owned by this call, so it must not return before
    // they finish.
    WaitForJobGroup(handle);
}

namespace
{
// The size factor's loop for one form of the amount curve.
template <CurvePath P>
void ScaleSizesByNoise(const NoiseModule& m, ParticleSystemParticles& ps, const ParticleArray<float>* source, int axes,
                       size_t first, size_t end)
{
    const float4 half(0.5f), one(1.0f), zero(0.0f);
    for (size_t q = first; q < end; q += 4)
    {
        float t[4];
        (float4::LoadUnaligned(ps.agePercent.data() + q) * float4(0.01f)).StoreUnaligned(t);
        float4 r(0.0f);
        if constexpr (PathNeedsRandoms(P))
            r = ParticleRandomFactor4(ps.randomSeed.data() + q, kNoiseSizeSalt);
        // The amount counts by half: amount 1 with a noise of -1 gives the factor 0.5, and with a
        // noise of 1 it gives 1.5.
        const float4 amount = EvaluateCurveAs4<P>(m.sizeAmount, t, r) * half;
        for (int a = 0; a < axes; ++a)
        {
            // The factor stops at 0 so that strong noise cannot turn a size negative: amount 2 and
            // noise -1.5 would give -0.5. Source and target may be the same array, as each group
            // is loaded before it is stored.
            const float4 base = float4::LoadUnaligned(source[a].data() + q);
            const float4 noise = float4::LoadUnaligned(ps.noiseImpulse[a].data() + q);
            (base * Max(one + amount * noise, zero)).StoreUnaligned(ps.currentSize[a].data() + q);
        }
    }
}
} // namespace

// Scales the sizes by the noise that the last Update left in noiseImpulse, so it has to follow
// Update.
void NoiseModule::UpdateSize(ParticleSystemParticles& ps, bool sizeWritten, size_t first, size_t end) const
{
    // The scalar decides for every form of the curve: at 0 the pass is skipped.
    if (sizeAmount.scalar == 0.0f || !ps.hasNoiseImpulse || !ps.hasCurrentSize)
        return;
    const int axes = ps.has3DSize ? 3 : 1;
    // sizeWritten says that currentSize already holds this update's sizes, which are then scaled
    // further. Otherwise the start sizes are the base, so the noise of earlier updates does not
    // build up.
    const ParticleArray<float>* source = sizeWritten ? ps.currentSize : ps.startSize;
    // Turns the curve's form into a template argument, so the loop is built for that form and
    // draws random values only where it reads them.
    WithCurvePath(OwnCurvePath(sizeAmount),
                  [&](auto path) { ScaleSizesByNoise<decltype(path)::value>(*this, ps, source, axes, first, end); });
}
