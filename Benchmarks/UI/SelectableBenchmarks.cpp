// The selectable's neighbour search beside a flat C++ loop: FindSelectable
// to the right from the middle of a grid of 200 enabled selectables, against
// a loop over float arrays of the same candidates' centres (in world space)
// computing the same scores (dot over squared distance, strictly greater
// wins) from the same edge point. Both sides visit all 200 candidates and
// must pick the same one.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/UIModule.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr int kSelectableColumns = 20;
constexpr int kSelectableRows = 10;

bool StartSelectableBenchScripting()
{
    return StartBenchmarkScripting({}, [] { DorodEngine::UI::RegisterUIClasses(); });
}

// The baseline's candidates: world centres, and whether each may be chosen.
struct SelectableBenchCandidates
{
    std::vector<float> x, y, z;
    std::vector<uint8_t> usable;
};

__attribute__((noinline)) int SelectableBenchBaseline(const SelectableBenchCandidates& c, int self, float px,
                                                      float py, float pz, float dx, float dy, float dz)
{
    float best = -std::numeric_limits<float>::infinity();
    int bestIndex = -1;
    const int count = static_cast<int>(c.x.size());
    for (int i = 0; i < count; ++i)
    {
        if (i == self || c.usable[i] == 0)
            continue;
        const float vx = c.x[i] - px;
        const float vy = c.y[i] - py;
        const float vz = c.z[i] - pz;
        const float dot = dx * vx + dy * vy + dz * vz;
        if (dot <= 0.0f)
            continue;
        const float score = dot / (vx * vx + vy * vy + vz * vz);
        if (score > best)
        {
            best = score;
            bestIndex = i;
        }
    }
    return bestIndex;
}

void BM_FindSelectableAmong200(benchmark::State& state)
{
    if (!StartSelectableBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int64_t kQueries = 100;
    GameObject_o* root = NewGameObject(vo::StringNew("Grid"));
    GameObject_AddComponentOf<RectTransform_o>(root);
    std::vector<Selectable_o*> selectables;
    SelectableBenchCandidates candidates;
    for (int row = 0; row < kSelectableRows; ++row)
        for (int column = 0; column < kSelectableColumns; ++column)
        {
            GameObject_o* go = NewGameObject(vo::StringNew("Cell"));
            go->get_transform()->SetParent(root->get_transform(), false);
            auto* rect = GameObject_AddComponentOf<RectTransform_o>(go);
            rect->set_sizeDelta(Vector2_v{30.0f, 20.0f});
            // A slight stagger, so that the scores differ.
            rect->set_anchoredPosition(Vector2_v{40.0f * column + 3.0f * row, 30.0f * row + 0.5f * column});
            Selectable_o* s = GameObject_AddComponentOf<Selectable_o>(go);
            selectables.push_back(s);
            Rect_v r = rect->get_rect();
            const Vector2_v c = r.get_center();
            const Vector3_v world = go->get_transform()->TransformPoint(Vector3_v{c.x, c.y, 0.0f});
            candidates.x.push_back(world.x);
            candidates.y.push_back(world.y);
            candidates.z.push_back(world.z);
            candidates.usable.push_back(1);
        }
    const int self = kSelectableRows / 2 * kSelectableColumns + kSelectableColumns / 2;
    Selectable_o* source = selectables[self];
    // The source's right edge point, as the engine finds it.
    auto* sourceRect = vo::As<RectTransform_o>(source->get_transform());
    Rect_v sr = sourceRect->get_rect();
    const Vector3_v edge = source->get_transform()->TransformPoint(
        Vector3_v{sr.get_center().x + sr.get_size().x * 0.5f, sr.get_center().y, 0.0f});
    Selectable_o* enginePick = source->FindSelectableOnRight();
    const int baselinePick = SelectableBenchBaseline(candidates, self, edge.x, edge.y, edge.z, 1.0f, 0.0f, 0.0f);
    if (enginePick == nullptr || baselinePick < 0 || selectables[baselinePick] != enginePick)
    {
        state.SkipWithError("the two sides picked different selectables");
        DorodEngine::Object_o::DestroyImmediate(root);
        return;
    }
    BenchmarkRatio::Run(
        state, kQueries,
        [&] {
            for (int64_t i = 0; i < kQueries; ++i)
                benchmark::DoNotOptimize(source->FindSelectableOnRight());
        },
        [&] {
            for (int64_t i = 0; i < kQueries; ++i)
                benchmark::DoNotOptimize(
                    SelectableBenchBaseline(candidates, self, edge.x, edge.y, edge.z, 1.0f, 0.0f, 0.0f));
        });
    state.counters["candidates"] = static_cast<double>(selectables.size());
    DorodEngine::Object_o::DestroyImmediate(root);
}
BENCHMARK(BM_FindSelectableAmong200);
} // namespace
BENCHMARK_MAIN();
