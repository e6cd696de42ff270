/*
 * Exercises the job system's free functions in its three states: with worker threads, in the
 * single-threaded mode, and not initialized at all. The same parallel sum must come out equal with
 * and without workers, and a shutdown must still let a queued background job run after the main
 * job it depends on. The last test needs no job system, since it checks the range arithmetic
 * against a table of worker counts.
 */
#include "Runtime/Threads/JobSystem.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/Internal/JobTestSupport.h"
#include "Runtime/Threads/JobScheduler.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace JobTest;

namespace
{
// Each test starts and ends without a job system.
class JobSystemTest : public testing::Test
{
protected:
    JobSystemTest() : m_Watchdog("JobSystemTest") {}
    // Cleans up even when an ASSERT leaves a test early. The body runs before the members are
    // destroyed, so m_Watchdog still exists during the teardown.
    ~JobSystemTest() override { DestroyJobSystem(); }

    Watchdog m_Watchdog;
};

std::string CurrentThreadName()
{
    // Zero-filled, so a failed call yields an empty name. Linux limits thread names to 16 bytes
    // with the terminator, which the buffer exceeds.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

TEST_F(JobSystemTest, TheMainSchedulerHasOneWorkerLessThanTheProcessorsNamedWorkerThread)
{
    InitializeJobSystem();
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const int32_t expected = std::max<int32_t>(1, static_cast<int32_t>(std::min<long>(128, processors - 1)));
    EXPECT_EQ(expected, GetJobWorkerThreadCount());
    ASSERT_NE(nullptr, GetJobScheduler());
    EXPECT_STREQ("Dorod Job System", GetJobScheduler()->GetName());

    struct Seen
    {
        std::string name;
        // Starts as true so that the check below fails if the job did not write it.
        bool mainThread = true;
    } seen;
    JobGroupHandle handle;
    ScheduleJob(handle, [](void* data) {
        Seen& s = *static_cast<Seen*>(data);
        s.name = CurrentThreadName();
        s.mainThread = Thread::CurrentThreadIsMainThread();
    }, &seen);
    // Wait until a worker ran it, so that the main thread does not run it itself.
    ASSERT_TRUE(WaitUntil([&handle]() { return IsJobGroupCompleted(handle); }));
    // The group is already complete, so this only clears the handle.
    WaitForJobGroup(handle);
    EXPECT_EQ("Worker Thread", seen.name);
    EXPECT_FALSE(seen.mainThread);
}

TEST_F(JobSystemTest, ASecondInitializationIsRefused)
{
    // The two calls ask for different counts, so a replaced scheduler would show in the worker
    // count as well as in the pointer.
    InitializeJobSystem(2);
    JobScheduler* first = GetJobScheduler();
    LogCapture log;
    InitializeJobSystem(3);
    EXPECT_EQ(first, GetJobScheduler());
    EXPECT_EQ(2, GetJobWorkerThreadCount());
    EXPECT_EQ(1u, log.Count(LogType_Error, "InitializeJobSystem: the job system is already running."));
}

struct Accumulator
{
    // Atomic because the indices of one loop may run on several threads at once.
    std::atomic<uint64_t> sum{0};
    std::atomic<int> completions{0};
};

void AddIndexSquared(void* data, uint32_t index)
{
    static_cast<Accumulator*>(data)->sum.fetch_add(uint64_t(index) * index);
}

void CountCompletion(void* data)
{
    static_cast<Accumulator*>(data)->completions.fetch_add(1);
}

// Runs the same loop twice, the second after the first, both adding to one accumulator. That is a
// local variable, so both groups must be waited for before the return. The completion runs once
// per loop, not per index, hence 2.
uint64_t RunParallelSum(uint32_t count)
{
    Accumulator accumulator;
    JobGroupHandle first, second;
    ScheduleParallelJob(first, AddIndexSquared, &accumulator, static_cast<int32_t>(count), CountCompletion);
    ScheduleParallelJobAfter(second, AddIndexSquared, &accumulator, static_cast<int32_t>(count), first, CountCompletion);
    WaitForJobGroup(second);
    WaitForJobGroup(first);
    EXPECT_EQ(2, accumulator.completions.load());
    return accumulator.sum.load();
}

TEST_F(JobSystemTest, TheSingleThreadedModeGivesTheSameResultsWithoutThreads)
{
    // Sum of i^2 for i < 1000, twice.
    const uint64_t expected = 2 * (999ull * 1000 * 1999 / 6);
    InitializeJobSystem(0);
    EXPECT_EQ(0, GetJobWorkerThreadCount());
    EXPECT_EQ(1, ComputeJobCount(1000, 1));
    ASSERT_NE(nullptr, GetBackgroundWorker());
    EXPECT_EQ(0, GetBackgroundWorker()->GetScheduler()->GetWorkerCount());
    EXPECT_EQ(expected, RunParallelSum(1000));

    // Background jobs run in the main thread's callback step.
    std::atomic<int> runs{0};
    GetBackgroundWorker()->ScheduleJob([](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &runs);
    // Scheduling alone must not run the job, even with no thread to hand it to.
    EXPECT_EQ(0, runs.load());
    GetBackgroundWorker()->RunMainThreadCallbacks();
    EXPECT_EQ(1, runs.load());
    // Needed here, because InitializeJobSystem refuses to start while the old objects exist.
    DestroyJobSystem();

    InitializeJobSystem(3);
    EXPECT_EQ(expected, RunParallelSum(1000));
}

TEST_F(JobSystemTest, WithoutAJobSystemJobsRunAtOnce)
{
    ASSERT_EQ(nullptr, GetJobScheduler());
    EXPECT_EQ(0, GetJobWorkerThreadCount());
    EXPECT_FALSE(ExecuteOneJob());
    Accumulator accumulator;
    JobGroupHandle handle;
    ScheduleParallelJob(handle, AddIndexSquared, &accumulator, 4, CountCompletion);
    EXPECT_FALSE(handle.IsValid());
    // Indices 0 to 3 are squared and summed, which gives 14.
    EXPECT_EQ(0u + 1 + 4 + 9, accumulator.sum.load());
    EXPECT_EQ(1, accumulator.completions.load());

    std::atomic<int> runs{0};
    ScheduleJob(handle, [](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &runs);
    // The jobs add 1, 10 and 100, so a total of 111 shows that each ran exactly once.
    JobFuncPair pairs[2] = {{[](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(10); }, &runs},
                            {[](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(100); }, &runs}};
    ScheduleDifferentJobs(handle, pairs, 2);
    EXPECT_EQ(111, runs.load());
    EXPECT_TRUE(IsJobGroupCompleted(handle));
}

TEST_F(JobSystemTest, ShutdownStopsTheBackgroundWorkerFirstSoThatItsJobsStillSeeTheMainJobs)
{
    InitializeJobSystem(2);
    struct Shared
    {
        std::atomic<int> mainDone{0};
        // Stays -1 if the background job did not run, and becomes 0 if it ran before the main job
        // had finished; only 1 passes.
        std::atomic<int> backgroundSawMainDone{-1};
    } shared;
    JobGroupHandle mainJob;
    ScheduleJob(mainJob, [](void* data) {
        Thread::Sleep(0.02);
        static_cast<Shared*>(data)->mainDone.store(1);
    }, &shared, kJobScheduleReleaseNow);
    // The background job waits on the main job; it is still queued when the
    // shutdown begins.
    GetBackgroundWorker()->ScheduleJob([](void* data) {
        Shared& s = *static_cast<Shared*>(data);
        s.backgroundSawMainDone.store(s.mainDone.load());
    }, &shared, mainJob);
    ShutdownJobSystem();
    // Read without a further wait: the shutdown has already let the queued background job run.
    EXPECT_EQ(1, shared.backgroundSawMainDone.load());
    DestroyJobSystem();
    EXPECT_EQ(nullptr, GetJobScheduler());
    EXPECT_EQ(nullptr, GetBackgroundWorker());
}

TEST(JobRanges, CountsAndRangesFollowTheWorkers)
{
    struct Case
    {
        int32_t workers;
        int32_t total;
        int32_t minimum;
        std::vector<int32_t> counts; // the expected ranges' item counts
    };
    // For 2 workers, 10 items and a minimum of 3, six jobs are allowed and four wanted; ceil(10 /
    // 4) = 3 gives 3, 3, 3 and 1. For 128 workers and 1000 items the cap of 16 gives ceil(1000 /
    // 16) = 63, and the last range keeps 1000 - 15 * 63 = 55.
    const Case cases[] = {
        {3, 100, 1, {13, 13, 13, 13, 13, 13, 13, 9}},
        {0, 100, 1, {100}},
        {2, 10, 3, {3, 3, 3, 1}},
        {3, 5, 10, {5}},
        // 18 jobs allowed, 17 wanted, 16 at most: 2 items each, so 9 ranges.
        {8, 17, 1, {2, 2, 2, 2, 2, 2, 2, 2, 1}},
        {128, 1000, 1, {63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 55}},
        // A minimum of 0 counts as 1.
        {1, 7, 0, {2, 2, 2, 1}},
        {3, 0, 1, {}},
        {3, -5, 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.workers) + " workers, " + std::to_string(c.total) + " items, minimum " +
                     std::to_string(c.minimum));
        JobRange ranges[kMaxJobRanges];
        const int32_t count = SplitJobRangesForWorkers(c.workers, ranges, c.total, c.minimum);
        // An ASSERT, because the loop below indexes c.counts up to count.
        ASSERT_EQ(static_cast<int32_t>(c.counts.size()), count);
        int32_t start = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            // The running start proves that the ranges follow each other without gap or overlap.
            EXPECT_EQ(start, ranges[i].start);
            EXPECT_EQ(c.counts[i], ranges[i].count);
            EXPECT_EQ(count, ranges[i].numRanges);
            start += ranges[i].count;
        }
    }
    EXPECT_EQ(8, ComputeJobCountForWorkers(3, 100, 1));
    // A null array gives 0 ranges, although the same input would make 8 jobs.
    EXPECT_EQ(0, SplitJobRangesForWorkers(3, nullptr, 100, 1));
}
}
