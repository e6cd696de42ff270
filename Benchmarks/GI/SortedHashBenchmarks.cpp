// The GI glue's key containers: two arrays of 100,000 random keys (half of
// them shared) assigned, sorted, hashed and compared by SortedHashDiff,
// against copies sorted with std::sort, deduplicated with std::unique and
// compared with std::set_difference both ways; and SpookyHash 128 over
// 100,000 16-byte keys (chained, as the content hash feeds them) against
// XXH3_128bits over the same keys.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GI/Enlighten/SortedHashArray.h"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace
{
constexpr size_t kSortedHashBenchKeys = 100000;

// Makes a full set of keys whose first part, shared keys long, is copied from another set; the
// rest is random. If from is given, it must hold at least shared keys.
std::vector<Hash128> SortedHashBenchKeys(uint64_t seed, size_t shared, const std::vector<Hash128>* from)
{
    std::mt19937_64 random(seed);
    std::vector<Hash128> keys(kSortedHashBenchKeys);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        if (from != nullptr && i < shared)
            keys[i] = (*from)[i];
        else
        {
            // With 128 random bits a chance duplicate is practically ruled out, and the expected
            // count checked below depends on that.
            keys[i].hashData.u64[0] = random();
            keys[i].hashData.u64[1] = random();
        }
    }
    // Mixes the shared keys among the new ones, so they do not sit together at the front of both
    // arrays.
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

void BM_SortedHashDiffAgainstStdAlgorithms(benchmark::State& state)
{
    const std::vector<Hash128> first = SortedHashBenchKeys(1, 0, nullptr);
    const std::vector<Hash128> second = SortedHashBenchKeys(2, kSortedHashBenchKeys / 2, &first);
    size_t engineWritten = 0, baselineWritten = 0;
    auto engine = [&] {
        // Built anew from the unsorted keys in each round; arrays kept from the last round would
        // already be sorted.
        SortedHashKeyArray a, b;
        a.Assign(first.data(), first.size());
        b.Assign(second.data(), second.size());
        SortedHashDiffResult result;
        engineWritten = SortedHashDiff(a, b, result);
        benchmark::DoNotOptimize(result.added.data());
    };
    auto baseline = [&] {
        std::vector<Hash128> a(first), b(second);
        const Hash128Less less;
        auto equal = [](const Hash128& x, const Hash128& y) { return x == y; };
        std::sort(a.begin(), a.end(), less);
        // std::unique drops only equal neighbours, so it has to follow the sort.
        a.erase(std::unique(a.begin(), a.end(), equal), a.end());
        std::sort(b.begin(), b.end(), less);
        b.erase(std::unique(b.begin(), b.end(), equal), b.end());
        std::vector<Hash128> added, removed;
        // Both ranges must be sorted by the same order that is passed here. The first call finds
        // the keys only in b, the second those only in a.
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added), less);
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(removed), less);
        baselineWritten = added.size() + removed.size();
        benchmark::DoNotOptimize(added.data());
    };
    BenchmarkRatio::Run(state, int64_t(kSortedHashBenchKeys), engine, baseline);
    // Half of the 100,000 keys are shared, so 50,000 are added and 50,000 removed, which together
    // equal the key count again.
    if (engineWritten != baselineWritten || engineWritten != kSortedHashBenchKeys)
        state.SkipWithError("the differences disagree");
}
BENCHMARK(BM_SortedHashDiffAgainstStdAlgorithms)->Unit(benchmark::kMillisecond);

void BM_SpookyHash128AgainstXXH3(benchmark::State& state)
{
    const std::vector<Hash128> keys = SortedHashBenchKeys(3, 0, nullptr);
    auto engine = [&] {
        uint64_t s1 = 0, s2 = 0;
        // The two values go in as seeds and come out as the hash, so each key waits for the one
        // before it.
        for (const Hash128& key : keys)
            SpookyHash::Hash128(&key, sizeof(key), &s1, &s2);
        benchmark::DoNotOptimize(s1);
        benchmark::DoNotOptimize(s2);
    };
    auto baseline = [&] {
        XXH128_hash_t h = {0, 0};
        for (const Hash128& key : keys)
        {
            // XXH3 takes a single 64-bit seed, so the two halves of the last hash are folded into
            // one. This keeps the same chain from key to key.
            const XXH128_hash_t next = XXH3_128bits_withSeed(&key, sizeof(key), h.low64 ^ h.high64);
            h = next;
        }
        benchmark::DoNotOptimize(h);
    };
    BenchmarkRatio::Run(state, int64_t(kSortedHashBenchKeys), engine, baseline);
}
BENCHMARK(BM_SpookyHash128AgainstXXH3)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
