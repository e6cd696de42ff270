// The refill of a 32 x 32 x 32 proxy volume (grid placement, the probe walk
// and interpolation, occlusion and the texel writes, in jobs of 64 probes)
// against a single-threaded loop doing the same walk, interpolation and
// writes over the same grid points. Run on the main thread alone (0
// workers) and on two workers. The baked probes are one cell around the
// volume's box.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GI/LightProbeVolumes.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_LightProbeVolumeRefillVsLoop(benchmark::State& state)
{
    const int workers = int(state.range(0));
    InitializeJobSystem(workers);
    StartEngineClassesForTests();
    // A stack object, so it must outlive every use through SetGfxDevice; it is unset at the end,
    // after the textures are gone.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    {
        LightProbes* probes = static_cast<LightProbes*>(
            Object::Produce(TypeOf<LightProbes>(), TypeOf<LightProbes>(), 0, kMemBaseObject, kCreateObjectDefault));
        // The cell holds the points with x, y and z not negative and a sum of at most 40. A box 10
        // wide around (6, 6, 6) spans 1 to 11 per axis, so its farthest corner sums to 33 and is
        // still inside.
        const Vector3f corners[4] = {Vector3f(40, 0, 0), Vector3f(0, 40, 0), Vector3f(0, 0, 40), Vector3f(0, 0, 0)};
        dynamic_array<Vector3f> positions(kMemDefault);
        dynamic_array<LightProbeTetrahedron> cells(kMemDefault);
        dynamic_array<SphericalHarmonicsL2> coefficients(kMemDefault);
        dynamic_array<LightProbeOcclusion> occlusion(kMemDefault);
        LightProbeTetrahedron cell;
        for (int i = 0; i < 4; ++i)
        {
            positions.push_back(corners[i]);
            cell.indices[i] = i;
            // With a single cell there is nothing to walk to, so all four faces are hull faces.
            cell.neighbours[i] = -1;
            SphericalHarmonicsL2 sh;
            for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
                sh.sh[k] = float(i) + float(k) / 100.0f;
            coefficients.push_back(sh);
            LightProbeOcclusion o;
            for (int j = 0; j < 4; ++j)
            {
                o.lightIndices[j] = -1;
                o.occlusion[j] = 1.0f;
                o.channels[j] = -1;
            }
            // One of the four slots is filled, with light 0 on channel 0; its occlusion is 0,
            // 0.25, 0.5 and 0.75 over the four probes. The others keep index -1.
            o.lightIndices[0] = 0;
            o.occlusion[0] = 0.25f * float(i);
            o.channels[0] = 0;
            occlusion.push_back(o);
        }
        // The matrix has to be in the cell before push_back stores its copy.
        SetInnerCellMatrix(cell, corners);
        cells.push_back(cell);
        probes->SetProbes(positions, cells, coefficients, occlusion);
        LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(
            TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
        // InitLightProbeContext is handed no probes, so the scene's probes are set on the settings
        // object registered here before anything samples them.
        SetGameManager(kLightmapSettings, settings);
        settings->m_LightProbes = probes;

        GameObject& object = CreateGameObject("volume", "Transform", nullptr);
        Transform& transform = *object.QueryComponent<Transform>();
        transform.SetPosition(Vector3f(6, 6, 6));
        LightProbeVolume volume(&transform);
        volume.m_BoxMode = LightProbeVolume::kBoxCustom;
        volume.m_CustomSize = Vector3f(10, 10, 10);
        volume.m_ResolutionMode = 1;
        // X, Y and Z below repeat this 32 for the loop; change them together, or the two sides
        // fill different numbers of texels.
        for (uint32_t& n : volume.m_CustomResolution)
            n = 32;
        // Bounds, resolution and textures are prepared here, outside both lambdas, so that a round
        // consists of the refill itself.
        volume.UpdateBounds();
        volume.UpdateResolution();
        volume.EnsureTextures();

        const uint32_t X = 32, Y = 32, Z = 32;
        // Four texel blocks side by side in x, three for colour and one for occlusion, with four
        // floats per texel: 4 * 32 * 32 * 32 * 4 = 524,288 floats.
        std::vector<float> loopTexels(size_t(4) * X * Y * Z * 4);
        auto engine = [&] { volume.FillCoefficientTexture(); };
        auto baseline = [&] {
            LightProbeContext context;
            InitLightProbeContext(context);
            Vector3f center, extents;
            volume.GetGridBox(center, extents);
            Matrix4x4f localToWorld;
            volume.GetLocalToWorld(localToWorld);
            // No cell is known at the start of a round; after that each grid point starts its
            // search from the cell found for the point before.
            int32_t cellIndex = -1;
            for (uint32_t z = 0; z < Z; ++z)
                for (uint32_t y = 0; y < Y; ++y)
                    for (uint32_t x = 0; x < X; ++x)
                    {
                        // Samples sit at the middle of grid cells, hence the half. With an extent
                        // of 5 the spacing is 10 / 32 = 0.3125, and the first sample lies 0.15625
                        // inside the box edge. The point is placed in local space and then moved
                        // to world space, where the probes are.
                        const Vector3f position = localToWorld.MultiplyPoint3(
                            Vector3f(center.x - extents.x + (x + 0.5f) * 2 * extents.x / float(X),
                                     center.y - extents.y + (y + 0.5f) * 2 * extents.y / float(Y),
                                     center.z - extents.z + (z + 0.5f) * 2 * extents.z / float(Z)));
                        LightProbeSamplingCoordinates coordinates;
                        context.FindSamplingCoordinates(position, cellIndex, coordinates);
                        SphericalHarmonicsL2 sh;
                        context.InterpolateSH(coordinates, sh);
                        cellIndex = coordinates.cellIndex;
                        float o[4] = {1, 1, 1, 1};
                        context.InterpolateOcclusion(coordinates, o);
                        // The texel index where this row starts; a row is four blocks, 128 texels,
                        // wide. For y = 2 and z = 1 it is 128 * (2 + 32) = 4352.
                        const uint32_t row = 4 * X * (y + Y * z);
                        for (uint32_t c = 0; c < 3; ++c)
                        {
                            // Colour c is shifted by c blocks of 32 texels: c = 2 and x = 5 is
                            // column 69. The factor 4 turns a texel index into a float index.
                            float* texel = &loopTexels[size_t(row + c * X + x) * 4];
                            // Coefficients are stored colour by colour, nine to each.
                            const float* k = &sh.sh[9 * c];
                            texel[0] = k[3];
                            texel[1] = k[1];
                            texel[2] = k[2];
                            // The first three lanes hold the linear terms, reordered; the last
                            // holds the constant term less k[6]. For a single baked probe here
                            // that is -0.06 in every colour, since the probe number cancels out.
                            texel[3] = k[0] - k[6];
                        }
                        // Occlusion goes into the fourth block, columns 96 to 127 of the same row.
                        float* texel = &loopTexels[size_t(row + 3 * X + x) * 4];
                        for (int i = 0; i < 4; ++i)
                            texel[i] = o[i];
                    }
            benchmark::DoNotOptimize(loopTexels.data());
        };
        BenchmarkRatio::Run(state, int64_t(X) * Y * Z, engine, baseline);

        // The textures are separate objects that are destroyed by hand; a slot without one is
        // skipped.
        for (int slot = 0; slot < 2; ++slot)
            if (Texture3D* texture = volume.GetCoefficientTexture(slot))
                DestroySingleObject(texture);
        DestroyGameObjectHierarchy(&object);
        // The settings are unregistered before they are destroyed, so the manager slot never
        // points at a dead object, and the probes they refer to go last.
        SetGameManager(kLightmapSettings, nullptr);
        DestroySingleObject(settings);
        DestroySingleObject(probes);
    }
    // The volume and the arrays have left scope by now; the job system stops before the device is
    // unset.
    DestroyJobSystem();
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_LightProbeVolumeRefillVsLoop)->ArgNames({"workers"})->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
