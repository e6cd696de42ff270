// The layout groups beside C++ doing the same work:
// - a full rebuild (the four passes) of a vertical group of 200 children,
//   each with a layout element, against a recursive walk over a struct tree
//   making the same size queries (the element of the highest priority that
//   sets a size, the preferred size at least the minimum), the same sums and
//   the same edge placements (goal: ratio at most 3);
// - the canvas update with nothing queued against the same delegate calling
//   an empty managed method (goal: within 200 ns; the difference is
//   reported as idle_overhead_ns).
// Also reported: managed bytes allocated per rebuild.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/VerticalLayoutGroup.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace layoutgroupbench
{
// Each benchmark starts the scripting runtime, sets up its engine objects outside the timing, and
// hands an engine lambda and a baseline lambda to BenchmarkRatio::Run. For the rebuild, one size
// function feeds both the managed group and a tree of plain nodes. On that tree a Calculate pass
// stores totals in the group's node and a Control pass turns them into child rects, first for the
// horizontal axis and then for the vertical. The rects of both trees are compared after the
// timing. The idle benchmark empties the canvas queue first, then sets the canvas update against a
// delegate bound to an empty method.
constexpr const char* kLayoutBenchAssembly = "LayoutGroupBenchmarks.dll";
constexpr int kLayoutBenchChildren = 200;

VO_MANAGED_CLASS(LayoutBenchIdle, vo::Object_o, kLayoutBenchAssembly, "UIBenchmarks", vo::kClassPublic,
    STATIC_METHOD(Public, void, Nothing, ()));
// The idle benchmark looks Nothing up by its name and a parameter count of 0, so a rename has to
// be made in that lookup string too.
VO_DEFINE_TYPE(layoutgroupbench::LayoutBenchIdle_o);
// Kept out of line so that the delegate always has a real function to call.
__attribute__((noinline)) void LayoutBenchIdle_o::Nothing() {}

// The baseline's tree: a node's layout element (or group) and its rect.
struct LayoutBenchNode
{
    // The element's sizes per axis (-1 unset) and priority.
    float min[2] = {-1, -1}, preferred[2] = {-1, -1}, flexible[2] = {-1, -1};
    int priority = 1;
    // A group's settings and totals.
    bool group = false;
    float spacing = 0;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    // Per axis, written by LayoutBenchCalculate. LayoutBenchSize reads them when the group is
    // itself a child, and the vertical LayoutBenchControl reads them to share out the height.
    float totalMin[2] = {}, totalPreferred[2] = {}, totalFlexible[2] = {};
    // The rect.
    float anchorMin[2] = {0.5f, 0.5f}, anchorMax[2] = {0.5f, 0.5f}, anchoredPosition[2] = {}, sizeDelta[2] = {},
          pivot[2] = {0.5f, 0.5f};
    // Plain pointers that own nothing: the nodes must outlive this one and must not move in
    // memory.
    std::vector<LayoutBenchNode*> children;
};

// LayoutUtility's rule over the node's one source.
float LayoutBenchSize(const LayoutBenchNode* node, int which, int axis)
{
    // which selects the minimum (0), the preferred (1) or the flexible size (2). A group answers
    // from its totals instead, so LayoutBenchCalculate must already have run on it for this axis.
    float value = which == 0 ? node->min[axis] : which == 1 ? node->preferred[axis] : node->flexible[axis];
    if (node->group)
        value = which == 0 ? node->totalMin[axis] : which == 1 ? node->totalPreferred[axis] : node->totalFlexible[axis];
    // An unset size (-1) counts as 0. With a minimum of 12 and no preferred size, the preferred
    // query gets 0 here and then 12 from the maximum below.
    const float result = value >= 0 ? value : 0.0f;
    if (which == 1)
        return std::max(result, LayoutBenchSize(node, 0, axis));
    return result;
}

void LayoutBenchChildSizes(const LayoutBenchNode* child, int axis, float& min, float& preferred, float& flexible)
{
    min = LayoutBenchSize(child, 0, axis);
    preferred = LayoutBenchSize(child, 1, axis);
    // Raised to at least 1, so a child whose flexible size is 0 still takes a full share of spare
    // space. The placement check passes only while the managed group does likewise.
    flexible = std::max(LayoutBenchSize(child, 2, axis), 1.0f);
}

__attribute__((noinline)) void LayoutBenchCalculate(LayoutBenchNode* node, int axis)
{
    // Children first: a nested group's totals must be ready before its parent asks for its sizes.
    for (LayoutBenchNode* child : node->children)
        LayoutBenchCalculate(child, axis);
    if (!node->group)
        return;
    const float padding = axis == 0 ? node->paddingLeft + node->paddingRight : node->paddingTop + node->paddingBottom;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    for (LayoutBenchNode* child : node->children)
    {
        float min, preferred, flexible;
        LayoutBenchChildSizes(child, axis, min, preferred, flexible);
        if (axis == 0)
        {
            // Children of a vertical group lie one above another, so across the width the widest
            // one decides. Here the largest minimum width is 32, which gives 32 + 8 = 40 with the
            // padding. Both totals start at the padding, which is therefore the size of a group
            // without children.
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + node->spacing;
            totalPreferred += preferred + node->spacing;
            totalFlexible += flexible;
        }
    }
    if (axis == 1 && !node->children.empty())
    {
        // The loop added one spacing per child, but there is one gap fewer than children: for 200
        // children at 2, 400 was added and 398 remains. An empty group added none, hence the test
        // above.
        totalMin -= node->spacing;
        totalPreferred -= node->spacing;
    }
    node->totalMin[axis] = totalMin;
    node->totalPreferred[axis] = std::max(totalMin, totalPreferred);
    node->totalFlexible[axis] = totalFlexible;
}

// Pins the child to the left or top edge at distance pos. Both anchors get the same value, so
// sizeDelta is the size itself, and anchoredPosition is where the pivot lies. Vertical positions
// count downwards as negatives: pos 6 and size 32.98 with the pivot at 0.5 give -6 - 16.49 =
// -22.49.
void LayoutBenchPlace(LayoutBenchNode* child, int whichAxis, float pos, float size)
{
    const int axis = whichAxis & 1;
    const bool top = axis == 1;
    const float anchor = top ? 1.0f : 0.0f;
    child->anchorMin[axis] = anchor;
    child->anchorMax[axis] = anchor;
    child->sizeDelta[axis] = size;
    child->anchoredPosition[axis] = top ? -pos - size * (1.0f - child->pivot[axis]) : pos + size * child->pivot[axis];
}

__attribute__((noinline)) void LayoutBenchControl(LayoutBenchNode* node, int axis)
{
    if (node->group)
    {
        // sizeDelta equals the size only while the two anchors coincide, which holds for the root
        // by its default anchors and for children through LayoutBenchPlace.
        const float size = node->sizeDelta[axis];
        const float padding =
            axis == 0 ? node->paddingLeft + node->paddingRight : node->paddingTop + node->paddingBottom;
        if (axis == 0)
        {
            for (LayoutBenchNode* child : node->children)
            {
                float min, preferred, flexible;
                LayoutBenchChildSizes(child, axis, min, preferred, flexible);
                // The flexible size comes back as at least 1, so the upper bound is the group's
                // width. At width 300 with padding 8, each child gets 292, well above the largest
                // minimum of 32.
                const float upper = flexible > 0 ? size : preferred;
                float space = size - padding;
                space = space < min ? min : (space > upper ? upper : space);
                // The factor 0 keeps the child at the left padding however much width is left
                // over.
                const float start = static_cast<float>(node->paddingLeft) + (size - (space + padding)) * 0.0f;
                LayoutBenchPlace(child, axis, start, space);
            }
        }
        else
        {
            float pos = static_cast<float>(node->paddingTop);
            const float totalMin = node->totalMin[1], totalPreferred = node->totalPreferred[1],
                        totalFlexible = node->totalFlexible[1];
            if (totalFlexible == 0 && totalPreferred < size)
                pos = static_cast<float>(node->paddingTop);
            // How far the children grow from minimum to preferred size. The test avoids a division
            // by zero when the two totals are equal. Here the totals are 3004 and 6404, so a
            // height of 8000 gives 1.47, clamped to 1.
            float t = 0;
            if (totalMin != totalPreferred)
                t = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
            // Height beyond the preferred total, per unit of flexible size: (8000 - 6404) / 200 =
            // 7.98. It stays 0 when nothing is spare or nothing can stretch.
            float multiplier = 0;
            if (size > totalPreferred && totalFlexible > 0)
                multiplier = (size - totalPreferred) / totalFlexible;
            for (LayoutBenchNode* child : node->children)
            {
                float min, preferred, flexible;
                LayoutBenchChildSizes(child, axis, min, preferred, flexible);
                // Child 0 has minimum 10 and preferred 25, so it becomes 10 + 15 * 1 + 1 * 7.98 =
                // 32.98 high, and the next child starts at 6 + 32.98 + 2 = 40.98.
                const float childSize = min + (preferred - min) * t + flexible * multiplier;
                LayoutBenchPlace(child, axis, pos, childSize);
                pos += childSize + node->spacing;
            }
        }
    }
    // Descends only after placing, since a nested group shares out the size it was just given.
    for (LayoutBenchNode* child : node->children)
        LayoutBenchControl(child, axis);
}

__attribute__((noinline)) void LayoutBenchRebuild(LayoutBenchNode* root)
{
    // Within an axis, Calculate must come before Control: the vertical Control divides the height
    // by the totals that the vertical Calculate has just stored.
    LayoutBenchCalculate(root, 0);
    LayoutBenchControl(root, 0);
    LayoutBenchCalculate(root, 1);
    LayoutBenchControl(root, 1);
}
} // namespace layoutgroupbench

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using namespace layoutgroupbench;

bool StartLayoutBenchScripting()
{
    return StartBenchmarkScripting({}, [] {
        DorodEngine::UI::RegisterUIClasses();
        vo::RegisterAssemblyClasses(kLayoutBenchAssembly);
        CanvasUpdateRegistry_o::get_instance();
    });
}

RectTransform_o* LayoutBenchRect(RectTransform_o* parent)
{
    GameObject_o* go = NewGameObject(vo::StringNew("Node"));
    // With a null parent the object stays a root, which is how the group's own rect is made.
    if (parent != nullptr)
        go->get_transform()->SetParent(parent, false);
    return GameObject_AddComponentOf<RectTransform_o>(go);
}

// Child i's sizes, the same on both sides.
void LayoutBenchChildSizes(int i, float& min, float& preferred, float& flexible)
{
    // Child 34 gets 16, 35 and 0; child 0 gets 10, 25 and 1. The preferred size exceeds the
    // minimum by at least 15, so the two totals of the group differ.
    min = 10.0f + static_cast<float>(i % 7);
    preferred = min + 15.0f + static_cast<float>(i % 5);
    flexible = (i % 3 == 0) ? 1.0f : 0.0f;
}

void BM_UIVerticalGroupRebuildOf200(benchmark::State& state)
{
    if (!StartLayoutBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // The height of 8000 is more than the preferred total of 6404, so the vertical pass has spare
    // height to share out.
    const float width = 300.0f, height = 200.0f * 40.0f;
    RectTransform_o* root = LayoutBenchRect(nullptr);
    root->set_sizeDelta(MakeVector2(width, height));
    auto* group = GameObject_AddComponentOf<VerticalLayoutGroup_o>(root->get_gameObject());
    group->set_spacing(2.0f);
    group->set_padding(vo::New<RectOffset_o>(4, 4, 6, 6));
    std::vector<RectTransform_o*> children;

    LayoutBenchNode baseRoot;
    baseRoot.group = true;
    baseRoot.spacing = 2.0f;
    baseRoot.paddingLeft = baseRoot.paddingRight = 4;
    baseRoot.paddingTop = baseRoot.paddingBottom = 6;
    baseRoot.sizeDelta[0] = width;
    baseRoot.sizeDelta[1] = height;
    // Sized once up front, because baseRoot.children points into this vector and growing it would
    // leave those pointers dangling.
    std::vector<LayoutBenchNode> baseChildren(kLayoutBenchChildren);
    for (int i = 0; i < kLayoutBenchChildren; ++i)
    {
        float min, preferred, flexible;
        LayoutBenchChildSizes(i, min, preferred, flexible);
        RectTransform_o* rect = LayoutBenchRect(root);
        auto* element = GameObject_AddComponentOf<LayoutElement_o>(rect->get_gameObject());
        // The widths are doubled here and in the node below, and the two must change together. All
        // children end up 292 wide regardless, so the placement check would not notice a
        // difference.
        element->set_minWidth(min * 2.0f);
        element->set_preferredWidth(preferred * 2.0f);
        element->set_flexibleWidth(flexible);
        element->set_minHeight(min);
        element->set_preferredHeight(preferred);
        element->set_flexibleHeight(flexible);
        children.push_back(rect);
        LayoutBenchNode& node = baseChildren[static_cast<size_t>(i)];
        node.min[0] = min * 2.0f;
        node.preferred[0] = preferred * 2.0f;
        node.flexible[0] = flexible;
        node.min[1] = min;
        node.preferred[1] = preferred;
        node.flexible[1] = flexible;
        baseRoot.children.push_back(&node);
    }
    // Runs pending canvas work and then one rebuild before the timing, so that setup costs stay
    // out of the first round.
    Canvas_o::SendWillRenderCanvases();
    LayoutRebuilder_o::ForceRebuildLayoutImmediate(root);
    uint64_t bytes = 0;
    int64_t rebuilds = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // The counters are read right around the rebuild, and the rebuilds are counted here
            // because Run decides how often this lambda is called.
            const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
            LayoutRebuilder_o::ForceRebuildLayoutImmediate(root);
            bytes += vo::GetGCAllocationCounters().bytes - before.bytes;
            ++rebuilds;
        },
        [&] { LayoutBenchRebuild(&baseRoot); });
    state.counters["managed_bytes_per_rebuild"] = rebuilds > 0 ? double(bytes) / double(rebuilds) : 0.0;
    // Both sides must have placed every child alike.
    for (int i = 0; i < kLayoutBenchChildren; ++i)
    {
        const Vector2_v position = children[static_cast<size_t>(i)]->get_anchoredPosition();
        const Vector2_v size = children[static_cast<size_t>(i)]->get_sizeDelta();
        const LayoutBenchNode& node = baseChildren[static_cast<size_t>(i)];
        // The vertical position has a looser bound because it is a running sum over up to 200
        // children: near 8000, neighbouring floats are already about 0.0005 apart.
        if (std::fabs(position.x - node.anchoredPosition[0]) > 1e-3f ||
            std::fabs(position.y - node.anchoredPosition[1]) > 1e-2f || std::fabs(size.x - node.sizeDelta[0]) > 1e-3f ||
            std::fabs(size.y - node.sizeDelta[1]) > 1e-3f)
        {
            state.SkipWithError("the two sides placed a child differently");
            break;
        }
    }
    DorodEngine::Object_o::DestroyImmediate(root->get_gameObject());
    // Runs the canvas update once more after the destruction, so that work still queued is not
    // left to a later benchmark.
    Canvas_o::SendWillRenderCanvases();
}
BENCHMARK(BM_UIVerticalGroupRebuildOf200);

void BM_UIIdleCanvasUpdate(benchmark::State& state)
{
    if (!StartLayoutBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // Passed to Run and used as the length of both loops; the three must agree for the times to be
    // comparable.
    constexpr int64_t kPasses = 1000;
    // Empties the queue, so that the timed passes find nothing to rebuild.
    Canvas_o::SendWillRenderCanvases();
    auto* nothing = static_cast<Canvas_WillRenderCanvases_o*>(
        vo::DelegateCreate(Canvas_WillRenderCanvases_o::vo_Class(), nullptr,
                           vo::ClassGetMethod(LayoutBenchIdle_o::vo_Class(), "Nothing", 0)));
    // A C++ local alone is not relied on to keep the delegate alive, so a strong handle holds it
    // through the timing.
    vo::GCHandleNew(nothing, vo::kGCHandleKindStrong);
    BenchmarkRatio::Run(
        state, kPasses,
        [&] {
            for (int64_t i = 0; i < kPasses; ++i)
                Canvas_o::SendWillRenderCanvases();
        },
        [&] {
            for (int64_t i = 0; i < kPasses; ++i)
                nothing->Invoke();
        });
    // Has to follow Run, which fills in the two counters read here.
    state.counters["idle_overhead_ns"] = state.counters["engine_ns"].value - state.counters["baseline_ns"].value;
}
BENCHMARK(BM_UIIdleCanvasUpdate);
} // namespace
BENCHMARK_MAIN();
