/*
 * Drives the scheduler with small jobs and checks their order, run counts, results, handle
 * versions, shutdown and memory use. Jobs and completions write counters and stamps, drawn from a
 * shared Sequence, into records the test owns, and the test reads these once its waits have
 * returned. A test therefore has to wait for its groups, or shut the scheduler down, before the
 * records go out of scope. The parameterised tests repeat on zero, one and four workers, while the
 * stand-alone ones build a scheduler with the worker count their case needs. Gates hold a job back
 * while the situation under test is set up.
 */
#include "Runtime/Threads/JobScheduler.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Internal/JobGroup.h"
#include "Runtime/Threads/Internal/JobTestSupport.h"
#include "Runtime/Threads/JobBatchDispatcher.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace JobTest;

namespace
{
// A one-way latch: it starts closed, and once open is set every later Pass goes straight through.
// The thread that runs a job blocked here is lost to other jobs meanwhile, so the gate has to be
// opened by a thread that cannot itself end up running the blocked job.
struct Gate
{
    std::atomic<bool> open{false};
    void Pass() const { WaitUntil([this]() { return open.load(); }); }
};

// One stage of a dependency chain: every job stamps its start and end; the
// completion stamps when it returns.
struct Stage
{
    Sequence* sequence = nullptr;
    const Gate* gate = nullptr;
    const Stage* before = nullptr;
    // The start values are the neutral elements of AtomicMin and AtomicMax, so the first stamp
    // replaces them. A completionStamp of 0 means that the stage has not completed, which is how
    // RunStage of the next stage reads it.
    std::atomic<uint64_t> minStart{UINT64_MAX};
    std::atomic<uint64_t> maxEnd{0};
    std::atomic<uint64_t> completionStamp{0};
    std::atomic<uint64_t> endSeenByCompletion{0};
    std::atomic<int> completions{0};
    std::atomic<int> jobs{0};
    // Jobs that started while the stage before had not completed.
    std::atomic<int> startedEarly{0};
};

// The body shared by all jobs of a stage. The look at the stage before comes ahead of the job's
// own start stamp, so startedEarly catches a premature start directly, while minStart and maxEnd
// let the test compare the stages afterwards.
void RunStage(Stage& stage)
{
    if (stage.gate != nullptr)
        stage.gate->Pass();
    if (stage.before != nullptr && stage.before->completionStamp.load() == 0)
        stage.startedEarly.fetch_add(1);
    AtomicMin(stage.minStart, stage.sequence->Next());
    stage.jobs.fetch_add(1);
    AtomicMax(stage.maxEnd, stage.sequence->Next());
}

void StageForEach(void* data, uint32_t)
{
    RunStage(*static_cast<Stage*>(data));
}

void StageSingle(void* data)
{
    RunStage(*static_cast<Stage*>(data));
    // A single job has no completion: its end is its completion.
    Stage& stage = *static_cast<Stage*>(data);
    // Stored after RunStage took its end stamp, so the completion stamp of a single job is later
    // than its maxEnd, just as with a real completion.
    stage.completionStamp.store(stage.sequence->Next());
}

void StageCompletion(void* data)
{
    Stage& stage = *static_cast<Stage*>(data);
    // Copied before anything else: a job of the stage that was still running now would raise
    // maxEnd later, and the test's comparison of the two values would fail.
    stage.endSeenByCompletion.store(stage.maxEnd.load());
    // Dependants must not start while the completion still runs.
    Thread::Sleep(0.002);
    stage.completions.fetch_add(1);
    // The stamp comes last, after the pause and the count. A dependant that starts during the
    // pause still finds 0 here and counts itself as early.
    stage.completionStamp.store(stage.sequence->Next());
}

// Gives the parameterised tests readable suffixes, such as Workers4 for the parameter 4.
std::string WorkerName(const testing::TestParamInfo<int>& info)
{
    return "Workers" + std::to_string(info.param);
}

// Gives each test a fresh scheduler with as many workers as the parameter says. The fixture's
// scheduler outlives the locals of a test body, so a job still outstanding when the body returns
// would write into dead locals. Each test must therefore wait for its groups or call Shutdown
// itself.
class JobSchedulerTest : public testing::TestWithParam<int>
{
protected:
    JobSchedulerTest()
        : m_Watchdog("JobSchedulerTest")
        , m_Scheduler(GetParam(), 65536, -1, 0, "Test Jobs", "Test Worker")
    {
    }

    // Declared first so that it outlives the scheduler's shutdown.
    Watchdog m_Watchdog;
    JobScheduler m_Scheduler;
};

// 0 is the single-threaded mode, where jobs run only inside waits and shutdown; 1 makes a nested
// wait block the sole worker unless it helps; 4 lets jobs of one group overlap.
INSTANTIATE_TEST_SUITE_P(Job, JobSchedulerTest, testing::Values(0, 1, 4), WorkerName);

TEST_P(JobSchedulerTest, DependantsStartOnlyAfterTheDependencyAndItsCompletion)
{
    // A is held at a gate while B (after A) and C (after B) are scheduled, in
    // every pair of modes, so B and C are in place before A runs.
    const int modes[] = {kJobScheduleThroughQueue, kJobScheduleReleaseNow};
    for (int modeA : modes)
    {
        for (int modeB : modes)
        {
            SCOPED_TRACE("modes " + std::to_string(modeA) + "/" + std::to_string(modeB));
            // One sequence serves all three stages, so their stamps can be compared with each
            // other although different threads take them.
            Sequence sequence;
            Gate gate;
            Stage a, b, c;
            a.sequence = b.sequence = c.sequence = &sequence;
            a.gate = &gate;
            b.before = &a;
            c.before = &b;
            JobGroupHandle ha, hb, hc;
            m_Scheduler.ScheduleParallelJob(ha, StageForEach, &a, 4, StageCompletion, modeA);
            m_Scheduler.ScheduleParallelJobAfter(hb, StageForEach, &b, 3, ha, StageCompletion, modeB);
            m_Scheduler.ScheduleJobAfter(hc, StageSingle, &c, hb, modeB);
            // Opened only now that B and C are scheduled. With workers, jobs of A may already
            // stand at the gate; without workers none has run yet, and the wait below runs the
            // whole chain on this thread.
            gate.open.store(true);
            // Waiting for C alone is enough: C starts after B with its completion, and B after A
            // with its completion. ha and hb are not waited for and still hold their handles, so
            // the next checks read the state of completed groups and not of clear handles.
            JobScheduler::WaitForJobGroup(hc);
            EXPECT_FALSE(hc.IsValid());
            EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(ha));
            EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(hb));

            EXPECT_EQ(4, a.jobs.load());
            EXPECT_EQ(3, b.jobs.load());
            EXPECT_EQ(1, c.jobs.load());
            EXPECT_EQ(1, a.completions.load());
            EXPECT_EQ(1, b.completions.load());
            // Equal values mean that no job of A ended after the completion had begun; the next
            // line adds that the completion returned after the last job's end.
            EXPECT_EQ(a.maxEnd.load(), a.endSeenByCompletion.load());
            EXPECT_LT(a.maxEnd.load(), a.completionStamp.load());
            EXPECT_GT(b.minStart.load(), a.completionStamp.load());
            EXPECT_GT(c.minStart.load(), b.completionStamp.load());
            EXPECT_EQ(0, b.startedEarly.load());
            EXPECT_EQ(0, c.startedEarly.load());
        }
    }
}

struct IndexRecord
{
    // Sizes the vector once and for all, one counter per index. Atomics can be neither copied nor
    // moved, so the vector could not grow later.
    explicit IndexRecord(uint32_t count) : runs(count) {}
    Sequence sequence;
    std::vector<std::atomic<int>> runs;
    std::atomic<uint64_t> maxJobStamp{0};
    std::atomic<int> completions{0};
    std::atomic<bool> completionSawAll{false};
    std::atomic<uint64_t> completionStamp{0};
    // -1 means the dependant never ran, 0 that it ran before the completion had counted itself,
    // and 1 is the expected result.
    std::atomic<int> dependantSawCompletion{-1};
};

void CountIndexRecord(void* data, uint32_t index)
{
    IndexRecord& record = *static_cast<IndexRecord*>(data);
    // Keeps a stray index from writing past the counters. The stamp below is taken after the
    // count, so maxJobStamp covers the counting as well.
    if (index < record.runs.size())
        record.runs[index].fetch_add(1);
    AtomicMax(record.maxJobStamp, record.sequence.Next());
}

// Asks for exactly one run per index, so a job that ran twice fails the check just like a missing
// one. It looks while the group is still completing, which shows that the last job was done before
// the completion began.
void CheckAllIndices(void* data)
{
    IndexRecord& record = *static_cast<IndexRecord*>(data);
    bool all = true;
    for (const std::atomic<int>& runs : record.runs)
        all = all && runs.load() == 1;
    record.completionSawAll.store(all);
    record.completions.fetch_add(1);
    record.completionStamp.store(record.sequence.Next());
}

void ReadCompletion(void* data)
{
    IndexRecord& record = *static_cast<IndexRecord*>(data);
    record.dependantSawCompletion.store(record.completions.load());
}

TEST_P(JobSchedulerTest, EachParallelIndexRunsOnceThenTheCompletionThenTheDependant)
{
    for (uint32_t count : {1u, 10u, 1000u})
    {
        SCOPED_TRACE(count);
        IndexRecord record(count);
        JobGroupHandle loop, dependant;
        m_Scheduler.ScheduleParallelJob(loop, CountIndexRecord, &record, static_cast<int32_t>(count), CheckAllIndices);
        m_Scheduler.ScheduleJobAfter(dependant, ReadCompletion, &record, loop, kJobScheduleReleaseNow);
        // The dependant is waited for first, so loop must be complete by then and its own wait has
        // nothing left to run; it only clears the handle.
        JobScheduler::WaitForJobGroup(dependant);
        JobScheduler::WaitForJobGroup(loop);

        for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(1, record.runs[i].load()) << "index " << i;
        EXPECT_EQ(1, record.completions.load());
        EXPECT_TRUE(record.completionSawAll.load());
        EXPECT_GT(record.completionStamp.load(), record.maxJobStamp.load());
        EXPECT_EQ(1, record.dependantSawCompletion.load());
    }
}

// The argument of one level of nesting. depth counts down to 0, where a job adds one leaf, so a
// job of depth d leads to 3 to the power of d leaves: depth 3 gives 27.
struct Nested
{
    JobScheduler* scheduler;
    int depth;
    int mode;
    std::atomic<int>* leaves;
};

// Each level schedules three children and waits for them inside the job.
void NestedJob(void* data, uint32_t)
{
    const Nested& nested = *static_cast<Nested*>(data);
    if (nested.depth == 0)
    {
        nested.leaves->fetch_add(1);
        return;
    }
    // The three children share this object on the job's stack. That works because the wait below
    // returns only when all of them are done; without it they would read a dead frame.
    Nested child = {nested.scheduler, nested.depth - 1, nested.mode, nested.leaves};
    JobGroupHandle handle;
    nested.scheduler->ScheduleParallelJob(handle, NestedJob, &child, 3, nullptr, nested.mode);
    // A wait inside a job has to run other jobs. With a single worker, that worker would otherwise
    // sit here while its children stay queued, and nothing would move on.
    JobScheduler::WaitForJobGroup(handle);
}

TEST_P(JobSchedulerTest, JobsWaitForJobsInsideJobsAndHelpRunThem)
{
    for (int mode : {kJobScheduleThroughQueue, kJobScheduleReleaseNow})
    {
        SCOPED_TRACE(mode);
        std::atomic<int> leaves{0};
        Nested top = {&m_Scheduler, 3, mode, &leaves};
        JobGroupHandle handle;
        m_Scheduler.ScheduleParallelJob(handle, NestedJob, &top, 4, nullptr, mode);
        ASSERT_TRUE(WaitWithDeadline(m_Scheduler, handle)) << "the nested waits did not finish";
        // Four top jobs of depth 3 with 27 leaves each make 108.
        EXPECT_EQ(4 * 27, leaves.load());
    }
}

TEST_P(JobSchedulerTest, AnotherThreadWaitsByRunningJobs)
{
    std::atomic<int> leaves{0};
    Nested top = {&m_Scheduler, 2, kJobScheduleThroughQueue, &leaves};
    JobGroupHandle handle;
    m_Scheduler.ScheduleParallelJob(handle, NestedJob, &top, 2, nullptr, kJobScheduleThroughQueue);
    // The main thread goes straight into join and runs no jobs, so with zero workers the waiter
    // thread is the one that runs all of them. The handle is captured by reference and must not be
    // touched here until the join.
    std::thread waiter([&handle]() { JobScheduler::WaitForJobGroup(handle); });
    waiter.join();
    // Two top jobs of depth 2 with 9 leaves each make 18.
    EXPECT_EQ(2 * 9, leaves.load());
}

TEST_P(JobSchedulerTest, DifferentJobsEachRunOnce)
{
    std::atomic<int> counts[3] = {};
    JobFuncPair jobs[3];
    // Each job gets a counter of its own, so one job run twice and another left out cannot cancel
    // out as they would in a shared sum.
    for (int i = 0; i < 3; ++i)
        jobs[i] = {[](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &counts[i]};
    JobGroupHandle handle;
    m_Scheduler.ScheduleDifferentJobs(handle, jobs, 3);
    JobScheduler::WaitForJobGroup(handle);
    for (const std::atomic<int>& count : counts)
        EXPECT_EQ(1, count.load());
}

// The second ScheduleJob uses a handle that still holds the first group and must not return before
// that group completed. The second job records what it sees of the first one: -1 means it never
// ran, 0 that it ran too soon.
TEST_P(JobSchedulerTest, SchedulingIntoAHeldHandleFirstWaitsForItsGroup)
{
    Gate gate;
    std::atomic<int> first{0};
    struct Held
    {
        Gate* gate;
        std::atomic<int>* first;
    } held = {&gate, &first};
    JobGroupHandle handle;
    m_Scheduler.ScheduleJob(handle, [](void* data) {
        Held& h = *static_cast<Held*>(data);
        h.gate->Pass();
        h.first->store(1);
    }, &held);
    std::atomic<int> secondSawFirst{-1};
    // The opener must be running before the second ScheduleJob, because that call blocks this
    // thread. Without workers this thread even runs the first job inside that call and stands at
    // the gate until the opener lets it through.
    std::thread opener([&gate]() {
        Thread::Sleep(0.01);
        gate.open.store(true);
    });
    struct Second
    {
        std::atomic<int>* first;
        std::atomic<int>* seen;
    } second = {&first, &secondSawFirst};
    m_Scheduler.ScheduleJob(handle, [](void* data) {
        Second& s = *static_cast<Second*>(data);
        s.seen->store(s.first->load());
    }, &second);
    JobScheduler::WaitForJobGroup(handle);
    opener.join();
    EXPECT_EQ(1, secondSawFirst.load());
}

TEST_P(JobSchedulerTest, BadArgumentsAreLoggedAndRunNothing)
{
    LogCapture log;
    std::atomic<int> calls{0};
    // A job adds 1 and a completion adds 100, so the single check for 0 below covers both: a
    // refused count runs neither the jobs nor the completion.
    auto count = [](void* data, uint32_t) { static_cast<std::atomic<int>*>(data)->fetch_add(1); };
    auto completion = [](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(100); };
    JobGroupHandle handle;
    m_Scheduler.ScheduleParallelJob(handle, count, &calls, -1, completion);
    EXPECT_FALSE(handle.IsValid());
    // INT32_MAX is 2147483647, above the limit of 2^30 - 1 = 1073741823. Together with the -1
    // above, this covers a count on either side of the range.
    m_Scheduler.ScheduleParallelJob(handle, count, &calls, INT32_MAX, completion);
    EXPECT_FALSE(handle.IsValid());
    m_Scheduler.ScheduleJob(handle, nullptr, &calls);
    EXPECT_FALSE(handle.IsValid());
    m_Scheduler.ScheduleDifferentJobs(handle, nullptr, 2);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(0, calls.load());
    EXPECT_EQ(1u, log.Count(LogType_Error,
                            "ScheduleParallelJob: job count -1 is out of range (0 to 1073741823); nothing was scheduled."));
    EXPECT_EQ(1u, log.Count(LogType_Error, "ScheduleParallelJob: job count 2147483647 is out of range (0 to "
                                           "1073741823); nothing was scheduled."));
    EXPECT_EQ(1u, log.Count(LogType_Error, "ScheduleJob: the job function is null; nothing was scheduled."));
    EXPECT_EQ(1u, log.Count(LogType_Error, "ScheduleDifferentJobs: the job array is null; nothing was scheduled."));
}

TEST_P(JobSchedulerTest, AnEmptyParallelJobGivesAClearHandleAndStillCompletes)
{
    std::atomic<int> calls{0};
    JobGroupHandle handle;
    // Same weights as above: 100 means that the completion ran once and no job did, while 0 would
    // be a lost completion and 101 a job run for nothing.
    m_Scheduler.ScheduleParallelJob(
        handle, [](void* data, uint32_t) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &calls, 0,
        [](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(100); });
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(handle));
    JobScheduler::WaitForJobGroup(handle);
    // The completion is where callers free their data: it must not be lost.
    EXPECT_EQ(100, calls.load());
}

TEST_P(JobSchedulerTest, QuitWhenIdleRunsEveryOutstandingJob)
{
    std::atomic<int> runs{0};
    auto count = [](void* data, uint32_t) { static_cast<std::atomic<int>*>(data)->fetch_add(1); };
    JobGroupHandle first, second;
    // Through the queue and parked on a dependency: both must still run.
    m_Scheduler.ScheduleParallelJob(first, count, &runs, 50, nullptr, kJobScheduleThroughQueue);
    m_Scheduler.ScheduleParallelJobAfter(second, count, &runs, 30, first, nullptr, kJobScheduleReleaseNow);
    // There is no wait for either handle: Shutdown alone has to run the 50 queued jobs and then
    // the 30 parked behind them, on this thread when there are no workers. The handles must not be
    // waited for after this call.
    m_Scheduler.Shutdown(kJobSchedulerQuitWhenIdle);
    EXPECT_EQ(80, runs.load());
}

// The same graph of groups gives the same values on any number of workers:
// every job folds in the final value of its group's dependency, so a job that
// started early would change the result. Stamps check the order directly.
struct SoakGroup
{
    // The position in the graph, used as an index by SoakOracle and by the collected values.
    int id = 0;
    int kind = 0; // 0 single, 1 parallel, 2 parallel with completion, 3 different jobs
    int jobs = 1;
    // The id of an earlier group, always smaller than this group's own, or -1 for none. So the
    // graph has no cycles, and going through it in index order meets a dependency before its
    // dependants.
    int dependency = -1;
    bool viaDispatcher = false;
    // Jobs look up their dependency through this pointer, so the vector must keep its size and
    // place until the last group is done.
    std::vector<SoakGroup>* graph = nullptr;
    Sequence* sequence = nullptr;
    std::atomic<uint64_t> sum{0};
    std::atomic<int> ran{0};
    std::atomic<int> completions{0};
    std::atomic<int> completionsEarly{0};
    std::atomic<uint64_t> minStart{UINT64_MAX};
    std::atomic<uint64_t> maxEnd{0};
    std::atomic<uint64_t> completionStamp{0};
    struct DifferentArgument
    {
        SoakGroup* group;
        uint32_t index;
    } different[3];
};

// Unsigned, so that the values may wrap.
uint64_t SoakContribution(int id, uint32_t index, uint64_t dependencyValue)
{
    // Mixes group, job index and dependency value, so a change in one of them shows in the sum.
    // For id 2, index 1 and a dependency value of 0, the left side is 2000006 + 7919 = 2007925 and
    // the right side is 17; their exclusive or is 2007908.
    return (static_cast<uint64_t>(id) * 1000003u + index * 7919u) ^ (dependencyValue * 31u + 17u);
}

uint64_t SoakCompletionBonus(int id)
{
    // The added 1 keeps the bonus above zero for group 0 as well, so a lost completion changes
    // every group's value: id 0 gives 1, id 3 gives 22.
    return static_cast<uint64_t>(id) * 7u + 1u;
}

// Folds one job into the group's sum. Addition gives the same total in whatever order the jobs
// run, but the dependency's sum is final only after its last job and its completion bonus, so a
// job that reads it earlier adds a different number. The stamps enclose this work.
void SoakRun(SoakGroup& group, uint32_t index)
{
    AtomicMin(group.minStart, group.sequence->Next());
    const uint64_t dependencyValue = group.dependency >= 0 ? (*group.graph)[group.dependency].sum.load() : 0;
    group.sum.fetch_add(SoakContribution(group.id, index, dependencyValue));
    group.ran.fetch_add(1);
    AtomicMax(group.maxEnd, group.sequence->Next());
}

void SoakForEach(void* data, uint32_t index)
{
    SoakRun(*static_cast<SoakGroup*>(data), index);
}

void SoakSingle(void* data)
{
    SoakRun(*static_cast<SoakGroup*>(data), 0);
}

void SoakDifferent(void* data)
{
    SoakGroup::DifferentArgument& argument = *static_cast<SoakGroup::DifferentArgument*>(data);
    SoakRun(*argument.group, argument.index);
}

void SoakCompletion(void* data)
{
    SoakGroup& group = *static_cast<SoakGroup*>(data);
    // Counted here and checked by the test's thread later. The bonus goes in before the stamp, so
    // a stamped group has its final sum.
    if (group.ran.load() != group.jobs)
        group.completionsEarly.fetch_add(1);
    group.sum.fetch_add(SoakCompletionBonus(group.id));
    group.completions.fetch_add(1);
    group.completionStamp.store(group.sequence->Next());
}

// Computes the expected values serially with the same formulas. One pass suffices because
// dependencies point backwards, so values[group.dependency] is already filled in when a group
// needs it.
std::vector<uint64_t> SoakOracle(const std::vector<SoakGroup>& graph)
{
    std::vector<uint64_t> values(graph.size(), 0);
    for (const SoakGroup& group : graph)
    {
        const uint64_t dependencyValue = group.dependency >= 0 ? values[group.dependency] : 0;
        uint64_t value = 0;
        for (int i = 0; i < group.jobs; ++i)
            value += SoakContribution(group.id, static_cast<uint32_t>(i), dependencyValue);
        if (group.kind == 2)
            value += SoakCompletionBonus(group.id);
        values[group.id] = value;
    }
    return values;
}

// Builds, runs and checks one random graph; returns the groups' values.
std::vector<uint64_t> RunSoakGraph(JobScheduler& scheduler, uint32_t seed, int size)
{
    // All random numbers are drawn on the calling thread and none depends on how the jobs ran, so
    // one seed gives one graph whatever the worker count. A draw added or removed in the loop
    // changes all that follows it.
    std::mt19937 random(seed);
    auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    Sequence sequence;
    std::vector<SoakGroup> graph(static_cast<size_t>(size));
    std::vector<JobGroupHandle> handles(graph.size());
    const int batchSizes[] = {kJobBatchSizeNever, 2, 5};
    auto dispatcher = std::make_unique<JobBatchDispatcher>(0, batchSizes[random() % 3], &scheduler);

    for (int i = 0; i < size; ++i)
    {
        SoakGroup& group = graph[i];
        group.id = i;
        group.graph = &graph;
        group.sequence = &sequence;
        group.kind = static_cast<int>(random() % 4);
        // One job for kind 0, three for kind 3 to match the size of different, and 1 to 8 for the
        // parallel kinds.
        group.jobs = group.kind == 0 ? 1 : group.kind == 3 ? 3 : 1 + static_cast<int>(random() % 8);
        // Different jobs take no dependency.
        if (group.kind != 3 && i > 0 && chance(75))
            group.dependency = static_cast<int>(random() % static_cast<uint32_t>(i));
        const int mode = chance(50) ? kJobScheduleReleaseNow : kJobScheduleThroughQueue;
        group.viaDispatcher = group.kind != 3 && chance(30);
        // The dependency may be long completed and its group reused by now. Its handle is still
        // passed on, so the run also covers dependencies on completed groups and stale handles.
        const JobGroupHandle dependency = group.dependency >= 0 ? handles[group.dependency] : JobGroupHandle();

        if (group.viaDispatcher)
        {
            if (group.kind == 0)
                dispatcher->ScheduleJobDepends(handles[i], SoakSingle, &group, dependency);
            else
                dispatcher->ScheduleParallelJob(handles[i], SoakForEach, &group, group.jobs,
                                                group.kind == 2 ? SoakCompletion : nullptr, dependency);
        }
        else if (group.kind == 0)
        {
            scheduler.ScheduleJobAfter(handles[i], SoakSingle, &group, dependency, mode);
        }
        else if (group.kind == 3)
        {
            JobFuncPair jobs[3];
            for (uint32_t j = 0; j < 3; ++j)
            {
                // The arguments live in the group and not in this block, because the jobs may read
                // them after the block has ended.
                group.different[j] = {&group, j};
                jobs[j] = {SoakDifferent, &group.different[j]};
            }
            scheduler.ScheduleDifferentJobs(handles[i], jobs, 3, mode);
        }
        else
        {
            scheduler.ScheduleParallelJobAfter(handles[i], SoakForEach, &group, group.jobs, dependency,
                                               group.kind == 2 ? SoakCompletion : nullptr, mode);
        }

        if (chance(5))
            dispatcher->Kick();
        // The new dispatcher is built before the assignment destroys the old one, which may go
        // while groups scheduled through it are still unfinished.
        if (chance(3))
            dispatcher = std::make_unique<JobBatchDispatcher>(0, batchSizes[random() % 3], &scheduler);
        if (chance(8))
        {
            // Waiting on a copy keeps the handle for later dependants.
            JobGroupHandle copy = handles[random() % static_cast<uint32_t>(i + 1)];
            JobScheduler::WaitForJobGroup(copy);
        }
    }
    // Ends the last dispatcher before the final waits, so those also cover groups whose dispatcher
    // is gone.
    dispatcher.reset();
    std::vector<int> order(graph.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Waiting in random order makes the waits meet groups whose dependencies are still open as
    // well as groups that completed long ago. After this loop no job can touch the graph any more,
    // so the plain reads below see final values.
    std::shuffle(order.begin(), order.end(), random);
    for (int index : order)
        JobScheduler::WaitForJobGroup(handles[index]);

    std::vector<uint64_t> values(graph.size());
    for (const SoakGroup& group : graph)
    {
        values[group.id] = group.sum.load();
        EXPECT_EQ(group.jobs, group.ran.load()) << "group " << group.id;
        EXPECT_EQ(group.kind == 2 ? 1 : 0, group.completions.load()) << "group " << group.id;
        EXPECT_EQ(0, group.completionsEarly.load()) << "group " << group.id;
        if (group.dependency >= 0)
        {
            const SoakGroup& before = graph[group.dependency];
            // A group without a completion keeps the stamp 0, so the maximum falls back to the end
            // of its last job. With a completion, the later completion stamp counts.
            const uint64_t beforeEnd = std::max(before.maxEnd.load(), before.completionStamp.load());
            EXPECT_GT(group.minStart.load(), beforeEnd) << "group " << group.id << " after " << before.id;
        }
    }
    EXPECT_EQ(SoakOracle(graph), values) << "seed " << seed;
    return values;
}

TEST_P(JobSchedulerTest, RandomDependencyGraphsGiveTheSerialResults)
{
    // Two producers build graphs side by side on the same scheduler.
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        // The seeds of the two producers never meet: this one uses 977, 1954 and so on, the other
        // 1 to 40. Each checks its own graph, although a wait in one may run jobs of the other.
        std::thread other([this, seed]() { RunSoakGraph(m_Scheduler, seed * 977, 200); });
        RunSoakGraph(m_Scheduler, seed, 400);
        other.join();
    }
}

TEST(JobScheduler, SingleThreadedModeGivesTheSameResults)
{
    Watchdog watchdog("SingleThreadedModeGivesTheSameResults");
    std::vector<uint64_t> expected;
    // The first pass, without workers, supplies the expected values and the second, with three
    // workers, must match them. Both use seed 42 and so the same graph.
    for (int workers : {0, 3})
    {
        JobScheduler scheduler(workers, 65536, -1, 0, "Same Results", "Same Worker");
        const std::vector<uint64_t> values = RunSoakGraph(scheduler, 42, 200);
        if (expected.empty())
            expected = values;
        else
            EXPECT_EQ(expected, values);
    }
}

TEST(JobScheduler, AStaleHandleReadsCompletedWhileItsGroupIsReused)
{
    Watchdog watchdog("AStaleHandleReadsCompletedWhileItsGroupIsReused");
    // Without workers the pools hand the same group back at once.
    JobScheduler scheduler(0, 65536, -1, 0, "Stale", "Stale Worker");
    std::atomic<int> runs{0};
    auto count = [](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); };

    JobGroupHandle handle;
    scheduler.ScheduleJob(handle, count, &runs);
    const JobGroupHandle stale = handle;
    // Nothing runs in the background without workers, so the group is certain to be unfinished at
    // this point.
    EXPECT_FALSE(JobScheduler::IsJobGroupCompleted(stale));
    JobScheduler::WaitForJobGroup(handle);
    EXPECT_FALSE(handle.IsValid());
    // The first wait cleared the handle; a second one must return without running anything, which
    // the count of 1 confirms.
    JobScheduler::WaitForJobGroup(handle);
    EXPECT_EQ(1, runs.load());
    EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(stale));

    // Reused while released (its jobs ready).
    JobGroupHandle running;
    scheduler.ScheduleJob(running, count, &runs);
    ASSERT_EQ(stale.group, running.group) << "the test needs the group to be recycled";
    EXPECT_FALSE(JobScheduler::IsJobGroupCompleted(running));
    EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(stale));
    // WaitForJobGroup clears the handle it is given, so a copy is used up here and stale stays
    // available for the checks further down.
    JobGroupHandle staleCopy = stale;
    JobScheduler::WaitForJobGroup(staleCopy);
    EXPECT_EQ(1, runs.load()) << "waiting on the stale handle ran the new group";
    const JobGroupHandle staleRunning = running;
    JobScheduler::WaitForJobGroup(running);
    EXPECT_EQ(2, runs.load());

    // Reused while pending (gathered, not yet kicked).
    {
        JobBatchDispatcher dispatcher(0, kJobBatchSizeNever, &scheduler);
        JobGroupHandle pending;
        dispatcher.ScheduleJob(pending, count, &runs);
        ASSERT_EQ(stale.group, pending.group);
        EXPECT_FALSE(JobScheduler::IsJobGroupCompleted(pending));
        EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(stale));
        // The group is now in its third use, so two older versions of the same pointer are tested
        // against it at once.
        EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(staleRunning));
        dispatcher.Kick();
        JobScheduler::WaitForJobGroup(pending);
    }
    EXPECT_EQ(3, runs.load());
}

TEST(JobScheduler, WithoutWorkersTheMainThreadRunsJobsThatAnotherThreadMadeReady)
{
    Watchdog watchdog("WithoutWorkersTheMainThreadRunsJobsThatAnotherThreadMadeReady");
    JobScheduler scheduler(0, 65536, -1, 0, "No Workers", "Worker");
    struct Held
    {
        Gate gate;
        std::atomic<bool> started{false};
    } held;
    JobGroupHandle dependency;
    scheduler.ScheduleJob(dependency, [](void* data) {
        Held& h = *static_cast<Held*>(data);
        h.started.store(true);
        h.gate.Pass();
    }, &held);
    // Another thread runs the dependency while waiting for it; the main
    // thread's job is parked on it, so the main thread finds nothing to run
    // until that thread completes the dependency and makes the job ready.
    std::thread other([dependency]() mutable { JobScheduler::WaitForJobGroup(dependency); });
    // The main thread may go on only when the other thread has taken the dependency. Otherwise its
    // own wait below could pick that job up, and it would stand at the gate instead of finding
    // nothing to run.
    ASSERT_TRUE(WaitUntil([&held]() { return held.started.load(); }));
    std::atomic<int> runs{0};
    JobGroupHandle dependant;
    scheduler.ScheduleJobAfter(dependant, [](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &runs,
                               dependency);
    std::thread opener([&held]() {
        // The pause gives the main thread time to reach its wait with nothing to run. The result
        // does not depend on it: if the gate opens sooner, the job still runs once.
        Thread::Sleep(0.02);
        held.gate.open.store(true);
    });
    JobScheduler::WaitForJobGroup(dependant);
    opener.join();
    other.join();
    EXPECT_EQ(1, runs.load());
}

TEST(JobScheduler, ExecuteOneJobRunsOneJobAtATimeWithoutWorkers)
{
    JobScheduler scheduler(0, 65536, -1, 0, "One At A Time", "Worker");
    std::atomic<int> runs{0};
    JobGroupHandle handle;
    scheduler.ScheduleParallelJob(
        handle, [](void* data, uint32_t) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &runs, 3, nullptr);
    for (int expected = 1; expected <= 3; ++expected)
    {
        EXPECT_TRUE(scheduler.ExecuteOneJob());
        EXPECT_EQ(expected, runs.load());
    }
    // The three jobs are used up, so the fourth call has nothing to do. The handle was never
    // waited for and still reads completed, because the third job finished the group.
    EXPECT_FALSE(scheduler.ExecuteOneJob());
    EXPECT_TRUE(JobScheduler::IsJobGroupCompleted(handle));
}

// Takes a null argument and does nothing, so the measured rounds consist of the scheduler's own
// work alone.
void NoOp(void*, uint32_t)
{
}

TEST(JobScheduler, WarmPoolsDoNotAllocate)
{
    Watchdog watchdog("WarmPoolsDoNotAllocate");
    JobScheduler scheduler(2, 65536, -1, 0, "Warm", "Warm Worker");
    // Fill the pools far beyond what the rounds below hold at once: 64 groups
    // of 16 jobs held behind a gate. (A worker paused between finishing a
    // group and recycling it holds one group and one node back.)
    {
        Gate gate;
        JobGroupHandle gated;
        scheduler.ScheduleJob(gated, [](void* data) { static_cast<Gate*>(data)->Pass(); }, &gate,
                              kJobScheduleReleaseNow);
        JobGroupHandle handles[64];
        for (JobGroupHandle& handle : handles)
            scheduler.ScheduleParallelJobAfter(handle, NoOp, nullptr, 16, gated, nullptr, kJobScheduleReleaseNow);
        gate.open.store(true);
        for (JobGroupHandle& handle : handles)
            JobScheduler::WaitForJobGroup(handle);
        JobScheduler::WaitForJobGroup(gated);
    }
    // The main thread's wait record comes with its first sleeping wait: on a
    // job that a worker has taken and that is held at a gate until the record
    // is parked on its group.
    {
        struct Held
        {
            Gate gate;
            std::atomic<bool> started{false};
        } held;
        JobGroupHandle sleeper;
        scheduler.ScheduleJob(sleeper, [](void* data) {
            Held& h = *static_cast<Held*>(data);
            h.started.store(true);
            h.gate.Pass();
        }, &held, kJobScheduleReleaseNow);
        ASSERT_TRUE(WaitUntil([&held]() { return held.started.load(); }));
        Gate& gate = held.gate;
        // Read out before the wait, because WaitForJobGroup clears sleeper while the opener still
        // needs the group to see the record appear.
        JobGroup* group = sleeper.group;
        std::thread opener([&gate, group]() {
            WaitUntil([group]() { return LoadGroupStateNode(group) != nullptr; });
            gate.open.store(true);
        });
        JobScheduler::WaitForJobGroup(sleeper);
        opener.join();
    }
    // Both workers must have started (a thread's start allocates its
    // temporary allocator): two jobs that wait for each other prove it.
    {
        std::atomic<int> running{0};
        JobGroupHandle pair;
        scheduler.ScheduleParallelJob(pair, [](void* data, uint32_t) {
            std::atomic<int>& count = *static_cast<std::atomic<int>*>(data);
            count.fetch_add(1);
            WaitUntil([&count]() { return count.load() == 2; });
        }, &running, 2, nullptr, kJobScheduleReleaseNow);
        // This thread must not call WaitForJobGroup any earlier: it could run one of the two jobs
        // itself, and then a single worker would be enough to let both finish.
        ASSERT_TRUE(WaitUntil([&running]() { return running.load() == 2; }));
        JobScheduler::WaitForJobGroup(pair);
    }
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemThread);
    ASSERT_NE(nullptr, allocator);
    // Everything above has to come before this reading. From here on a single allocation from this
    // allocator, by whichever thread, makes the final comparison fail.
    const uint32_t before = allocator->GetNumberOfAllocations();
    for (int round = 0; round < 200; ++round)
    {
        JobGroupHandle first, second;
        scheduler.ScheduleParallelJob(first, NoOp, nullptr, 8, nullptr, kJobScheduleReleaseNow);
        scheduler.ScheduleParallelJobAfter(second, NoOp, nullptr, 8, first, nullptr, kJobScheduleReleaseNow);
        JobScheduler::WaitForJobGroup(second);
        JobScheduler::WaitForJobGroup(first);
    }
    EXPECT_EQ(before, allocator->GetNumberOfAllocations());
}

TEST(JobScheduler, QuitNowDropsWhatIsLeftWithoutLeaking)
{
    Watchdog watchdog("QuitNowDropsWhatIsLeftWithoutLeaking");
    // Declared outside the block so that it outlives the scheduler, whose worker may still be
    // adding to it during the shutdown.
    std::atomic<int> runs{0};
    {
        JobScheduler scheduler(1, 65536, -1, 0, "Quit Now", "Quit Worker");
        JobGroupHandle slow, after;
        scheduler.ScheduleParallelJob(
            slow,
            [](void* data, uint32_t) {
                Thread::Sleep(0.001);
                static_cast<std::atomic<int>*>(data)->fetch_add(1);
            },
            &runs, 200, nullptr);
        scheduler.ScheduleJobAfter(after, [](void*) {}, nullptr, slow);
        // The only worker would need at least 200 ms for 200 jobs of 1 ms each, and the shutdown
        // comes right after the scheduling, so most of them are still waiting. Neither handle may
        // be waited for afterwards.
        scheduler.Shutdown(kJobSchedulerQuitNow);
        // The leak check of the sanitizer run sees the groups and nodes left
        // in the queues freed with the pools.
    }
    EXPECT_LT(runs.load(), 200);
}

TEST(JobScheduler, AffinityMasksNeverShiftOutOfRange)
{
    struct Case
    {
        int32_t processor;
        int32_t worker;
        int32_t mask;
    };
    // A negative processor gives -1 whatever the worker. Otherwise the bit number wraps at 32: 30
    // + 3 = 33 becomes bit 1, mask 2, and 31 + 0 is the sign bit, INT32_MIN. INT32_MAX + 1 does
    // not fit an int32_t, yet has to come out as bit 0, mask 1.
    const Case cases[] = {
        {-1, 0, -1}, {-5, 3, -1}, {0, 0, 1}, {0, 1, 2}, {2, 3, 32}, {31, 0, INT32_MIN}, {30, 3, 2}, {INT32_MAX, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, ComputeWorkerAffinityMask(c.processor, c.worker)) << c.processor << "+" << c.worker;
}

TEST(JobScheduler, WorkerCountsAreClampedAndNamesKept)
{
    // A negative count is taken as 0, the single-threaded mode.
    JobScheduler none(-3, 65536, -1, 0, "Negative", "Worker");
    EXPECT_EQ(0, none.GetWorkerCount());
    JobScheduler two(2, 65536, 0, kJobSchedulerFlagMain, "Named Scheduler", "Named Worker");
    EXPECT_EQ(2, two.GetWorkerCount());
    EXPECT_STREQ("Named Scheduler", two.GetName());
    EXPECT_STREQ("Named Worker", two.GetThreadName());
    EXPECT_EQ(kJobSchedulerFlagMain, two.GetFlags());
}
}

// The pending queues of all schedulers pass their nodes through the shared
// pools: a node one scheduler's workers are still reading as their queue's
// head may meanwhile serve as another scheduler's dummy. A scheduler that
// stops while others run must not free it (the thread sanitizer and the
// address sanitizer see such a free against the other's read).
TEST(JobScheduler, SchedulersStoppingBesideABusyOneFreeNoNodeItsWorkersRead)
{
    Watchdog watchdog("SchedulersStoppingBesideABusyOneFreeNoNodeItsWorkersRead", 120.0);
    JobScheduler busy(6, 65536, -1, 0, "Busy", "Busy Worker");
    std::atomic<bool> stop{false};
    std::atomic<int> busyRuns{0};
    // Each feeder keeps eight small groups in flight and waits for them before it looks at stop
    // again, so it leaves no job behind when it ends.
    auto feed = [&busy, &stop, &busyRuns]() {
        while (!stop.load())
        {
            JobGroupHandle handles[8];
            for (JobGroupHandle& handle : handles)
                busy.ScheduleParallelJob(handle, [](void* data, uint32_t) {
                    static_cast<std::atomic<int>*>(data)->fetch_add(1, std::memory_order_relaxed);
                }, &busyRuns, 2, nullptr);
            for (JobGroupHandle& handle : handles)
                JobScheduler::WaitForJobGroup(handle);
        }
    };
    std::thread feeders[2] = {std::thread(feed), std::thread(feed)};
    std::atomic<int> shortRuns{0};
    constexpr int kRounds = 400;
    // Each round creates, uses and stops a scheduler while the busy one keeps passing nodes
    // through the pools. The overlap that matters is a matter of timing, hence the many
    // repetitions.
    for (int round = 0; round < kRounds; ++round)
    {
        JobScheduler brief(2, 65536, -1, 0, "Brief", "Brief Worker");
        JobGroupHandle handles[8];
        for (JobGroupHandle& handle : handles)
            brief.ScheduleParallelJob(handle, [](void* data, uint32_t) {
                static_cast<std::atomic<int>*>(data)->fetch_add(1, std::memory_order_relaxed);
            }, &shortRuns, 2, nullptr);
        for (JobGroupHandle& handle : handles)
            JobScheduler::WaitForJobGroup(handle);
        brief.Shutdown(kJobSchedulerQuitWhenIdle);
    }
    stop.store(true);
    for (std::thread& feeder : feeders)
        feeder.join();
    // Eight groups of two jobs make 16 per round, 6400 in all.
    EXPECT_EQ(kRounds * 16, shortRuns.load());
    // The total of the feeders depends on timing, but they wait for whole groups of two jobs, so
    // an odd number would mean a job lost or run twice.
    EXPECT_EQ(0, busyRuns.load() % 2);
}
