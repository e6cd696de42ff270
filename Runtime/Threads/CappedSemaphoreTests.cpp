/*
 * The tests watch the semaphore through GetCount, whose negative values tell how many waiters have
 * taken a place in the queue. They wait for such a value before they signal, so that the signal
 * meets a waiter already counted. The last test runs many waits against the same number of
 * signals.
 */
#include "Runtime/Threads/CappedSemaphore.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
TEST(CappedSemaphore, SignalsBeyondTheMaximumAreDroppedAndWakeNobody)
{
    CappedSemaphore semaphore(4);
    semaphore.Signal(10);
    EXPECT_EQ(4, semaphore.GetCount());
    // The count is already at the maximum, so Signal returns without changing it.
    semaphore.Signal(1);
    EXPECT_EQ(4, semaphore.GetCount());
    for (int i = 0; i < 4; ++i)
        semaphore.WaitForSignal();
    EXPECT_EQ(0, semaphore.GetCount());

    // Had the dropped signals reached the semaphore, this waiter would not sleep.
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return semaphore.GetCount() == -1; }));
    // Gives a waiter that was wrongly let through time to set the flag before it is checked.
    Thread::Sleep(0.03);
    EXPECT_FALSE(done.load());
    semaphore.Signal(1);
    waiter.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(0, semaphore.GetCount());
}

TEST(CappedSemaphore, ASignalWakesExactlyTheSleepersItCovers)
{
    CappedSemaphore semaphore(4);
    std::atomic<int> woken{0};
    std::thread first([&] {
        semaphore.WaitForSignal();
        ++woken;
    });
    std::thread second([&] {
        semaphore.WaitForSignal();
        ++woken;
    });
    ASSERT_TRUE(WaitUntil([&] { return semaphore.GetCount() == -2; }));

    semaphore.Signal(1);
    // Raising the count from -2 to -1 covers one sleeper. Either thread may be the one, so the
    // test counts wake-ups and does not name a thread.
    ASSERT_TRUE(WaitUntil([&] { return woken.load() == 1; }));
    Thread::Sleep(0.03);
    EXPECT_EQ(1, woken.load());
    EXPECT_EQ(-1, semaphore.GetCount());

    // From -1 the count rises to the maximum and only the one sleeper is woken.
    semaphore.Signal(10);
    first.join();
    second.join();
    EXPECT_EQ(2, woken.load());
    // -1 + 10 is capped at 4, and the wake-ups are min(4, 0) - min(-1, 0) = 1; the four places
    // left are free for later waits.
    EXPECT_EQ(4, semaphore.GetCount());
}

TEST(CappedSemaphore, ManyWaitersAndSignalersBalanceOut)
{
    const int kThreads = 4;
    const int kRounds = 2000;
    CappedSemaphore semaphore(kThreads);
    std::atomic<int> taken{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < kThreads; ++t)
        waiters.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                semaphore.WaitForSignal();
                ++taken;
            }
        });
    // One signal per wait, given only while it cannot be dropped (the count
    // stays below the maximum), so every waiter finishes.
    for (int given = 0; given < kThreads * kRounds;)
    {
        // Only this thread signals, and waiters can only lower the count, so room seen here is
        // still there when Signal runs. A dropped signal would leave a waiter asleep and the join
        // below hanging.
        if (semaphore.GetCount() < kThreads)
        {
            semaphore.Signal(1);
            ++given;
        }
        else
        {
            Thread::Sleep(0);
        }
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(kThreads * kRounds, taken.load());
    EXPECT_EQ(0, semaphore.GetCount());
}
}
