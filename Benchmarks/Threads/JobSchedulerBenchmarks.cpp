// The job scheduler against a plain pool (one mutex, one condition variable,
// a deque of tasks) and a serial loop, on the same work:
// - empty jobs: the cost of scheduling, running and waiting for a job that
//   does nothing, as single-job groups and as the indices of one parallel
//   group (goal: under 1 us a job, and not slower than the plain pool);
// - dependencies: a chain of single-job groups, each after the one before;
// - a parallel loop over 4 Mi floats in 64 ranges at 1, 2, 4 and 8 workers.
// Items per second of lines with the same argument are the figures to compare.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int kEmptyJobs = 1000;
constexpr int kChainLength = 1000;
constexpr uint32_t kLoopItems = 4u << 20;
constexpr uint32_t kLoopRanges = 64;

void EmptyJob(void*)
{
}

void EmptyIndexJob(void*, uint32_t)
{
}

// A pool as one would write it without a job system: workers take tasks from
// a locked deque; the waiter runs tasks too until none is outstanding.
class PlainPool
{
public:
    explicit PlainPool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_Threads.emplace_back([this]() { Work(); });
    }

    ~PlainPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_TaskReady.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }

    void Submit(void (*function)(void*, uint32_t), void* data, uint32_t index)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Tasks.push_back({function, data, index});
            ++m_Outstanding;
        }
        m_TaskReady.notify_one();
    }

    void WaitAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (m_Outstanding > 0)
        {
            if (!m_Tasks.empty())
            {
                RunOne(lock);
                continue;
            }
            m_AllDone.wait(lock);
        }
    }

private:
    struct Task
    {
        void (*function)(void*, uint32_t);
        void* data;
        uint32_t index;
    };

    void RunOne(std::unique_lock<std::mutex>& lock)
    {
        const Task task = m_Tasks.front();
        m_Tasks.pop_front();
        lock.unlock();
        task.function(task.data, task.index);
        lock.lock();
        if (--m_Outstanding == 0)
            m_AllDone.notify_all();
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_TaskReady.wait(lock, [this]() { return m_Quit || !m_Tasks.empty(); });
            if (m_Quit)
                return;
            RunOne(lock);
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_TaskReady;
    std::condition_variable m_AllDone;
    std::deque<Task> m_Tasks;
    int m_Outstanding = 0;
    bool m_Quit = false;
    std::vector<std::thread> m_Threads;
};

void Jobs_EmptySingleJobGroups(benchmark::State& state)
{
    JobScheduler scheduler(static_cast<int32_t>(state.range(0)), 65536, -1, 0, "Bench", "Bench Worker");
    std::vector<JobGroupHandle> handles(kEmptyJobs);
    for (auto _ : state)
    {
        for (JobGroupHandle& handle : handles)
            scheduler.ScheduleJob(handle, EmptyJob, nullptr, kJobScheduleReleaseNow);
        for (JobGroupHandle& handle : handles)
            JobScheduler::WaitForJobGroup(handle);
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}
BENCHMARK(Jobs_EmptySingleJobGroups)->Arg(0)->Arg(1)->Arg(4)->UseRealTime();

void Jobs_EmptyParallelIndices(benchmark::State& state)
{
    JobScheduler scheduler(static_cast<int32_t>(state.range(0)), 65536, -1, 0, "Bench", "Bench Worker");
    for (auto _ : state)
    {
        JobGroupHandle handle;
        scheduler.ScheduleParallelJob(handle, EmptyIndexJob, nullptr, kEmptyJobs, nullptr, kJobScheduleReleaseNow);
        JobScheduler::WaitForJobGroup(handle);
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}
BENCHMARK(Jobs_EmptyParallelIndices)->Arg(0)->Arg(1)->Arg(4)->UseRealTime();

void PlainPool_EmptyTasks(benchmark::State& state)
{
    PlainPool pool(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (int i = 0; i < kEmptyJobs; ++i)
            pool.Submit(EmptyIndexJob, nullptr, static_cast<uint32_t>(i));
        pool.WaitAll();
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}
BENCHMARK(PlainPool_EmptyTasks)->Arg(0)->Arg(1)->Arg(4)->UseRealTime();

// Single empty jobs against the plain pool's tasks side by side in one run,
// both with the same number of workers (ratio = scheduler / pool; the goal is
// at most 1 at 1 worker, and engine_ns under 1,000 at 4).
void Jobs_EmptySingleJobsAgainstPlainPool(benchmark::State& state)
{
    const int32_t workers = static_cast<int32_t>(state.range(0));
    JobScheduler scheduler(workers, 65536, -1, 0, "Bench", "Bench Worker");
    PlainPool pool(workers);
    std::vector<JobGroupHandle> handles(kEmptyJobs);
    BenchmarkRatio::Run(
        state, kEmptyJobs,
        [&] {
            for (JobGroupHandle& handle : handles)
                scheduler.ScheduleJob(handle, EmptyJob, nullptr, kJobScheduleReleaseNow);
            for (JobGroupHandle& handle : handles)
                JobScheduler::WaitForJobGroup(handle);
        },
        [&] {
            for (int i = 0; i < kEmptyJobs; ++i)
                pool.Submit(EmptyIndexJob, nullptr, static_cast<uint32_t>(i));
            pool.WaitAll();
        });
}
BENCHMARK(Jobs_EmptySingleJobsAgainstPlainPool)->Arg(1)->Arg(4)->UseRealTime();

void Jobs_DependencyChain(benchmark::State& state)
{
    JobScheduler scheduler(static_cast<int32_t>(state.range(0)), 65536, -1, 0, "Bench", "Bench Worker");
    std::vector<JobGroupHandle> handles(kChainLength);
    for (auto _ : state)
    {
        for (int i = 0; i < kChainLength; ++i)
            scheduler.ScheduleJobAfter(handles[i], EmptyJob, nullptr, i > 0 ? handles[i - 1] : JobGroupHandle(),
                                       kJobScheduleReleaseNow);
        for (int i = kChainLength - 1; i >= 0; --i)
            JobScheduler::WaitForJobGroup(handles[i]);
    }
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
BENCHMARK(Jobs_DependencyChain)->Arg(0)->Arg(1)->Arg(4)->UseRealTime();

struct LoopData
{
    std::vector<float> values;
    double partial[kLoopRanges];
};

LoopData& GetLoopData()
{
    static LoopData data = []() {
        LoopData d;
        d.values.resize(kLoopItems);
        for (uint32_t i = 0; i < kLoopItems; ++i)
            d.values[i] = static_cast<float>(i % 1000) * 0.001f;
        return d;
    }();
    return data;
}

void LoopRange(void* data, uint32_t range)
{
    LoopData& loop = *static_cast<LoopData*>(data);
    const uint32_t per = kLoopItems / kLoopRanges;
    double sum = 0.0;
    for (uint32_t i = range * per; i < (range + 1) * per; ++i)
        sum += std::sqrt(loop.values[i] + 1.0f);
    loop.partial[range] = sum;
}

void Loop_Serial(benchmark::State& state)
{
    LoopData& loop = GetLoopData();
    for (auto _ : state)
    {
        for (uint32_t range = 0; range < kLoopRanges; ++range)
            LoopRange(&loop, range);
        benchmark::DoNotOptimize(loop.partial[0]);
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}
BENCHMARK(Loop_Serial)->UseRealTime();

void Loop_Jobs(benchmark::State& state)
{
    LoopData& loop = GetLoopData();
    // The waiting thread runs ranges too: n workers are n + 1 threads, as the
    // plain pool's waiter also works.
    JobScheduler scheduler(static_cast<int32_t>(state.range(0)), 65536, -1, 0, "Bench", "Bench Worker");
    for (auto _ : state)
    {
        JobGroupHandle handle;
        scheduler.ScheduleParallelJob(handle, LoopRange, &loop, kLoopRanges, nullptr, kJobScheduleReleaseNow);
        JobScheduler::WaitForJobGroup(handle);
        benchmark::DoNotOptimize(loop.partial[0]);
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}
BENCHMARK(Loop_Jobs)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

void Loop_PlainPool(benchmark::State& state)
{
    LoopData& loop = GetLoopData();
    PlainPool pool(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (uint32_t range = 0; range < kLoopRanges; ++range)
            pool.Submit(LoopRange, &loop, range);
        pool.WaitAll();
        benchmark::DoNotOptimize(loop.partial[0]);
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}
BENCHMARK(Loop_PlainPool)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

// The parallel loop at n workers against 1 worker, side by side in one run;
// speedup = the 1-worker time / the n-worker time (ratio is its inverse).
void Loop_JobsSpeedupOverOneWorker(benchmark::State& state)
{
    LoopData& loop = GetLoopData();
    JobScheduler many(static_cast<int32_t>(state.range(0)), 65536, -1, 0, "Bench", "Bench Worker");
    JobScheduler one(1, 65536, -1, 0, "Bench1", "Bench1 Worker");
    auto run = [&](JobScheduler& scheduler) {
        JobGroupHandle handle;
        scheduler.ScheduleParallelJob(handle, LoopRange, &loop, kLoopRanges, nullptr, kJobScheduleReleaseNow);
        JobScheduler::WaitForJobGroup(handle);
        benchmark::DoNotOptimize(loop.partial[0]);
    };
    BenchmarkRatio::Run(
        state, 1, [&] { run(many); }, [&] { run(one); });
    const double ratio = state.counters["ratio"];
    state.counters["speedup"] = ratio > 0 ? 1.0 / ratio : 0;
}
BENCHMARK(Loop_JobsSpeedupOverOneWorker)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();
}

DOROD_ENGINE_BENCHMARK_MAIN()
