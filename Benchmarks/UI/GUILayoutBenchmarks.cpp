// Automatic layout: measuring and placing a tree of 500 entries in 50
// horizontal groups under one vertical group (margins, stretch weights and
// half-to-even rounding as the layout groups do them) against the same
// rectangles computed by plain loops over arrays.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/UI/GUIBenchmarkScripting.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kLayoutBenchGroups = 50;
constexpr int kLayoutBenchEntriesPerGroup = 10;
constexpr float kLayoutBenchWidth = 900.0f;

void StartLayoutBenchScripting()
{
    StartGUIBenchmarkScripting();
}

// One entry of the plain tree: bounds, stretch, margins, and the placed x,
// width, y and height.
struct LayoutBenchItem
{
    float minW, maxW, minH, maxH;
    int stretch;
    int left, right, top, bottom;
    float x, w, y, h;
};

// The plain computation of the same tree: each row sums its entries with the
// larger neighbouring margin between them and shares the room beyond by
// weight; the column stacks the rows.
struct LayoutBenchPlain
{
    std::vector<LayoutBenchItem> items;
    std::vector<float> rowMin, rowMax, rowY, rowH;
    std::vector<int> rowStretch, rowLeft, rowRight;

    void Run(float width)
    {
        const int rows = kLayoutBenchGroups;
        const int n = kLayoutBenchEntriesPerGroup;
        float columnMin = 0, columnMax = 0;
        int columnLeft = 0, columnRight = 0;
        for (int r = 0; r < rows; ++r)
        {
            LayoutBenchItem* row = &items[size_t(r * n)];
            float lo = 0, hi = 0;
            int stretch = 0, lastRight = 0;
            for (int i = 0; i < n; ++i)
            {
                const float gap = i == 0 ? 0.0f : float(std::max(lastRight, row[i].left));
                lo += row[i].minW + gap;
                hi += row[i].maxW + gap;
                lastRight = row[i].right;
                stretch += row[i].stretch;
            }
            rowMin[size_t(r)] = lo;
            rowMax[size_t(r)] = hi;
            rowStretch[size_t(r)] = stretch;
            rowLeft[size_t(r)] = row[0].left;
            rowRight[size_t(r)] = lastRight;
            columnLeft = r == 0 ? row[0].left : std::min(columnLeft, row[0].left);
            columnRight = r == 0 ? lastRight : std::min(columnRight, lastRight);
            columnMin = std::max(columnMin, lo + float(row[0].left + lastRight));
            columnMax = std::max(columnMax, hi + float(row[0].left + lastRight));
        }
        columnMax -= float(columnLeft + columnRight);
        const float placed = std::min(width, std::max(columnMax, columnMin - float(columnLeft + columnRight)));
        float y = 0;
        for (int r = 0; r < rows; ++r)
        {
            LayoutBenchItem* row = &items[size_t(r * n)];
            const float rowX = float(rowLeft[size_t(r)] - columnLeft);
            const float available =
                placed + float(columnLeft + columnRight) - float(rowLeft[size_t(r)] + rowRight[size_t(r)]);
            const float lo = rowMin[size_t(r)], hi = rowMax[size_t(r)];
            const float t = lo == hi ? 0.0f : std::clamp((available - lo) / (hi - lo), 0.0f, 1.0f);
            const float extra = available > hi && rowStretch[size_t(r)] > 0
                                    ? (available - hi) / float(rowStretch[size_t(r)])
                                    : 0.0f;
            float x = rowX;
            int lastRight = 0;
            float height = 0;
            for (int i = 0; i < n; ++i)
            {
                const float w = row[i].minW + (row[i].maxW - row[i].minW) * t + extra * float(row[i].stretch);
                x += float(std::max(lastRight, i == 0 ? 0 : row[i].left));
                lastRight = row[i].right;
                row[i].x = std::nearbyint(x);
                row[i].w = std::nearbyint(w);
                x += w;
                height = std::max(height, row[i].maxH);
            }
            rowY[size_t(r)] = y;
            rowH[size_t(r)] = height;
            for (int i = 0; i < n; ++i)
            {
                row[i].y = y;
                row[i].h = row[i].maxH;
            }
            y += height;
        }
    }
};

void BM_GUILayoutTreeMeasureAndPlace(benchmark::State& state)
{
    using namespace DorodEngine;
    StartLayoutBenchScripting();
    std::srand(7);
    GUILayoutGroup_o* column = NewGUILayoutGroup();
    std::vector<GUILayoutGroup_o*> rows;
    LayoutBenchPlain plain;
    std::vector<GUIStyle_o*> styles;
    for (int s = 0; s < 4; ++s)
    {
        GUIStyle_o* style = NewGUIStyle();
        style->set_stretchWidth(s % 2 == 0);
        style->get_margin()->set_left(2 + s);
        style->get_margin()->set_right(4 - s);
        styles.push_back(style);
    }
    const uint32_t keep = vo::GCHandleNew(column, vo::kGCHandleKindStrong);
    for (int r = 0; r < kLayoutBenchGroups; ++r)
    {
        GUILayoutGroup_o* row = NewGUILayoutGroup();
        row->isVertical = false;
        column->Add(row);
        rows.push_back(row);
        for (int i = 0; i < kLayoutBenchEntriesPerGroup; ++i)
        {
            const int s = std::rand() % 4;
            const float minW = float(10 + std::rand() % 30);
            const float maxW = minW + float(std::rand() % 20);
            const float h = float(12 + std::rand() % 8);
            row->Add(NewGUILayoutEntry(minW, maxW, h, h, styles[size_t(s)], nullptr));
            plain.items.push_back({minW, maxW, h, h, s % 2 == 0 ? 1 : 0, 2 + s, 4 - s, 0, 0, 0, 0, 0, 0});
        }
    }
    plain.rowMin.resize(kLayoutBenchGroups);
    plain.rowMax.resize(kLayoutBenchGroups);
    plain.rowY.resize(kLayoutBenchGroups);
    plain.rowH.resize(kLayoutBenchGroups);
    plain.rowStretch.resize(kLayoutBenchGroups);
    plain.rowLeft.resize(kLayoutBenchGroups);
    plain.rowRight.resize(kLayoutBenchGroups);

    auto engine = [&] {
        // A layout event builds its groups afresh; these start again from
        // a new group's bounds and weights.
        auto fresh = [](GUILayoutGroup_o* group) {
            group->minWidth = group->maxWidth = group->minHeight = group->maxHeight = 0;
            group->stretchWidth = 1;
            group->stretchHeight = 0;
        };
        fresh(column);
        for (GUILayoutGroup_o* row : rows)
            fresh(row);
        GUILayoutEntryCalcWidth(column);
        GUILayoutEntrySetHorizontal(column, 0, std::min(kLayoutBenchWidth, column->maxWidth));
        GUILayoutEntryCalcHeight(column);
        GUILayoutEntrySetVertical(column, 0, column->maxHeight);
        benchmark::DoNotOptimize(column->rect);
    };
    auto baseline = [&] {
        plain.Run(kLayoutBenchWidth);
        benchmark::DoNotOptimize(plain.items.data());
    };
    engine();
    baseline();
    // The two computations agree entry for entry in x and width.
    for (int r = 0; r < kLayoutBenchGroups; ++r)
        for (int i = 0; i < kLayoutBenchEntriesPerGroup; ++i)
        {
            const GUILayoutEntry_o* e = rows[size_t(r)]->entries->At(i);
            const LayoutBenchItem& p = plain.items[size_t(r * kLayoutBenchEntriesPerGroup + i)];
            if (e->rect.m_XMin != p.x || e->rect.m_Width != p.w)
            {
                state.SkipWithError("the plain computation disagrees with the layout groups");
                vo::GCHandleFree(keep);
                return;
            }
        }
    BenchmarkRatio::Run(state, 1, engine, baseline);
    vo::GCHandleFree(keep);
}
BENCHMARK(BM_GUILayoutTreeMeasureAndPlace)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
