/*
 * Exercises engine threads from the owner's side: starting, quitting, joining, priorities, names,
 * sleep times, the main thread's identity and the counts of started threads. A body handed to Run
 * is a plain function pointer, so it captures nothing and reports through its user data, which
 * lives on the test's stack. Values that both sides use while the thread runs are atomic; plain
 * results are read after the join. Thread counts, environment variables and the main thread's
 * identity belong to the whole process, so the tests compare counts with a starting value and undo
 * what they set.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/SingleThreadedCheck.h"
#include "Runtime/Testing/ThreadStartCount.h"
#include "Runtime/Threads/Internal/ThreadSleepTime.h"
#include "Runtime/Testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

namespace
{
// On Linux the nice value belongs to the single thread and an id of 0 means the caller, so this
// has to run on the thread being measured.
int CurrentThreadNice()
{
    errno = 0;
    return getpriority(PRIO_PROCESS, 0);
}

// Has the signature that both Thread::Run and pthread_create take, so the same body serves engine
// threads and raw ones.
void* ReturnAtOnce(void*)
{
    return nullptr;
}

TEST(Thread, AThreadThatReturnsAtOnceIsJoinedOnceAndCanRunAgain)
{
    LogCapture log;
    Thread thread;
    int value = 0;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            *static_cast<int*>(data) = 42;
            return nullptr;
        },
        &value));
    thread.WaitForExit();
    // The join also orders the body's write before the read below, which is why value can be a
    // plain int.
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(42, value);
    // The handle was cleared by the first join, so this call must return without an error; the
    // empty log at the end of the test confirms it.
    thread.WaitForExit();

    ASSERT_TRUE(thread.Run(ReturnAtOnce, nullptr));
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(0u, log.Count());
}

TEST(Thread, WaitForExitWithQuitStopsAPollingThreadAndRunClearsTheRequest)
{
    struct Context
    {
        Thread* thread;
        std::atomic<int> loops{0};
        // Starts as true so that the check for false passes only if the body really stored what it
        // saw.
        std::atomic<bool> quitAtStart{true};
    } context;
    Thread thread;
    context.thread = &thread;
    auto body = [](void* data) -> void* {
        Context* context = static_cast<Context*>(data);
        context->quitAtStart = context->thread->IsQuitSignaled();
        while (!context->thread->IsQuitSignaled())
        {
            ++context->loops;
            Thread::Sleep(0.0005);
        }
        return nullptr;
    };

    // The second pass is the one that tests the clearing: the first leaves the quit request set,
    // so without a reset in Run the body would leave its loop at once and loops would stay 0.
    for (int run = 0; run < 2; ++run)
    {
        context.loops = 0;
        ASSERT_TRUE(thread.Run(body, &context));
        // The body stores quitAtStart before its first increment, so once loops is above 0 the
        // value checked below is the one from this run.
        ASSERT_TRUE(WaitUntil([&] { return context.loops.load() > 0; }));
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_FALSE(context.quitAtStart.load());
        thread.WaitForExit(true);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_TRUE(thread.IsQuitSignaled());
    }
}

TEST(Thread, JoiningItselfLogsBothMessagesAndTheThreadStillEnds)
{
    LogCapture log;
    Thread thread;
    thread.SetName("SelfJoiner");
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            static_cast<Thread*>(data)->WaitForExit();
            return nullptr;
        },
        &thread));
    // The owner polls instead of joining, so that the thread's attempt to join itself comes first
    // and finds the handle still there.
    ASSERT_TRUE(WaitUntil([&] { return !thread.IsRunning(); }));

    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(LogType_Error, entries[0].type);
    EXPECT_EQ("***Thread 'SelfJoiner' tried to join itself!***", entries[0].message);
    // The source line reported with each message is compared too, so these numbers are part of the
    // expected output.
    EXPECT_EQ(128, entries[0].line);
    EXPECT_EQ(LogType_Error, entries[1].type);
    // EDEADLK is what pthread_join returns to a thread that names itself.
    EXPECT_EQ("Error joining threads: " + std::to_string(EDEADLK), entries[1].message);
    EXPECT_EQ(135, entries[1].line);

    // The handle is gone (the thread was detached): nothing is left to join.
    thread.WaitForExit();
    EXPECT_EQ(2u, log.Count());
}

TEST(Thread, AStartThatCannotHappenLeavesTheThreadNotRunning)
{
    LogCapture log;
    Thread thread;
    thread.SetName("Refused");

    // A stack larger than the address space: the system refuses the thread.
    EXPECT_FALSE(thread.Run(ReturnAtOnce, nullptr, static_cast<size_t>(1) << 47));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(log.Contains(LogType_Error, "Thread 'Refused' could not be started: error "));

    // The null entry is refused on an object whose previous start also failed, so the object must
    // have come through that failure unchanged.
    EXPECT_FALSE(thread.Run(nullptr, nullptr));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(1u, log.Count(LogType_Error, "Thread 'Refused' cannot run without an entry function."));

    // Nothing to join; the object still works.
    thread.WaitForExit();
    ASSERT_TRUE(thread.Run(ReturnAtOnce, nullptr, 256 * 1024));
    // Started and not yet joined: a second start would lose the first thread.
    EXPECT_FALSE(thread.Run(ReturnAtOnce, nullptr));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Thread 'Refused' is already started; it must be joined before it runs again."));
    // The refused start must have kept the first thread's handle, since this is the join that
    // releases that thread.
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
}

// The count behind the single-threaded test list's check: only a start that
// made a thread counts, and a program that says it is single-threaded fails
// the check once it has started one.
TEST(Thread, StartsAreCountedAndASingleThreadedProgramThatStartedOneFailsItsCheck)
{
    LogCapture log;
    // Other tests in the same process start threads as well, so only the difference from this
    // value means anything.
    const uint32_t before = Thread::GetStartedThreadCount();
    Thread refused;
    EXPECT_FALSE(refused.Run(ReturnAtOnce, nullptr, static_cast<size_t>(1) << 47));
    EXPECT_EQ(before, Thread::GetStartedThreadCount());
    Thread thread;
    ASSERT_TRUE(thread.Run(ReturnAtOnce, nullptr));
    thread.WaitForExit();
    EXPECT_EQ(before + 1, Thread::GetStartedThreadCount());

    unsetenv("DOROD_EXPECT_SINGLE_THREADED");
    // With the variable unset the check passes although this process has just started a thread.
    EXPECT_TRUE(CheckSingleThreadedProgram(true));
    setenv("DOROD_EXPECT_SINGLE_THREADED", "ThreadsTests", 1);
    testing::internal::CaptureStderr();
    const bool passed = CheckSingleThreadedProgram(false);
    const std::string said = testing::internal::GetCapturedStderr();
    // Removed before anything else runs, because the variable would otherwise affect later checks
    // in this process.
    unsetenv("DOROD_EXPECT_SINGLE_THREADED");
    EXPECT_FALSE(passed);
    EXPECT_NE(std::string::npos, said.find("ThreadsTests is in DOROD_SINGLE_THREADED_TESTS"));
    EXPECT_NE(std::string::npos, said.find("move it to DOROD_THREADED_TESTS"));
}

// The single-threaded check also sees threads started outside the engine and
// joined long before the end: every successful pthread_create of a test
// program counts, however the thread was made, and a refused one does not.
TEST(Thread, EveryThreadThatTheProgramStartsIsCountedHoweverItWasStarted)
{
    const uint32_t before = GetCreatedThreadCount();
    std::thread joined([] {});
    joined.join();
    EXPECT_EQ(before + 1, GetCreatedThreadCount());

    pthread_t raw;
    ASSERT_EQ(0, pthread_create(&raw, nullptr, ReturnAtOnce, nullptr));
    pthread_join(raw, nullptr);
    // One std::thread and one raw thread make two. The refused creation below must leave the count
    // there, and the engine thread after it brings it to before + 3.
    EXPECT_EQ(before + 2, GetCreatedThreadCount());

    pthread_attr_t huge;
    pthread_attr_init(&huge);
    ASSERT_EQ(0, pthread_attr_setstacksize(&huge, static_cast<size_t>(1) << 47));
    pthread_t refused;
    EXPECT_NE(0, pthread_create(&refused, &huge, ReturnAtOnce, nullptr));
    EXPECT_EQ(before + 2, GetCreatedThreadCount());
    pthread_attr_destroy(&huge);

    Thread thread;
    ASSERT_TRUE(thread.Run(ReturnAtOnce, nullptr));
    thread.WaitForExit();
    EXPECT_EQ(before + 3, GetCreatedThreadCount());

    // A harness's own threads, started before the program's code ran, are
    // left out of the check; the program's own are not.
    setenv("DOROD_EXPECT_SINGLE_THREADED", "ThreadsTests", 1);
    testing::internal::CaptureStderr();
    // Three threads were created after before was read, so leaving out that many still leaves
    // three and the check has to fail.
    const bool passedWithOwnThreads = CheckSingleThreadedProgram(false, before);
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("DOROD_EXPECT_SINGLE_THREADED");
    EXPECT_FALSE(passedWithOwnThreads);
    EXPECT_NE(std::string::npos, said.find("thread(s) in all"));
}

TEST(Thread, PrioritiesSetBeforeTheStartLowerTheThreadsNiceValue)
{
    const int base = CurrentThreadNice();
    struct Case
    {
        int32_t priority;
        int niceOffset;
    };
    // Offsets are relative to the nice value of the starting thread. The values -1 and 9 lie
    // outside 0 to 5 and act as normal, although GetPriority still returns them as given.
    const Case cases[] = {{0, 10}, {1, 5}, {2, 0}, {3, 0}, {-1, 0}, {9, 0}};
    for (const Case& c : cases)
    {
        Thread thread;
        thread.SetPriority(c.priority);
        EXPECT_EQ(c.priority, thread.GetPriority());
        EXPECT_FALSE(thread.IsRunning());
        // Nice values run from -20 to 19, so -100 shows a body that never stored its result.
        int nice = -100;
        ASSERT_TRUE(thread.Run(
            [](void* data) -> void* {
                *static_cast<int*>(data) = CurrentThreadNice();
                return nullptr;
            },
            &nice));
        thread.WaitForExit();
        // The system stops at 19: with a base of 12, priority 0 gives 19 and not 22.
        EXPECT_EQ(std::min(19, base + c.niceOffset), nice) << "priority " << c.priority;
    }
}

TEST(Thread, SetPriorityAppliesAtOnceToARunningThread)
{
    const int base = CurrentThreadNice();
    struct Context
    {
        std::atomic<bool> started{false};
        std::atomic<bool> lowered{false};
        std::atomic<int> nice{-100};
    } context;
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            Context* context = static_cast<Context*>(data);
            context->started = true;
            while (!context->lowered)
                Thread::Sleep(0.0005);
            context->nice = CurrentThreadNice();
            return nullptr;
        },
        &context));
    // Waiting for the body to start makes SetPriority act on a running thread. The body measures
    // only after lowered is set, so it cannot read the old value by being early.
    ASSERT_TRUE(WaitUntil([&] { return context.started.load(); }));
    thread.SetPriority(kThreadPriorityBackground);
    context.lowered = true;
    thread.WaitForExit();
    EXPECT_EQ(std::min(19, base + 10), context.nice.load());
}

TEST(Thread, NamesAreCutToFifteenBytesAtACharacterBoundary)
{
    struct Case
    {
        const char* name;
        const char* systemName;
    };
    // The system's limit is 16 bytes with the terminating zero. The last name has 14 letters and a
    // two-byte character: a cut at 15 would leave half of that character, so the whole of it goes.
    const Case cases[] = {
        {"Worker Thread", "Worker Thread"},
        {"AsyncReadManage", "AsyncReadManage"},
        {"AsyncReadManager", "AsyncReadManage"},
        {"DorodGfxDeviceWorker", "DorodGfxDeviceW"},
        {"NameWithUmlaut\xC3\xBC", "NameWithUmlaut"},
    };
    for (const Case& c : cases)
    {
        Thread thread;
        thread.SetName(c.name);
        char systemName[32] = {};
        ASSERT_TRUE(thread.Run(
            [](void* data) -> void* {
                // The thread reads its own name, since the system's copy can be asked for only
                // while the thread exists.
                pthread_getname_np(pthread_self(), static_cast<char*>(data), 32);
                return nullptr;
            },
            systemName));
        thread.WaitForExit();
        EXPECT_STREQ(c.systemName, systemName);
        // Only the system's copy is cut; the object still returns the full text.
        EXPECT_STREQ(c.name, thread.GetName());
    }
}

TEST(Thread, SleepTimeSplitsTheSecondsAndCarriesSinglePrecisionRounding)
{
    struct Case
    {
        double seconds;
        int64_t wholeSeconds;
        int64_t nanoseconds;
    };
    // A whole part rounded in single precision can miss the true one either way. For 16777217.3 it
    // is 16777218, leaving -0.7 s, so one second is borrowed to give 16777217 s and 0.3 s. For
    // 100000001.5 it is 100000000, leaving 1.5 s, so one second is carried over. Zero, negative
    // and not-a-number inputs give no time, and 1.0e300 is capped at 1000000000 s.
    const Case cases[] = {
        {0.0, 0, 0},
        {-1.0, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {0.0000004, 0, 0},
        {0.25, 0, 250000000},
        {1.5, 1, 500000000},
        // Rounded up in single precision: 16777218, and 33554436.
        {16777217.3, 16777217, 300000000},
        {33554435.0, 33554435, 0},
        // Rounded down by more than a second: 100000000.
        {100000001.5, 100000001, 500000000},
        {1.0e300, 1000000000, 0},
    };
    for (const Case& c : cases)
    {
        // The split is computed without sleeping, which lets the huge values be tested.
        const SleepTime time = ComputeSleepTime(c.seconds);
        EXPECT_EQ(c.wholeSeconds, time.seconds) << c.seconds;
        // The fraction is kept to the microsecond.
        EXPECT_NEAR(static_cast<double>(c.nanoseconds), static_cast<double>(time.nanoseconds), 1000.0) << c.seconds;
        // A timespec accepts only 0 to 999999999 nanoseconds, so a borrow or carry left undone
        // would show here.
        EXPECT_GE(time.nanoseconds, 0);
        EXPECT_LT(time.nanoseconds, 1000000000);
    }
}

TEST(Thread, SleepLastsAtLeastTheTimeAsked)
{
    const auto start = std::chrono::steady_clock::now();
    Thread::Sleep(0.02);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only the lower bound is checked, as the scheduler may wake the thread later than asked.
    EXPECT_GE(elapsed, 0.02);
    // Nothing is measured for these two: they ask for no sleep and just have to return.
    Thread::Sleep(0.0);
    Thread::Sleep(-5.0);
}

TEST(Thread, AThreadKnowsItselfAndIsNotTheMainThread)
{
    // Relies on the test program having recorded this thread as the main one before the tests run.
    ASSERT_TRUE(Thread::CurrentThreadIsMainThread());
    const ThreadId mainThread = Thread::GetMainThreadID();
    EXPECT_TRUE(pthread_equal(mainThread, Thread::GetCurrentThreadID()));

    struct Context
    {
        ThreadId mainThread;
        // Each flag starts at the opposite of its expected result, so a body that stored nothing
        // would fail the test.
        bool isMain = true;
        bool sameID = true;
        bool isCurrent = false;
        Thread* thread = nullptr;
    } context;
    context.mainThread = mainThread;
    Thread thread;
    context.thread = &thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            Context* context = static_cast<Context*>(data);
            context->isMain = Thread::CurrentThreadIsMainThread();
            context->sameID = pthread_equal(Thread::GetCurrentThreadID(), context->mainThread) != 0;
            context->isCurrent = context->thread->IsCurrentThread();
            return nullptr;
        },
        &context));
    thread.WaitForExit();
    EXPECT_FALSE(context.isMain);
    EXPECT_FALSE(context.sameID);
    EXPECT_TRUE(context.isCurrent);
    // Asked from the test's own thread and after the join, when the object no longer stands for a
    // live thread.
    EXPECT_FALSE(thread.IsCurrentThread());
}

TEST(Thread, SetCurrentThreadAsMainThreadMovesTheMainIdentity)
{
    // A plain thread: an engine Thread that ended as "the main thread" would
    // tear the memory manager down in its clean-up.
    bool mainThere = false;
    std::thread other([&] {
        Thread::SetCurrentThreadAsMainThread();
        mainThere = Thread::CurrentThreadIsMainThread();
    });
    other.join();
    // Read between the join and the restoring call below, the only span in which this thread is
    // not the main one.
    const bool mainHere = Thread::CurrentThreadIsMainThread();
    // The identity is restored before any expectation is checked, so later tests find the main
    // thread they rely on.
    Thread::SetCurrentThreadAsMainThread();
    EXPECT_TRUE(mainThere);
    EXPECT_FALSE(mainHere);
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
}
}
