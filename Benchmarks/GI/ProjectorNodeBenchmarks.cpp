// A projector's node appended over a queue of 10,000 visible nodes, all
// inside its frustum (the planes taken, each node's bounds tested, the index
// list and payload written, the material's reference taken and dropped),
// against a flat loop testing the same nodes' bounds against the six planes
// of the same culling matrix.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GI/ProjectorNodes.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kProjectorBenchNodes = 10000;

void BM_ProjectorNodeAgainstPlaneLoop(benchmark::State& state)
{
    StartEngineClassesForTests();
    GameObject& object = CreateGameObject("projector", "Transform", nullptr);
    Material* material = Material::CreateEmpty(0, kMemMaterial);
    Projector projector;
    projector.gameObject = &object;
    projector.orthographic = true;
    projector.orthographicSize = 60.0f;
    projector.nearClipPlane = 0.1f;
    projector.farClipPlane = 100.0f;
    projector.material = material;

    RenderNodeQueue queue(kMemTempAlloc);
    for (int i = 0; i < kProjectorBenchNodes; ++i)
    {
        RenderNode node;
        // A grid of 100 by 100 boxes with x and y from -50 to 49 and z from 10 to 16, which fits
        // within the orthographic size of 60 and the clip planes at 0.1 and 100.
        const Vector3f centre(float(i % 100) - 50.0f, float(i / 100) - 50.0f, 10.0f + float(i % 7));
        node.worldBounds = AABB(centre, Vector3f(0.4f, 0.4f, 0.4f));
        queue.GetNodes().push_back(node);
    }
    queue.nodeCount = kProjectorBenchNodes;
    // Adds one slot behind the counted nodes for the node that the append writes. It holds no
    // valid node until then, so it must not be cleaned up before an append has succeeded.
    queue.GetNodes().resize_uninitialized(size_t(kProjectorBenchNodes) + 1);
    std::unique_ptr<RenderNodePageBuffer> pages = std::make_unique<RenderNodePageBuffer>(kMemTempAlloc);

    ProjectorMatrices matrices;
    // Computed once, ahead of the timing. The baseline still extracts its planes from the culling
    // matrix in each turn.
    CalculateProjectorMatrices(projector, object.QueryComponent<Transform>()->GetWorldToLocalMatrixNoScale(), matrices);
    std::vector<int32_t> visible(kProjectorBenchNodes);
    int32_t appended = 0;
    // Undoes the last append so that each turn starts from the same queue. The check on appended
    // keeps cleanup off the unwritten slot, and cleanup comes before Clear so that it finds the
    // pages as the append left them.
    auto beforeTurn = [&] {
        if (appended != 0)
            queue[size_t(kProjectorBenchNodes)].cleanup(queue, kProjectorBenchNodes);
        appended = 0;
        pages->Clear();
    };
    auto engine = [&] {
        appended = AppendProjectorNodeFor(projector, 1, ~0u, false, kProjectorBenchNodes, queue, *pages);
        benchmark::DoNotOptimize(appended);
    };
    auto baseline = [&] {
        Plane planes[6];
        ExtractProjectionPlanes(matrices.culling, planes);
        int32_t count = 0;
        for (int i = 0; i < kProjectorBenchNodes; ++i)
        {
            const AABB& box = queue[size_t(i)].worldBounds;
            bool inside = true;
            for (const Plane& p : planes)
            {
                // How far the box extends along the plane's normal. The box is outside when even
                // its farthest corner on the inner side lies behind the plane: with a reach of
                // 0.4, a centre at -0.3 passes and one at -0.5 fails.
                const float reach = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y +
                                    std::fabs(p.normal.z) * box.m_Extent.z;
                const float distance = p.normal.x * box.m_Center.x + p.normal.y * box.m_Center.y +
                                       p.normal.z * box.m_Center.z + p.distance;
                if (distance + reach < 0.0f)
                {
                    inside = false;
                    break;
                }
            }
            // visible has room for every node, so count cannot run past its end.
            if (inside)
                visible[size_t(count++)] = i;
        }
        benchmark::DoNotOptimize(visible.data());
        benchmark::DoNotOptimize(count);
    };
    BenchmarkRatio::Internal::Alternate(state, kProjectorBenchNodes, benchmark::Counter::kDefaults, beforeTurn, engine,
                                        baseline);
    // The timed turns may leave a node behind. It is cleared, and one untimed append follows so
    // that the check reads a fresh result.
    beforeTurn();
    // Every node lies inside the frustum.
    engine();
    const ProjectorDrawData* data = static_cast<const ProjectorDrawData*>(queue[size_t(kProjectorBenchNodes)].rendererData);
    if (appended != 1 || data == nullptr || data->coveredCount != kProjectorBenchNodes)
        state.SkipWithError("the projector does not cover every node");
    // The node goes first, while the queue's extra slot, the pages and the material it refers to
    // still exist. Shrinking the queue or destroying the material earlier would leave cleanup
    // working on things already gone.
    beforeTurn();
    queue.GetNodes().resize_uninitialized(size_t(kProjectorBenchNodes));
    pages.reset();
    DestroyObjectHighLevel(material, true);
    DestroyGameObjectHierarchy(&object);
}
BENCHMARK(BM_ProjectorNodeAgainstPlaneLoop)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
