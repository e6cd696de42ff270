// Per-camera light culling of 1,000 and 10,000 spot and point lights (the
// gathering from the scene light list, the sphere test and screen rects in
// jobs, the assembly of the culled-light records) against a flat loop over
// the same lights' spheres that tests each against the six planes and
// projects the visible volumes with the same clipped projection. Run with no
// worker thread (the main thread alone), one and two; a second argument of 0
// workers is the one-thread case.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SceneLightList.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// The baseline's view of one light: what the flat loop needs to test and
// project it.
struct FlatLight
{
    // Centred on the light's position; its radius is what the plane test compares against.
    Sphere sphere;
    int32_t type;
    float range;
    float spotCotangent;
    Matrix4x4f lightToWorld;
};

void BM_LightCullingVsFlatLoop(benchmark::State& state)
{
    const int lightCount = int(state.range(0));
    InitializeJobSystem(int32_t(state.range(1)));
    StartEngineClassesForTests();
    {
        // The inner block makes the scene, the results and the buffers go out of scope before
        // DestroyJobSystem runs.
        std::vector<GameObject*> objects;
        std::vector<FlatLight> flat;
        // The fixed seed gives one build the same scene on each run, so timings of different runs
        // compare like with like.
        std::mt19937 random(3);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < lightCount; ++i)
        {
            GameObject& go = CreateGameObject("light", "Transform", "Light", nullptr);
            objects.push_back(&go);
            Light* light = go.QueryComponent<Light>();
            // Every third light, starting with the first, is a spot: 334 of 1,000 and 3,334 of
            // 10,000.
            const bool spot = i % 3 == 0;
            light->SetType(spot ? kLightSpot : kLightPoint);
            // The draw from -1 to 1 maps to a range of 1 to 5; a draw of 0 gives 3.
            light->SetRange(1.0f + 2.0f * (unit(random) + 1.0f));
            light->SetSpotAngle(45.0f);
            Transform& transform = *go.QueryTransform();
            // Depth runs from -90 to 0, on the side a camera at the origin looking down -z faces
            // and short of its far plane at 100.
            transform.SetPosition(Vector3f(unit(random) * 60.0f, unit(random) * 40.0f, -45.0f + unit(random) * 45.0f));
            transform.SetRotation(EulerToQuaternion(Vector3f(unit(random) * 3.0f, unit(random) * 3.0f, 0)));
            // The baseline's copy is taken from the light's own data after the transform has been
            // synced, so position and matrix must be set before this call.
            light->SyncTransform();
            const SharedLightData& data = light->GetData();
            FlatLight f;
            f.type = data.m_Type;
            f.range = data.m_Range;
            f.spotCotangent = data.spotCotangent;
            f.lightToWorld = data.lightToWorld;
            // A point light's sphere has its range as radius. A spot's radius is the range scaled
            // by spotInverseCosine.
            f.sphere = Sphere(data.GetPosition(), spot ? data.m_Range * data.spotInverseCosine : data.m_Range);
            flat.push_back(f);
        }

        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
        Plane planes[6];
        // There is no view matrix: the camera sits at the world origin unrotated, so planes taken
        // from the projection alone can be tested against world positions directly.
        ExtractProjectionPlanes(projection, planes);
        CullResults results;
        SceneCullingParameters& scene = results.sceneCullingParameters;
        scene.cullingPlaneCount = 6;
        for (int p = 0; p < 6; ++p)
            scene.cullingPlanes[p] = planes[p];
        // Both masks have every bit set, so no light drops out by layer; the flat loop has no such
        // test.
        scene.cullingMask = ~0u;
        CameraCullingParameters& camera = results.cameraCullingParameters;
        camera.cullingMask = ~0u;
        camera.worldToClip = projection;
        camera.viewDirection = Vector3f(0, 0, -1);
        camera.nearClipPlane = 0.3f;
        camera.farClipPlane = 100.0f;
        camera.shadowDistance = 50.0f;

        // Sized for the whole scene up front, so the baseline allocates nothing while it runs.
        // Rects and fades are indexed by light, while the two index lists are packed and can at
        // worst hold every light.
        std::vector<Rectf> rects(flat.size());
        std::vector<float> fades(flat.size());
        std::vector<int32_t> visible(flat.size()), nearList(flat.size());
        auto engine = [&] {
            CullLights(GetSceneLightList(), results);
            // The waits belong to the round: they make it cover the work done in these two job
            // groups, and keep that work from running on into the next round, which reuses the
            // same results.
            WaitForJobGroup(results.jobs[3]);
            WaitForJobGroup(results.jobs[2]);
            benchmark::DoNotOptimize(results.visibleLights.lights.data());
        };
        auto baseline = [&] {
            size_t visibleCount = 0, nearCount = 0;
            for (size_t i = 0; i < flat.size(); ++i)
            {
                const FlatLight& light = flat[i];
                // A signed distance for the sphere's centre against the six planes, compared with
                // the radius below: less than r means visible, from r up to 2r means near, and
                // anything farther is skipped.
                const float d = CalculateSmallestPlaneViolation(light.sphere.center, planes, 6);
                const float r = light.sphere.radius;
                if (d < r)
                {
                    visible[visibleCount++] = int32_t(i);
                    // Scratch space for one light's volume as polygons, up to six of them with 24
                    // points in total; counts holds the number of points in each polygon.
                    Vector3f points[24];
                    int counts[6];
                    const int polygons = BuildLightVolumeFaces(light.type, light.sphere.center, light.range,
                                                               light.spotCotangent, light.lightToWorld, points, counts);
                    MinMaxAABB box;
                    CalculateClippedPolygonsNDCBounds(points, counts, polygons, projection, box);
                    // Clip-space bounds run from -1 to 1 and the rect from 0 to 1, so the minimum
                    // is shifted and halved while the size is only halved. A box from -0.5 to 0.5
                    // in x becomes x = 0.25 with width 0.5.
                    rects[i] = Rectf((box.m_Min.x + 1) * 0.5f, (box.m_Min.y + 1) * 0.5f,
                                     (box.m_Max.x - box.m_Min.x) * 0.5f, (box.m_Max.y - box.m_Min.y) * 0.5f);
                }
                else if (d < 2 * r)
                {
                    nearList[nearCount++] = int32_t(i);
                    // The fade falls linearly from 1 at d = r towards 0 at d = 2r. With r = 4 and
                    // d = 5 it is 1 - 1/4 = 0.75.
                    fades[i] = 1 - (d - r) / r;
                }
            }
            benchmark::DoNotOptimize(rects.data());
            benchmark::DoNotOptimize(fades.data());
            // Using the sum keeps the compiler from dropping either count as unused.
            benchmark::DoNotOptimize(visibleCount + nearCount);
        };
        BenchmarkRatio::Run(state, lightCount, engine, baseline);
        // The culled records are cleared while the lights they were built from still exist.
        results.visibleLights.Clear();
        for (GameObject* go : objects)
            DestroyGameObjectHierarchy(go);
    }
    DestroyJobSystem();
}
// The first argument of a pair is read as range(0), the light count, and the second as range(1),
// the worker count; swapping them would still compile.
BENCHMARK(BM_LightCullingVsFlatLoop)
    ->ArgNames({"lights", "workers"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 2})
    ->Args({10000, 2})
    ->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
