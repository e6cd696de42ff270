// The UI framework's utility collections beside their baselines: the indexed
// set's add, contains and swap-remove of 10,000 managed items against the
// same list-and-map algorithm over std::vector with std::unordered_map and
// with google::dense_hash_map (goal: within 2x), and a pooled list's get and
// release against making a new List and dropping it to the collector (goal:
// the pool 5x ahead).
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/Utility/IndexedSet.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <sparsehash/dense_hash_map>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int32_t kUIUtilityBenchItems = 10000;
constexpr int32_t kUIUtilityBenchLists = 1000;

VO_MANAGED_CLASS(UIUtilityBenchItem, vo::Object_o, "UIUtilityBenchmarks.dll", "Benchmarks", vo::kClassPublic,
    FIELD(Public, int32_t, m_Value));
VO_DEFINE_TYPE(UIUtilityBenchItem_o);
using BenchItem = UIUtilityBenchItem_o*;

// The runtime, the UI assembly, and the items (kept by a strong handle) in
// the shuffled order they are removed in.
struct UIUtilityBenchWorld
{
    vo::Array<BenchItem>* items = nullptr;
    std::vector<BenchItem> removalOrder;
};
UIUtilityBenchWorld& StartUIUtilityBench()
{
    static UIUtilityBenchWorld s_World = [] {
        vo::Initialize();
        DorodEngine::RegisterCoreModuleClasses();
        DorodEngine::UI::RegisterUIClasses();
        UIUtilityBenchWorld world;
        world.items = vo::Array<BenchItem>::New(kUIUtilityBenchItems);
        vo::GCHandleNew(world.items, vo::kGCHandleKindStrong);
        for (int32_t i = 0; i < kUIUtilityBenchItems; ++i)
        {
            world.items->Data()[i] = static_cast<BenchItem>(vo::ObjectNewChecked(UIUtilityBenchItem_o::vo_Class()));
            world.items->Data()[i]->m_Value = i;
        }
        world.removalOrder.assign(world.items->Data(), world.items->Data() + kUIUtilityBenchItems);
        std::mt19937 random(106);
        std::shuffle(world.removalOrder.begin(), world.removalOrder.end(), random);
        return world;
    }();
    return s_World;
}

// The set's algorithm over std containers: items in a vector, each one's
// index in Map; removal moves the last item into the hole.
template <class Map> struct StdIndexedSet
{
    std::vector<BenchItem> list;
    Map map;

    void Add(BenchItem item)
    {
        map.insert({item, static_cast<int32_t>(list.size())});
        list.push_back(item);
    }
    bool Contains(BenchItem item) const { return map.find(item) != map.end(); }
    bool Remove(BenchItem item)
    {
        auto it = map.find(item);
        if (it == map.end())
            return false;
        const int32_t index = it->second;
        map.erase(it);
        const int32_t last = static_cast<int32_t>(list.size()) - 1;
        if (index != last)
        {
            list[static_cast<size_t>(index)] = list.back();
            map[list[static_cast<size_t>(index)]] = index;
        }
        list.pop_back();
        return true;
    }
};

using DenseMap = google::dense_hash_map<BenchItem, int32_t>;
DenseMap MakeDenseMap()
{
    DenseMap map;
    // dense_hash_map reserves two keys no item can be.
    map.set_empty_key(nullptr);
    map.set_deleted_key(reinterpret_cast<BenchItem>(uintptr_t{8}));
    return map;
}

// One round: every item added, every item looked up, every item removed in
// the shuffled order; 3 x 10,000 operations.
template <class Set> void IndexedSetRound(Set& set, const UIUtilityBenchWorld& world)
{
    for (int32_t i = 0; i < kUIUtilityBenchItems; ++i)
        set.Add(world.items->Data()[i]);
    int32_t found = 0;
    for (int32_t i = 0; i < kUIUtilityBenchItems; ++i)
        found += set.Contains(world.removalOrder[static_cast<size_t>(i)]) ? 1 : 0;
    benchmark::DoNotOptimize(found);
    for (BenchItem item : world.removalOrder)
        benchmark::DoNotOptimize(set.Remove(item));
}

void BM_IndexedSetVsUnorderedMap(benchmark::State& state)
{
    UIUtilityBenchWorld& world = StartUIUtilityBench();
    auto* set = DorodEngine::UI::IndexedSet<BenchItem>::New();
    uint32_t handle = vo::GCHandleNew(set, vo::kGCHandleKindStrong);
    StdIndexedSet<std::unordered_map<BenchItem, int32_t>> baseline;
    BenchmarkRatio::Run(
        state, 3 * kUIUtilityBenchItems, [&] { IndexedSetRound(*set, world); },
        [&] { IndexedSetRound(baseline, world); });
    vo::GCHandleFree(handle);
}
BENCHMARK(BM_IndexedSetVsUnorderedMap)->Unit(benchmark::kMicrosecond);

void BM_IndexedSetVsDenseHashMap(benchmark::State& state)
{
    UIUtilityBenchWorld& world = StartUIUtilityBench();
    auto* set = DorodEngine::UI::IndexedSet<BenchItem>::New();
    uint32_t handle = vo::GCHandleNew(set, vo::kGCHandleKindStrong);
    StdIndexedSet<DenseMap> baseline{{}, MakeDenseMap()};
    BenchmarkRatio::Run(
        state, 3 * kUIUtilityBenchItems, [&] { IndexedSetRound(*set, world); },
        [&] { IndexedSetRound(baseline, world); });
    vo::GCHandleFree(handle);
}
BENCHMARK(BM_IndexedSetVsDenseHashMap)->Unit(benchmark::kMicrosecond);

// A scratch list borrowed, filled with range(0) items and given back,
// against a new List filled the same way and dropped.
void BM_ListPoolVsNewList(benchmark::State& state)
{
    UIUtilityBenchWorld& world = StartUIUtilityBench();
    const int32_t fill = static_cast<int32_t>(state.range(0));
    using Pool = DorodEngine::UI::ListPool<BenchItem>;
    Pool::Release(Pool::Get());
    // new List<T>() as compiled code does it: the class resolved once, the
    // object made and its (empty) constructor run.
    vo::ClassInfo* listClass = vo::ListClassGet(UIUtilityBenchItem_o::vo_Class());
    BenchmarkRatio::Run(
        state, kUIUtilityBenchLists,
        [&] {
            for (int32_t n = 0; n < kUIUtilityBenchLists; ++n)
            {
                vo::List<BenchItem>* list = Pool::Get();
                for (int32_t i = 0; i < fill; ++i)
                    list->Add(world.items->Data()[i]);
                benchmark::DoNotOptimize(list);
                Pool::Release(list);
            }
        },
        [&] {
            for (int32_t n = 0; n < kUIUtilityBenchLists; ++n)
            {
                auto* list = static_cast<vo::List<BenchItem>*>(vo::ObjectNewChecked(listClass));
                for (int32_t i = 0; i < fill; ++i)
                    list->Add(world.items->Data()[i]);
                benchmark::DoNotOptimize(list);
            }
        });
}
BENCHMARK(BM_ListPoolVsNewList)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
