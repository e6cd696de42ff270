// The object registry (lookups that hit and miss, registration churn) at
// 100,000 objects, side by side with std::unordered_map on the same keys in
// the same order. The goal is lookups at least as fast as the baseline.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Threads/Thread.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
// Every benchmark here works on one shared Population, whose objects are both registered with the
// engine and entered in a std::unordered_map under the same IDs. The lookup benchmarks walk its
// shuffled key lists in a circle, once through the registry and once through the map. The churn
// benchmarks add one object and remove it again in each iteration, so both containers return to
// their starting size and the order in which benchmarks run does not change the population.
const int kObjectCount = 100000;

struct Population
{
    std::vector<Object*> objects;
    std::vector<InstanceID> hits;
    std::vector<InstanceID> misses;
    std::unordered_map<InstanceID, Object*> baseline;

    Population()
    {
        objects.reserve(kObjectCount);
        for (int i = 0; i < kObjectCount; ++i)
        {
            Object* object = ObjectFactoryHelper<Object>::Create(kMemTest, kCreateObjectDefault);
            Object::AllocateInstanceIDAndRegister(object);
            objects.push_back(object);
            hits.push_back(object->GetInstanceID());
            baseline.emplace(object->GetInstanceID(), object);
            // Odd negative IDs are never handed out.
            misses.push_back(object->GetInstanceID() - 1);
        }
        // The fixed seed repeats the same order on each run of the program. Shuffling keeps the
        // lookups from following creation order, which would favour memory laid out in that order.
        std::mt19937 random(12345);
        std::shuffle(hits.begin(), hits.end(), random);
        std::shuffle(misses.begin(), misses.end(), random);
    }
};

Population& GetPopulation()
{
    // Created by the first benchmark that needs it, outside its timed loop, and never deleted, so
    // the objects stay registered for all later benchmarks.
    static Population* population = new Population;
    return *population;
}

void BM_Registry_ResolveHit(benchmark::State& state)
{
    Population& population = GetPopulation();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ResolveInstanceID(population.hits[i]));
        // Wraps with a compare, which costs less in the timed loop than a modulo would.
        if (++i == population.hits.size())
            i = 0;
    }
}
BENCHMARK(BM_Registry_ResolveHit);

void BM_UnorderedMap_FindHit(benchmark::State& state)
{
    Population& population = GetPopulation();
    size_t i = 0;
    for (auto _ : state)
    {
        auto it = population.baseline.find(population.hits[i]);
        // Reads the mapped pointer on a hit, so the map also pays for loading its value; the end
        // iterator must not be dereferenced.
        benchmark::DoNotOptimize(it != population.baseline.end() ? it->second : nullptr);
        if (++i == population.hits.size())
            i = 0;
    }
}
BENCHMARK(BM_UnorderedMap_FindHit);

void BM_Registry_LookupMiss(benchmark::State& state)
{
    Population& population = GetPopulation();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindObjectInRegistry(population.misses[i]));
        if (++i == population.misses.size())
            i = 0;
    }
}
BENCHMARK(BM_Registry_LookupMiss);

void BM_Registry_ResolveMiss(benchmark::State& state)
{
    Population& population = GetPopulation();
    size_t i = 0;
    for (auto _ : state)
    {
        // Uses the same keys as BM_Registry_LookupMiss, so the gap between the two shows what
        // ResolveInstanceID costs beyond FindObjectInRegistry when nothing is found.
        benchmark::DoNotOptimize(ResolveInstanceID(population.misses[i]));
        if (++i == population.misses.size())
            i = 0;
    }
}
BENCHMARK(BM_Registry_ResolveMiss);

void BM_UnorderedMap_FindMiss(benchmark::State& state)
{
    Population& population = GetPopulation();
    size_t i = 0;
    for (auto _ : state)
    {
        auto it = population.baseline.find(population.misses[i]);
        benchmark::DoNotOptimize(it != population.baseline.end() ? it->second : nullptr);
        if (++i == population.misses.size())
            i = 0;
    }
}
BENCHMARK(BM_UnorderedMap_FindMiss);

// The registry and the baseline map side by side over the same keys; the
// ratio counter is registry / unordered_map.
void ResolveOverUnorderedMap(benchmark::State& state, bool hits)
{
    Population& population = GetPopulation();
    const std::vector<InstanceID>& keys = hits ? population.hits : population.misses;
    const size_t kRound = 4096;
    // Each side has its own cursor, kept between rounds, so the nth round of either covers the
    // same keys. With 100,000 keys, 24 rounds use 98,304; the 25th takes the last 1,696 and goes
    // on with 2,400 from the start.
    size_t engineAt = 0;
    size_t baselineAt = 0;
    BenchmarkRatio::Run(
        state, kRound,
        [&] {
            for (size_t i = 0; i < kRound; ++i)
            {
                benchmark::DoNotOptimize(ResolveInstanceID(keys[engineAt]));
                if (++engineAt == keys.size())
                    engineAt = 0;
            }
        },
        [&] {
            for (size_t i = 0; i < kRound; ++i)
            {
                auto it = population.baseline.find(keys[baselineAt]);
                benchmark::DoNotOptimize(it != population.baseline.end() ? it->second : nullptr);
                if (++baselineAt == keys.size())
                    baselineAt = 0;
            }
        });
}
BENCHMARK_CAPTURE(ResolveOverUnorderedMap, Hit, true);
BENCHMARK_CAPTURE(ResolveOverUnorderedMap, Miss, false);

// Create, register, destroy: one object in, one out, on top of the 100,000.
void BM_Registry_Churn(benchmark::State& state)
{
    // Called only for its effect: the registry must already hold the 100,000 objects when the
    // timing starts.
    GetPopulation();
    for (auto _ : state)
    {
        Object* object = ObjectFactoryHelper<Object>::Create(kMemTest, kCreateObjectDefault);
        Object::AllocateInstanceIDAndRegister(object);
        DestroySingleObject(object);
    }
}
BENCHMARK(BM_Registry_Churn);

// The same allocation and ID work with the baseline map doing the bookkeeping.
void BM_UnorderedMap_Churn(benchmark::State& state)
{
    Population& population = GetPopulation();
    for (auto _ : state)
    {
        Object* object = ObjectFactoryHelper<Object>::Create(kMemTest, kCreateObjectDefault);
        // Takes the ID and sets it by hand in place of AllocateInstanceIDAndRegister, leaving the
        // map to do the bookkeeping.
        InstanceID id = Object::AllocateNextInstanceID();
        object->SetInstanceID(id);
        population.baseline.emplace(id, object);
        population.baseline.erase(id);
        // Pairs with the manual ID above: the object skipped the registering call, so its memory
        // is released directly and not through DestroySingleObject.
        DeleteObjectMemory(object);
    }
}
BENCHMARK(BM_UnorderedMap_Churn);
}

DOROD_ENGINE_BENCHMARK_MAIN()
