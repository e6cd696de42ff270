// Vertex declaration lookups of layouts already merged into the cache's main
// table, as every draw after the first frame asks for them, on 1 and 4
// threads. The baseline is a std::unordered_map over the same 32-byte keys
// looked up under a mutex. Counters: engine_ns and baseline_ns per lookup,
// ratio = engine / baseline.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <benchmark/benchmark.h>

#include <barrier>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

class VertexDeclaration
{
public:
    VertexChannelsLayout layout;
};

namespace
{
const int kLayouts = 64;
const int kLookupsPerRound = 1000;

class BenchmarkCache : public VertexDeclarationCache
{
public:
    ~BenchmarkCache() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) override
    {
        VertexDeclaration* declaration = new VertexDeclaration;
        declaration->layout = key;
        return declaration;
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};

struct LayoutHash
{
    size_t operator()(const VertexChannelsLayout& layout) const
    {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(&layout), sizeof(VertexChannelsLayout)));
    }
};

struct LayoutEqual
{
    bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
    {
        return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) == 0;
    }
};

// Layouts of the usual kind: position, normal, colour, uv and tangent
// channels in different combinations.
std::vector<VertexChannelsLayout> MakeLayouts()
{
    std::vector<VertexChannelsLayout> layouts;
    for (int i = 0; i < kLayouts; ++i)
    {
        VertexChannelsLayout layout;
        uint8_t offset = 0;
        for (int c = 0; c < VertexChannelsLayout::kChannelCount; ++c)
        {
            if (c != 0 && ((i >> (c - 1)) & 1) == 0)
                continue;
            layout.channels[c].offset = offset;
            layout.channels[c].format = c == 2 ? 2 : 0;
            layout.channels[c].dimension = c == 2 ? 4 : 3;
            offset = static_cast<uint8_t>(offset + (c == 2 ? 4 : 12));
        }
        layouts.push_back(layout);
    }
    return layouts;
}

struct Fixture
{
    std::vector<VertexChannelsLayout> layouts = MakeLayouts();
    BenchmarkCache cache;
    std::unordered_map<VertexChannelsLayout, VertexDeclaration*, LayoutHash, LayoutEqual> map;
    std::mutex mapMutex;

    Fixture()
    {
        for (const VertexChannelsLayout& layout : layouts)
            map.emplace(layout, cache.GetVertexDeclaration(layout));
        cache.MergePending();
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

std::barrier<>& BarrierFor(int threads)
{
    static std::barrier<> one(1);
    static std::barrier<> four(4);
    return threads == 1 ? one : four;
}

void VertexDeclarationCacheHitOverLockedMap(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // Each thread starts at its own layout.
    int next = state.thread_index() * 17;
    BenchmarkRatio::RunThreaded(
        state, BarrierFor(state.threads()), kLookupsPerRound,
        [&] {
            for (int i = 0; i < kLookupsPerRound; ++i)
            {
                benchmark::DoNotOptimize(f.cache.GetVertexDeclaration(f.layouts[next]));
                next = (next + 1) % kLayouts;
            }
        },
        [&] {
            for (int i = 0; i < kLookupsPerRound; ++i)
            {
                std::lock_guard<std::mutex> lock(f.mapMutex);
                benchmark::DoNotOptimize(f.map.find(f.layouts[next])->second);
                next = (next + 1) % kLayouts;
            }
        });
}
} // namespace

BENCHMARK(VertexDeclarationCacheHitOverLockedMap)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_MAIN();
