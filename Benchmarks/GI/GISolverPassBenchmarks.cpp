// One solver pass of the GI kit over 64 systems of 1,024 points (256
// clusters, 16 form factors a point, a directional and a point light, output
// in RGB9e5 with directionality) through the engine's update manager, on the
// caller's thread and on two "EnlightenWorker" threads, against a flat
// single-threaded loop of the same arithmetic over the same arrays. Goals:
// ratio at most 1.3 on one thread, at most 0.625 (1.6x faster) on two.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoUpdateManager.h"
#include "Runtime/GI/Enlighten/DorodGPUTexture.h"
#include "Runtime/GI/Enlighten/EnlightenCommands.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
// The sides fix the other sizes: 32 x 32 gives 1,024 points, and halving the side gives 16 x 16
// clusters of 2 x 2 points. The side must stay even for the clusters to cover the grid.
constexpr int kSolverBenchSystems = 64;
constexpr int kSolverBenchSide = 32; // 32 x 32 points and texels
constexpr int kSolverBenchPoints = kSolverBenchSide * kSolverBenchSide;
constexpr int kSolverBenchClusterSide = kSolverBenchSide / 2;
constexpr int kSolverBenchClusters = kSolverBenchClusterSide * kSolverBenchClusterSide;
constexpr int kSolverBenchFactors = 16;

void AppendBytes(std::vector<uint8_t>& out, const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
// The type decides how many bytes are written, so callers name uint32_t where the layout needs
// four bytes.
template<class T>
void AppendValue(std::vector<uint8_t>& out, T value)
{
    AppendBytes(out, &value, sizeof value);
}

// Builds a precomputed data object in memory from the kit's allocator, because the kit's
// ReleasePrecomputedData later disposes of it. The fixed part is the 16-byte guid followed by the
// tail. Block order matters: an empty entry still takes its slot but stays unloaded, so {map, {},
// ff, {}} fills slots 0 and 2.
template<class T>
T* MakeBenchData(const Geo::GeoGuid& guid, const std::vector<uint8_t>& tail,
                 const std::vector<std::vector<uint8_t>>& blocks)
{
    void* memory = Geo::GetMemoryAllocator().Allocate(sizeof(T), 16, __FILE__, __LINE__, "bench data");
    T* data = new (memory) T();
    std::memcpy(data->fixed, &guid, 16);
    std::memcpy(data->fixed + 16, tail.data(), tail.size());
    data->fixedLength = 16 + tail.size();
    for (const std::vector<uint8_t>& bytes : blocks)
    {
        Geo::GeoDataBlock& block = data->blocks[data->blockCount++];
        block.loaded = !bytes.empty();
        block.length = int32_t(bytes.size());
        if (!bytes.empty())
        {
            block.data = Geo::GetMemoryAllocator().Allocate(bytes.size(), 16, __FILE__, __LINE__, "bench block");
            std::memcpy(block.data, bytes.data(), bytes.size());
        }
    }
    return data;
}

// The flat form of one system: the same numbers the kit's system reads.
struct FlatSystem
{
    // Positions and normals hold three floats a point; albedo, emission and centre hold three a
    // cluster; sky holds one a point. Irradiance keeps the last pass's result, which the next pass
    // reads as bounced light.
    std::vector<float> position, normal, sky, albedo, emission, centre, irradiance;
    std::vector<uint32_t> cluster, clusterPoints, offsets, factorCluster;
    std::vector<float> factor;
    std::vector<float> lastOutput;
    std::vector<uint8_t> irradianceImage, directionImage;
};

// Holds one system twice, as kit objects and as flat arrays. The kit is given raw pointers into
// these vectors, so the object must not move, its vectors must not be resized after AddTo, and it
// must outlive the manager.
struct BenchSystem
{
    FlatSystem flat;
    Enlighten::InputWorkspace* workspace = nullptr;
    Enlighten::RadSystemCore* core = nullptr;
    std::vector<float> albedoMemory, emissiveMemory;
    std::vector<uint8_t> irradiance, directionality;
    Enlighten::IGpuTexture* slots[kGIOutputSlotCount] = {};
    Enlighten::SystemSolutionSpace* space = nullptr;
    Enlighten::VisibilityData visibility;

    explicit BenchSystem(uint64_t index)
    {
        // Adding one keeps the first system's guid from being zero, and the workspace and core of
        // a system share it.
        const Geo::GeoGuid guid{index + 1, 0};
        FlatSystem& f = flat;
        // The workspace block is two counts and then 28 bytes a point: position, normal and
        // cluster index. That makes 8 + 1024 * 28 = 28680 bytes.
        std::vector<uint8_t> iws;
        AppendValue<uint32_t>(iws, kSolverBenchPoints);
        AppendValue<uint32_t>(iws, kSolverBenchClusters);
        f.clusterPoints.assign(kSolverBenchClusters, 0);
        f.centre.assign(kSolverBenchClusters * 3, 0.0f);
        for (int p = 0; p < kSolverBenchPoints; ++p)
        {
            const int x = p % kSolverBenchSide, y = p / kSolverBenchSide;
            const float pos[3] = {float(x) * 0.25f, float(y) * 0.25f, float(index) * 0.01f};
            // The z part cycles through 0.8, 0.9 and 1.0 and x is derived from it to keep unit
            // length, as in (0.6, 0, 0.8).
            const float nz = 0.8f + 0.2f * float((x + y) % 3) / 2.0f;
            const float nrm[3] = {std::sqrt(1.0f - nz * nz), 0.0f, nz};
            // Two neighbouring columns and rows share a cluster: x = 5, y = 3 gives 1 * 16 + 2 =
            // 18.
            const uint32_t c = uint32_t((y / 2) * kSolverBenchClusterSide + x / 2);
            AppendBytes(iws, pos, 12);
            AppendBytes(iws, nrm, 12);
            AppendValue(iws, c);
            f.position.insert(f.position.end(), pos, pos + 3);
            f.normal.insert(f.normal.end(), nrm, nrm + 3);
            f.cluster.push_back(c);
            f.clusterPoints[c]++;
            for (int k = 0; k < 3; ++k)
                f.centre[c * 3 + uint32_t(k)] += pos[k];
            f.sky.push_back(0.25f + 0.5f * float(p % 7) / 7.0f);
        }
        // The centres held sums until here. Each cluster has four points, so the division is never
        // by zero.
        for (uint32_t c = 0; c < kSolverBenchClusters; ++c)
            for (int k = 0; k < 3; ++k)
                f.centre[c * 3 + uint32_t(k)] /= float(f.clusterPoints[c]);
        workspace = MakeBenchData<Enlighten::InputWorkspace>(guid, {}, {iws, {}, {}, {}});
        // The length is in bytes, 4096 for 1,024 floats. The data is the flat side's own sky
        // array, so both sides start from the same visibility.
        visibility.length = uint32_t(f.sky.size() * 4);
        visibility.data = f.sky.data();

        std::vector<uint8_t> tail;
        AppendValue<uint32_t>(tail, kSolverBenchSide);
        AppendValue<uint32_t>(tail, kSolverBenchSide);
        // Two sizes take eight bytes and zeros fill the rest up to 32, so the core's fixed part is
        // 48 bytes with the guid.
        tail.resize(32);
        std::vector<uint8_t> map, ff;
        // Texel t maps to point t, which lets the flat loop write its images by point index.
        for (int32_t t = 0; t < kSolverBenchPoints; ++t)
            AppendValue(map, t);
        AppendValue<uint32_t>(ff, kSolverBenchPoints);
        AppendValue<uint32_t>(ff, kSolverBenchPoints * kSolverBenchFactors);
        // One more offset than there are points, so that point p owns the factors from offsets[p]
        // up to offsets[p + 1]: point 3 has 48 to 63.
        for (uint32_t p = 0; p <= kSolverBenchPoints; ++p)
        {
            AppendValue<uint32_t>(ff, p * kSolverBenchFactors);
            f.offsets.push_back(p * kSolverBenchFactors);
        }
        for (uint32_t p = 0; p < kSolverBenchPoints; ++p)
            for (uint32_t k = 0; k < kSolverBenchFactors; ++k)
            {
                // The step of 17 gives a point 16 different clusters; p = 3, k = 2 picks 21 + 34 =
                // 55. A point's factors add up to 0.4, and albedo stays at or below 0.62, so the
                // bounce settles over repeated passes instead of growing.
                const uint32_t c = (p * 7 + k * 17) % kSolverBenchClusters;
                const float v = 0.01f + 0.002f * float(k);
                AppendValue(ff, c);
                AppendValue(ff, v);
                f.factorCluster.push_back(c);
                f.factor.push_back(v);
            }
        core = MakeBenchData<Enlighten::RadSystemCore>(guid, tail, {map, {}, ff, {}});

        // The size comes in bytes and the vector holds floats, hence the division by four.
        albedoMemory.resize(size_t(Enlighten::CalcAlbedoBufferSize(workspace)) / 4);
        emissiveMemory.resize(albedoMemory.size());
        Enlighten::CreateAlbedoBuffer(workspace, albedoMemory.data());
        Enlighten::CreateEmissiveBuffer(workspace, emissiveMemory.data());
        for (uint32_t c = 0; c < kSolverBenchClusters; ++c)
            for (int k = 0; k < 3; ++k)
            {
                const float a = 0.3f + 0.4f * float((c + uint32_t(k)) % 5) / 5.0f;
                const float e = c % 37 == 0 ? 0.5f : 0.0f;
                // Values start after four leading floats and take four floats a cluster, the last
                // left as it was: c = 2, k = 1 lands at 4 + 8 + 1 = 13. They are written after the
                // Create calls, which receive the same memory.
                albedoMemory[4 + c * 4 + uint32_t(k)] = a;
                emissiveMemory[4 + c * 4 + uint32_t(k)] = e;
                f.albedo.push_back(a);
                f.emission.push_back(e);
            }
        f.irradiance.assign(kSolverBenchPoints * 3, 0.0f);
        irradiance.assign(kSolverBenchPoints * 4, 0);
        directionality.assign(kSolverBenchPoints * 4, 0);
        f.irradianceImage.assign(kSolverBenchPoints * 4, 0);
        f.directionImage.assign(kSolverBenchPoints * 4, 0);
    }

    // The solution space was made from the slots and the core, so it is released before them.
    ~BenchSystem()
    {
        Enlighten::ReleaseSystemSolutionSpace(space);
        ReleaseSystemOutputTextures(slots);
        Enlighten::ReleasePrecomputedData(workspace);
        Enlighten::ReleasePrecomputedData(core);
    }

    // Registers the system, gives it output textures over this object's byte arrays, then attaches
    // the solution space and sends the inputs. The order follows the data: the space needs the
    // slots, and the commands need the id of a system already added. On false, what was stored in
    // members is left to the destructor.
    bool AddTo(Enlighten::BaseUpdateManager& manager)
    {
        Enlighten::BaseSystem* system = manager.AllocateSystem(workspace, &visibility, 1);
        if (system == nullptr || !manager.AddSystem(system) ||
            !CreateSystemOutputTextures(kTexFormatRGB9e5Float, irradiance.data(), directionality.data(),
                                        kSolverBenchSide, kSolverBenchSide, kSolverBenchSide * 4, 0, 0,
                                        kSolverBenchSide, kSolverBenchSide, 1, slots))
            return false;
        space = Enlighten::AllocateSystemSolutionSpace(core, slots, 5);
        if (space == nullptr || !manager.SetSystemSolutionSpace(system, space, core))
            return false;
        // The command carries pointers to the two buffers, not their contents, so both must stay
        // in place.
        Enlighten::SystemAlbedoData data;
        data.albedoBuffer = reinterpret_cast<const Enlighten::AlbedoBuffer*>(albedoMemory.data());
        data.emissiveBuffer = reinterpret_cast<const Enlighten::EmissiveBuffer*>(emissiveMemory.data());
        Enlighten::SetParameterCommand<Enlighten::BaseSystem, Enlighten::SystemAlbedoData> command(
            system->GetId(), data, &Enlighten::BaseSystem::SetAlbedoData);
        Enlighten::IssueCommand(manager.GetWorker(), command);
        // This must be the guid later passed to UpdateEnvironment, or the system wouldn't be tied
        // to that cube.
        IssueSetSystemEnvironmentGuid(manager.GetWorker(), system->GetId(), kEnlightenEnvironmentGuid);
        return true;
    }
};

// The point light points at this object's own falloff table, so a copy would still refer to the
// original's; keep one instance alive while the manager uses the lights.
struct BenchLights
{
    Enlighten::DirectionalLight directional;
    Enlighten::PointLight point;
    float falloff[16];
    BenchLights()
    {
        directional.color[0] = 1.0f;
        directional.color[1] = 0.9f;
        directional.color[2] = 0.8f;
        directional.direction[0] = 0.6f;
        directional.direction[1] = 0.0f;
        directional.direction[2] = -0.8f;
        for (int i = 0; i < 16; ++i)
            falloff[i] = float(i) / 15.0f;
        point.color[0] = point.color[1] = point.color[2] = 2.0f;
        point.position[0] = 4.0f;
        point.position[1] = 4.0f;
        point.position[2] = 3.0f;
        point.range = 10.0f;
        point.falloffTable = falloff;
    }
};

// The same arithmetic as one pass of the kit's system, written flat.
void FlatPass(FlatSystem& f, const BenchLights& lights, const float* environment)
{
    const Enlighten::DirectionalLight& d = lights.directional;
    const Enlighten::PointLight& pl = lights.point;
    std::vector<float> direct(kSolverBenchClusters * 3, 0.0f), bounce(kSolverBenchClusters * 3, 0.0f);
    for (size_t i = 0; i < kSolverBenchPoints; ++i)
    {
        const float* n = &f.normal[i * 3];
        const float* p = &f.position[i * 3];
        float rgb[3] = {0, 0, 0};
        // The direction is the way light travels, hence the minus sign: a normal of (0, 0, 1)
        // against z = -0.8 gives 0.8, and a negative result means the point faces away.
        const float ld = -(n[0] * d.direction[0] + n[1] * d.direction[1] + n[2] * d.direction[2]);
        if (ld > 0.0f)
            for (int k = 0; k < 3; ++k)
                rgb[k] += d.color[k] * ld;
        float o[3] = {p[0] - pl.position[0], p[1] - pl.position[1], p[2] - pl.position[2]};
        const float dist = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
        // A zero distance is excluded because the offset is divided by it next.
        if (dist > 0.0f && dist < pl.range)
        {
            for (float& c : o)
                c /= dist;
            const float fall = Enlighten::SampleLightFalloff(pl.falloffTable, dist / pl.range);
            const float lp = -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2]);
            if (lp > 0.0f && fall > 0.0f)
                for (int k = 0; k < 3; ++k)
                    rgb[k] += pl.color[k] * lp * fall;
        }
        const size_t c = f.cluster[i];
        for (int k = 0; k < 3; ++k)
        {
            direct[c * 3 + size_t(k)] += rgb[k];
            // This reads the previous pass's irradiance. The gather loop overwrites that array
            // only after the bounce is summed, so the pass doesn't see its own results.
            bounce[c * 3 + size_t(k)] += f.irradiance[i * 3 + size_t(k)];
        }
    }
    std::vector<float> radiance(kSolverBenchClusters * 3);
    for (size_t c = 0; c < kSolverBenchClusters; ++c)
    {
        // Keep the order and grouping of these operations: regrouping changes float rounding, and
        // the final check compares packed texels byte for byte.
        const float count = float(f.clusterPoints[c]);
        for (size_t k = 0; k < 3; ++k)
            radiance[c * 3 + k] =
                f.albedo[c * 3 + k] * (direct[c * 3 + k] / count + bounce[c * 3 + k] / count) * 0.9f +
                f.emission[c * 3 + k];
    }
    std::vector<float> output(kSolverBenchPoints * 6);
    for (size_t i = 0; i < kSolverBenchPoints; ++i)
    {
        float e[3] = {0, 0, 0}, dir[3] = {0, 0, 0}, weight = 0.0f;
        for (uint32_t j = f.offsets[i]; j < f.offsets[i + 1]; ++j)
        {
            const size_t c = f.factorCluster[j];
            const float* b = &radiance[c * 3];
            for (int k = 0; k < 3; ++k)
                e[k] += f.factor[j] * b[k];
            float to[3], len = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                to[k] = f.centre[c * 3 + size_t(k)] - f.position[i * 3 + size_t(k)];
                len += to[k] * to[k];
            }
            len = std::sqrt(len);
            // The weights are the Rec. 709 luminance of the cluster's radiance, so brighter
            // clusters pull the direction more strongly.
            const float flux = f.factor[j] * (0.2126f * b[0] + 0.7152f * b[1] + 0.0722f * b[2]);
            if (len > 0.0f && flux > 0.0f)
            {
                for (int k = 0; k < 3; ++k)
                    dir[k] += flux * to[k] / len;
                weight += flux;
            }
        }
        for (size_t k = 0; k < 3; ++k)
        {
            e[k] += f.sky[i] * environment[k];
            f.irradiance[i * 3 + k] = e[k];
            output[i * 6 + k] = e[k];
            // The flux-weighted mean of unit vectors has length one at most. Equal light from
            // opposite sides cancels to zero, and a point without flux gets zero instead of a
            // division by zero.
            output[i * 6 + 3 + k] = weight > 0.0f ? dir[k] / weight : 0.0f;
        }
    }
    f.lastOutput.swap(output);
    for (size_t i = 0; i < kSolverBenchPoints; ++i)
    {
        const float* o = &f.lastOutput[i * 6];
        const uint32_t packed = Enlighten::PackRGB9E5(o[0], o[1], o[2]);
        std::memcpy(&f.irradianceImage[i * 4], &packed, 4);
        Enlighten::WriteDirectionalityTexel(o[3], o[4], o[5], &f.directionImage[i * 4]);
    }
}

// Sets up both sides from the same inputs and times them. The systems vector is declared ahead of
// the manager and the manager is released explicitly, so the systems' memory outlasts it on the
// refusal path too.
void RunSolverBenchmark(benchmark::State& state, int threads)
{
    std::vector<std::unique_ptr<BenchSystem>> systems;
    for (int i = 0; i < kSolverBenchSystems; ++i)
        systems.push_back(std::make_unique<BenchSystem>(uint64_t(i)));
    Enlighten::UpdateManagerProperties properties;
    properties.m_ThreadGroup = threads > 0 ? new HLRTThreadGroup(threads) : nullptr;
    HLRTManager* manager = HLRTManager::Create(properties, false);
    if (manager == nullptr)
    {
        state.SkipWithError("no update manager");
        return;
    }
    for (auto& system : systems)
        if (!system->AddTo(*manager))
        {
            state.SkipWithError("a system was refused");
            manager->Release();
            return;
        }
    BenchLights lights;
    IssueLightUpdate(manager->GetWorker(), lights.directional, Geo::GeoGuid{1, 1}, 0, 1, 1, 1);
    IssueLightUpdate(manager->GetWorker(), lights.point, Geo::GeoGuid{2, 2}, 0, 1, 0, 1);
    // Six faces of 8 x 8 texels with four floats make 1536 values. Since they are uniform, any
    // direction samples 0.4, which the flat loop can use as a constant: sky visibility 0.25 adds
    // 0.1.
    std::vector<float> cube(6 * 8 * 8 * 4, 0.4f);
    manager->UpdateEnvironment(kEnlightenEnvironmentGuid, 8, cube.data());
    const float environment[3] = {0.4f, 0.4f, 0.4f};
    auto engine = [&] {
        // Every pass writes its texels, as the flat loop does.
        manager->MarkEverythingForUpdate();
        manager->Update();
        benchmark::DoNotOptimize(systems.back()->irradiance.data());
    };
    auto baseline = [&] {
        for (auto& system : systems)
            FlatPass(system->flat, lights, environment);
        benchmark::DoNotOptimize(systems.back()->flat.irradianceImage.data());
    };
    // An item is one texel, 65,536 a pass on either side.
    BenchmarkRatio::Run(state, kSolverBenchSystems * kSolverBenchPoints, engine, baseline);
    // Both sides solved the same passes: their texels agree.
    for (auto& system : systems)
        if (system->irradiance != system->flat.irradianceImage)
            state.counters["texels_differ"] = 1;
    // The comparison above reports a mismatch as a counter and doesn't stop the run. Bounce
    // carries over between passes, so unequal pass counts could also show up there before the
    // light has settled.
    manager->Release();
}

void BM_SolverPassOneThreadAgainstFlatLoop(benchmark::State& state)
{
    // Zero leaves the thread group null, so the pass stays on the calling thread.
    RunSolverBenchmark(state, 0);
}
BENCHMARK(BM_SolverPassOneThreadAgainstFlatLoop)->Unit(benchmark::kMillisecond);

void BM_SolverPassTwoThreadsAgainstFlatLoop(benchmark::State& state)
{
    RunSolverBenchmark(state, 2);
}
BENCHMARK(BM_SolverPassTwoThreadsAgainstFlatLoop)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
