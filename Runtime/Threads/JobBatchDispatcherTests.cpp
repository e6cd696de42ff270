/*
 * Checks when gathered groups reach the workers: after an explicit kick, at a full batch or from
 * the destructor, and not before. Further tests cover dependencies inside and outside a batch, a
 * wait that overtakes the kick, and refused arguments. Jobs report through atomic counters on the
 * test's stack, so a test waits for its handles before those counters go out of scope.
 */
#include "Runtime/Threads/JobBatchDispatcher.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Internal/JobTestSupport.h"
#include "Runtime/Threads/JobScheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace JobTest;

namespace
{
void Count(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

void CountIndex(void* data, uint32_t)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

class JobBatchDispatcherTest : public testing::Test
{
protected:
    JobBatchDispatcherTest()
        : m_Watchdog("JobBatchDispatcherTest")
        , m_Scheduler(2, 65536, -1, 0, "Batches", "Batch Worker")
    {
    }

    // Declared before the scheduler and therefore destroyed after it, so a hang while the
    // scheduler shuts down is caught too.
    Watchdog m_Watchdog;
    JobScheduler m_Scheduler;
};

TEST_F(JobBatchDispatcherTest, NothingRunsBeforeTheKickWithoutABatchSize)
{
    std::atomic<int> runs{0};
    JobBatchDispatcher dispatcher(0, kJobBatchSizeNever, &m_Scheduler);
    JobGroupHandle handles[5];
    for (JobGroupHandle& handle : handles)
        dispatcher.ScheduleJob(handle, Count, &runs);
    EXPECT_EQ(5u, dispatcher.GetGatheredJobCount());
    // The workers are awake and idle: a gathered group must not reach them.
    Thread::Sleep(0.02);
    EXPECT_EQ(0, runs.load());
    dispatcher.Kick();
    EXPECT_EQ(0u, dispatcher.GetGatheredJobCount());
    // Polls the counter rather than waiting on the handles: a waiter releases and runs the jobs
    // itself, which would hide workers that were never woken.
    EXPECT_TRUE(WaitUntil([&runs]() { return runs.load() == 5; })) << "the workers did not take the kicked batch";
    for (JobGroupHandle& handle : handles)
        JobScheduler::WaitForJobGroup(handle);
}

TEST_F(JobBatchDispatcherTest, AFullBatchAndTheDestructorReleaseOnTheirOwn)
{
    std::atomic<int> runs{0};
    JobGroupHandle handles[4];
    {
        JobBatchDispatcher dispatcher(0, 3, &m_Scheduler);
        dispatcher.ScheduleJob(handles[0], Count, &runs);
        dispatcher.ScheduleParallelJob(handles[1], CountIndex, &runs, 2, nullptr);
        // Three jobs gathered: released without a kick.
        EXPECT_EQ(0u, dispatcher.GetGatheredJobCount());
        EXPECT_TRUE(WaitUntil([&runs]() { return runs.load() == 3; }));
        // One job is short of the batch size of 3, so it stays gathered until the destructor at
        // the end of this scope kicks it.
        dispatcher.ScheduleJob(handles[2], Count, &runs);
        EXPECT_EQ(1u, dispatcher.GetGatheredJobCount());
    }
    EXPECT_TRUE(WaitUntil([&runs]() { return runs.load() == 4; })) << "the destructor did not kick";
    for (JobGroupHandle& handle : handles)
        JobScheduler::WaitForJobGroup(handle);
}

// secondSawFirst tells three outcomes apart: -1 means the second job never ran, 0 that it ran too
// early, 1 that it ran after the first.
struct Ordered
{
    std::atomic<int> firstDone{0};
    std::atomic<int> secondSawFirst{-1};
};

TEST_F(JobBatchDispatcherTest, DependenciesHoldWithinAndAcrossBatches)
{
    // The two worker counts take the two paths of Kick: with 0 it releases the groups itself and
    // the waits below run the jobs, with 2 the groups go through the pending queue.
    for (int workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        JobScheduler scheduler(workers, 65536, -1, 0, "Ordered Batches", "Worker");
        Ordered ordered;
        JobGroupHandle first, second, outside;
        {
            JobBatchDispatcher dispatcher(0, kJobBatchSizeNever, &scheduler);
            dispatcher.ScheduleJob(first, [](void* data) {
                // The pause gives a second job that ignored its dependency time to run first and
                // store 0.
                Thread::Sleep(0.005);
                static_cast<Ordered*>(data)->firstDone.store(1);
            }, &ordered);
            dispatcher.ScheduleJobDepends(second, [](void* data) {
                Ordered& o = *static_cast<Ordered*>(data);
                o.secondSawFirst.store(o.firstDone.load());
            }, &ordered, first);
            // A group outside the batch may depend on a gathered one.
            scheduler.ScheduleJobAfter(outside, [](void*) {}, nullptr, second, kJobScheduleReleaseNow);
        }
        // Waiting for the last group is enough to finish all three, since outside depends on
        // second and second on first. The two later waits return the remaining handles.
        JobScheduler::WaitForJobGroup(outside);
        EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(second));
        EXPECT_EQ(1, ordered.secondSawFirst.load());
        JobScheduler::WaitForJobGroup(first);
        JobScheduler::WaitForJobGroup(second);
    }
}

TEST_F(JobBatchDispatcherTest, AGroupWaitedForBeforeTheKickIsRecycledOnceOnly)
{
    // Waiting releases the gathered group at once; the kick then only hands
    // its pool node over. A second recycling would give two later groups the
    // same record, which the counts below would show.
    std::atomic<int> early{0};
    JobGroupHandle handle;
    {
        JobBatchDispatcher dispatcher(0, kJobBatchSizeNever, &m_Scheduler);
        dispatcher.ScheduleParallelJob(handle, CountIndex, &early, 4, nullptr);
        // The group is complete here, but its pool node is still in the dispatcher's chain and
        // goes out with the kick at the end of the scope.
        JobScheduler::WaitForJobGroup(handle);
        EXPECT_EQ(4, early.load());
    }
    for (int round = 0; round < 50; ++round)
    {
        std::vector<std::atomic<int>> counts(16);
        JobGroupHandle handles[16];
        for (int i = 0; i < 16; ++i)
            m_Scheduler.ScheduleParallelJob(handles[i], CountIndex, &counts[i], i + 1, nullptr, round % 2);
        for (JobGroupHandle& h : handles)
            JobScheduler::WaitForJobGroup(h);
        // The groups have 1 to 16 jobs, each with a counter of its own, so two groups sharing a
        // record would show up as wrong totals.
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(i + 1, counts[i].load()) << "round " << round << " group " << i;
    }
}

TEST_F(JobBatchDispatcherTest, SchedulingIntoAHeldHandleWaitsAndBadCountsAreRefused)
{
    LogCapture log;
    std::atomic<int> runs{0};
    JobBatchDispatcher dispatcher(0, kJobBatchSizeNever, &m_Scheduler);
    JobGroupHandle handle;
    dispatcher.ScheduleJob(handle, Count, &runs);
    // The held group is released and run by the wait before the new one.
    dispatcher.ScheduleJob(handle, Count, &runs);
    // Nothing was kicked and the batch size sets no limit, so the first job can only have run
    // through the second call's wait on the handle.
    EXPECT_EQ(1, runs.load());
    JobGroupHandle refused;
    dispatcher.ScheduleParallelJob(refused, CountIndex, &runs, -2, nullptr);
    EXPECT_FALSE(refused.IsValid());
    EXPECT_EQ(1u, log.Count(LogType_Error, "JobBatchDispatcher::ScheduleParallelJob: job count -2 or its function is "
                                           "invalid; nothing was scheduled."));
    // The chain now holds two nodes, the finished first group's and the second's; only the second
    // still has a job to run, which brings the total to 2.
    dispatcher.Kick();
    JobScheduler::WaitForJobGroup(handle);
    EXPECT_EQ(2, runs.load());
}
}
