/*
 * Checks that the handle from a closed list covers every appended job, and what happens at the
 * limits: a full list, an empty one, a null one and a capacity that is too large. The jobs add to
 * counters in a shared record, which a dependent job or the test reads afterwards.
 */
#include "Runtime/Threads/JobDependencyList.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Internal/JobTestSupport.h"
#include "Runtime/Threads/JobScheduler.h"

#include <gtest/gtest.h>

using namespace JobTest;

namespace
{
struct Work
{
    std::atomic<int> runs{0};
    std::atomic<int> slowRuns{0};
};

void CountRun(void* data, uint32_t)
{
    static_cast<Work*>(data)->runs.fetch_add(1);
}

void SlowRun(void* data, uint32_t)
{
    Thread::Sleep(0.002);
    static_cast<Work*>(data)->slowRuns.fetch_add(1);
}

// What the dependent job saw when it ran. The counters start at -1, so a job that never ran
// differs from one that ran before any work was done and stored 0.
struct After
{
    Work* work;
    std::atomic<int> sawRuns{-1};
    std::atomic<int> sawSlowRuns{-1};
};

void ReadWork(void* data)
{
    After& after = *static_cast<After*>(data);
    after.sawRuns.store(after.work->runs.load());
    after.sawSlowRuns.store(after.work->slowRuns.load());
}

TEST(JobDependencyList, TheClosedListStandsForEveryJobAppended)
{
    Watchdog watchdog("JobDependencyList");
    // With 0 workers the jobs depend on the waiting thread to run them; with 3 they can run side
    // by side.
    for (int workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        JobScheduler scheduler(workers, 65536, -1, 0, "Lists", "List Worker");
        Work work;
        JobDependencyList* list = JobDependencyList::Create(3, &scheduler);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(3u, list->GetCapacity());
        // The slow jobs come last, so that waiting for the first handle alone
        // would not be enough.
        list->ScheduleParallelJob(CountRun, &work, 5, nullptr);
        list->ScheduleParallelJob(CountRun, &work, 7, nullptr);
        list->ScheduleParallelJob(SlowRun, &work, 4, nullptr);
        EXPECT_EQ(3u, list->GetCount());
        JobGroupHandle whole;
        JobDependencyList::Close(list, whole);
        ASSERT_TRUE(whole.IsValid());

        After after = {&work};
        JobGroupHandle dependant;
        scheduler.ScheduleJobAfter(dependant, ReadWork, &after, whole, kJobScheduleReleaseNow);
        JobScheduler::WaitForJobGroup(dependant);
        // The first two jobs add 5 + 7 = 12 runs and the slow one adds 4. Smaller numbers would
        // mean that the list's handle completed before its jobs did.
        EXPECT_EQ(12, after.sawRuns.load());
        EXPECT_EQ(4, after.sawSlowRuns.load());
        JobScheduler::WaitForJobGroup(whole);
    }
}

TEST(JobDependencyList, AFullListWaitsAtOnceAndAnEmptyOneGivesAClearHandle)
{
    Watchdog watchdog("JobDependencyList limits");
    JobScheduler scheduler(2, 65536, -1, 0, "Lists", "List Worker");
    LogCapture log;
    Work work;
    JobDependencyList* list = JobDependencyList::Create(1, &scheduler);
    ASSERT_NE(nullptr, list);
    list->ScheduleParallelJob(CountRun, &work, 2, nullptr);
    // The only slot went to the job before, so this call logs the error and returns once its 3
    // slow runs are done.
    list->ScheduleParallelJob(SlowRun, &work, 3, nullptr);
    // The job that found no room was waited for: it is done already.
    EXPECT_EQ(3, work.slowRuns.load());
    EXPECT_EQ(1u, log.Count(LogType_Error, "JobDependencyList is full (1 handles); the job was waited for at once."));
    JobGroupHandle whole;
    JobDependencyList::Close(list, whole);
    JobScheduler::WaitForJobGroup(whole);
    // Closing still covers the one handle that was kept, whose job made 2 runs.
    EXPECT_EQ(2, work.runs.load());

    JobDependencyList* empty = JobDependencyList::Create(4, &scheduler);
    ASSERT_NE(nullptr, empty);
    JobDependencyList::Close(empty, whole);
    EXPECT_FALSE(whole.IsValid());

    // One above the limit of 2 to the power of 20, refused before memory is requested.
    EXPECT_EQ(nullptr, JobDependencyList::Create(JobDependencyList::kMaxCapacity + 1, &scheduler));
    EXPECT_EQ(1u, log.Count(LogType_Error, "JobDependencyList: capacity 1048577 is above the limit of 1048576."));
    JobDependencyList::Close(nullptr, whole);
    EXPECT_FALSE(whole.IsValid());
}
}
