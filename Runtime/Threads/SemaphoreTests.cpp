/*
 * Checks the count, Reset and interrupted waits by parking a thread in WaitForSignal and watching
 * a flag it sets only after waking.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace
{
// Atomic because the handler adds to it on the waiter's thread while the test thread polls it.
std::atomic<int> s_SignalsHandled{0};

void CountSignal(int)
{
    ++s_SignalsHandled;
}

TEST(Semaphore, SignalsAreCountedAndResetDropsThem)
{
    Semaphore semaphore;
    semaphore.Signal(2);
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();

    semaphore.Signal(3);
    semaphore.Signal(0);
    semaphore.Signal(-4);
    // Three counts are pending here, since 0 and -4 add none; had one survived, the waiter would
    // wake before the Signal below.
    semaphore.Reset();
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woke = true;
    });
    Thread::Sleep(0.03);
    EXPECT_FALSE(woke.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

TEST(Semaphore, AWaitOutlastsSignalsDeliveredToTheWaitingThread)
{
    // Without SA_RESTART an interrupted sem_wait returns EINTR.
    struct sigaction action = {};
    // Installed before any pthread_kill, because the default action of SIGUSR1 ends the process.
    action.sa_handler = &CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction previous = {};
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));

    Semaphore semaphore;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woke = true;
    });
    s_SignalsHandled = 0;
    // A pending signal is not queued twice: send the next one only after the
    // last was handled, so that three really interrupt the wait.
    for (int i = 0; i < 3; ++i)
    {
        Thread::Sleep(0.01);
        pthread_kill(waiter.native_handle(), SIGUSR1);
        // Gives up after 2000 sleeps of 1 ms, about two seconds, so an unhandled signal fails the
        // count check instead of hanging the test.
        for (int wait = 0; wait < 2000 && s_SignalsHandled.load() < i + 1; ++wait)
            Thread::Sleep(0.001);
    }
    Thread::Sleep(0.01);
    EXPECT_EQ(3, s_SignalsHandled.load());
    EXPECT_FALSE(woke.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
    sigaction(SIGUSR1, &previous, nullptr);
}
}
