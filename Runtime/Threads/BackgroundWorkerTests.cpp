/*
 * The tests drive BackgroundWorker with real threads: jobs go in through ScheduleJob, and results
 * come back through QueueMainThreadCallback. Queued callbacks are delivered when the test thread
 * calls RunMainThreadCallbacks, so the tests have to pump that queue themselves. Jobs and
 * callbacks take a single untyped pointer, so each test passes the address of its own state and
 * reads it back after the work has finished.
 */
#include "Runtime/Threads/BackgroundWorker.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Internal/JobTestSupport.h"
#include "Runtime/Threads/JobScheduler.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

using namespace JobTest;

namespace
{
struct ThreadFacts
{
    std::string name;
    int nice = 0;
    // Starts as true so that the check for false passes only if the job really ran and wrote its
    // own answer.
    bool mainThread = true;
};

void RecordThreadFacts(void* data)
{
    ThreadFacts& facts = *static_cast<ThreadFacts*>(data);
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    facts.name = name;
    errno = 0;
    // On Linux a priority query for process 0 reads the nice value of the calling thread, so the
    // job sees its worker's value and not the starting thread's.
    facts.nice = getpriority(PRIO_PROCESS, 0);
    facts.mainThread = Thread::CurrentThreadIsMainThread();
}

TEST(BackgroundWorker, SixteenBackgroundPriorityThreadsNamedBackgroundWorker)
{
    Watchdog watchdog("BackgroundWorker threads");
    BackgroundWorker worker;
    ASSERT_NE(nullptr, worker.GetScheduler());
    EXPECT_EQ(16, worker.GetScheduler()->GetWorkerCount());
    // The scheduler keeps the full 16-character name; the thread name read by the job is one
    // character shorter.
    EXPECT_STREQ("BackgroundWorker", worker.GetScheduler()->GetName());

    errno = 0;
    // The baseline for the priority check: from 0 the worker is expected at 10, while from 12 the
    // sum 22 is capped at 19.
    const int mainNice = getpriority(PRIO_PROCESS, 0);
    ThreadFacts facts;
    JobGroupHandle handle = worker.ScheduleJob(RecordThreadFacts, &facts);
    ASSERT_TRUE(WaitUntil([&handle]() { return JobScheduler::IsJobGroupCompleted(handle); }));
    JobScheduler::WaitForJobGroup(handle);
    EXPECT_FALSE(facts.mainThread);
    // The system keeps 15 bytes of a thread name.
    EXPECT_EQ("BackgroundWorke", facts.name);
    // Background priority lowers the thread below the one that started it.
    EXPECT_EQ(std::min(19, mainNice + 10), facts.nice);
}

// The job only reads the worker pointer; the other two fields are written by Deliver. They need no
// lock as long as the callbacks run on the one thread that also polls them.
struct Delivery
{
    BackgroundWorker* worker;
    std::vector<int> delivered;
    bool allOnMainThread = true;
};

struct DeliveryItem
{
    Delivery* delivery;
    int value;
};

void Deliver(void* data)
{
    DeliveryItem& item = *static_cast<DeliveryItem*>(data);
    // Once one callback has run on a wrong thread the flag stays false, whatever later callbacks
    // find.
    item.delivery->allOnMainThread = item.delivery->allOnMainThread && Thread::CurrentThreadIsMainThread();
    item.delivery->delivered.push_back(item.value);
}

TEST(BackgroundWorker, ResultsReachTheMainThreadInTheOrderQueued)
{
    Watchdog watchdog("BackgroundWorker results");
    BackgroundWorker worker;
    Delivery delivery = {&worker, {}, true};
    DeliveryItem items[10];
    for (int i = 0; i < 10; ++i)
        items[i] = {&delivery, i};
    // One background job produces the results in order.
    JobGroupHandle handle = worker.ScheduleJob([](void* data) {
        DeliveryItem* all = static_cast<DeliveryItem*>(data);
        for (int i = 0; i < 10; ++i)
            all[i].delivery->worker->QueueMainThreadCallback(Deliver, &all[i]);
    }, items);
    // Each poll also runs the queued callbacks. A plain wait for the size would never end, because
    // nothing else here delivers them.
    ASSERT_TRUE(WaitUntil([&]() {
        worker.RunMainThreadCallbacks();
        return delivery.delivered.size() == 10;
    }));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), delivery.delivered);
    EXPECT_TRUE(delivery.allOnMainThread);
    // Still needed after ten deliveries: the last callback can run before the job function that
    // queued it has returned.
    JobScheduler::WaitForJobGroup(handle);
}

TEST(BackgroundWorker, DestructionRunsQueuedJobsAndDropsQueuedCallbacks)
{
    Watchdog watchdog("BackgroundWorker destruction");
    // Several workers may add at once, so this counter is atomic; the callback counter is a plain
    // int because no callback is expected to run.
    std::atomic<int> jobs{0};
    int callbacks = 0;
    {
        BackgroundWorker worker(2);
        for (int i = 0; i < 40; ++i)
            worker.ScheduleJob([](void* data) {
                // The sleep makes it likely that jobs are still queued when the scope ends, so
                // that the destructor has work left to finish.
                Thread::Sleep(0.0005);
                static_cast<std::atomic<int>*>(data)->fetch_add(1);
            }, &jobs);
        for (int i = 0; i < 3; ++i)
            worker.QueueMainThreadCallback([](void* data) { ++*static_cast<int*>(data); }, &callbacks);
    }
    // Read only after the worker is gone: a count of 40 means its destructor waited for the whole
    // queue.
    EXPECT_EQ(40, jobs.load());
    EXPECT_EQ(0, callbacks);
}

TEST(BackgroundWorker, JobsWaitForADependencyOfAnotherScheduler)
{
    Watchdog watchdog("BackgroundWorker dependency");
    JobScheduler main(2, 65536, -1, kJobSchedulerFlagMain, "Main", "Main Worker");
    BackgroundWorker worker(4);
    struct Shared
    {
        std::atomic<int> mainDone{0};
        // Three outcomes can be told apart: -1 if the background job never ran, 0 if it ran before
        // the main job had finished, 1 if it waited.
        std::atomic<int> seen{-1};
    } shared;
    JobGroupHandle mainJob;
    main.ScheduleJob(mainJob, [](void* data) {
        // Keeps the main job unfinished while the background job is scheduled; without the delay
        // an ignored dependency could go unnoticed.
        Thread::Sleep(0.01);
        static_cast<Shared*>(data)->mainDone.store(1);
    }, &shared, kJobScheduleReleaseNow);
    JobGroupHandle background = worker.ScheduleJob([](void* data) {
        Shared& s = *static_cast<Shared*>(data);
        s.seen.store(s.mainDone.load());
    }, &shared, mainJob);
    JobScheduler::WaitForJobGroup(background);
    EXPECT_EQ(1, shared.seen.load());
}

TEST(BackgroundWorker, NullFunctionsAreLoggedAndIgnored)
{
    LogCapture log;
    BackgroundWorker worker(0);
    EXPECT_FALSE(worker.ScheduleJob(nullptr, nullptr).IsValid());
    worker.QueueMainThreadCallback(nullptr, nullptr);
    // Runs the queue to show that the null callback was not stored, since calling it here would
    // crash.
    worker.RunMainThreadCallbacks();
    EXPECT_EQ(1u, log.Count(LogType_Error, "BackgroundWorker::ScheduleJob: the job function is null; nothing was "
                                           "scheduled."));
    EXPECT_EQ(1u, log.Count(LogType_Error, "BackgroundWorker::QueueMainThreadCallback: the callback is null; it was "
                                           "ignored."));
}
}
