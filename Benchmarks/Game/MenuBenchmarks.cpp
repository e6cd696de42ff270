// The menu screens' snap scroller beside its baseline: one scroller frame
// over 50 snap points (a slow glide outside the capture distance, so the
// frame runs its bounds, move, deceleration, settling and index steps, the
// nearest-point search included) against a flat loop finding the nearest of
// the same 50 points for the same positions.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Menus/SnapScroller.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector2_v;

void BM_SnapScrollerFrameVsFlatNearest(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int32_t kPoints = 50;
    constexpr int32_t kFrames = 1000;
    constexpr float kStep = 0.003f;
    constexpr float kStart = -2425.0f; // between two points, 25 from each
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Scroller"));
    SnapScroller_o* scroller = DorodEngine::GameObject_AddComponentOf<SnapScroller_o>(go);
    std::vector<Vector2_v> points;
    for (int32_t i = 0; i < kPoints; ++i)
    {
        points.push_back(Vector2_v{-100.0f * static_cast<float>(i), 0.0f});
        scroller->AddSnapPoint(points.back().x, points.back().y);
    }
    scroller->deceleration = 0.0f;
    scroller->captureDistance = 10.0f;
    int64_t engineSum = 0, baselineSum = 0;
    BenchmarkRatio::Run(
        state, kFrames,
        [&] {
            scroller->position = Vector2_v{kStart, 0.0f};
            scroller->set_Velocity(Vector2_v{kStep, 0.0f});
            for (int32_t f = 0; f < kFrames; ++f)
            {
                scroller->Step(0.016f);
                engineSum += scroller->get_CurrentIndex();
            }
        },
        [&] {
            Vector2_v p{kStart, 0.0f};
            for (int32_t f = 0; f < kFrames; ++f)
            {
                p.x += kStep;
                int32_t best = -1;
                float bestDistance = 0.0f;
                for (int32_t i = 0; i < kPoints; ++i)
                {
                    const float dx = points[i].x - p.x, dy = points[i].y - p.y;
                    const float d = dx * dx + dy * dy;
                    if (best < 0 || d < bestDistance)
                    {
                        best = i;
                        bestDistance = d;
                    }
                }
                baselineSum += best;
            }
            benchmark::DoNotOptimize(p);
        });
    if (engineSum != baselineSum)
        state.SkipWithError("the two sides found different points");
    DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_SnapScrollerFrameVsFlatNearest);
} // namespace

BENCHMARK_MAIN();
