/*
 * Probes the mutex from a second std::thread, because a TryLock by the holder succeeds and would
 * prove nothing about exclusion.
 */
#include "Runtime/Threads/Mutex.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
bool TryLockElsewhere(Mutex& mutex)
{
    bool acquired = false;
    std::thread other([&] {
        acquired = mutex.TryLock();
        // Released on the thread that acquired it, as only the holder may unlock.
        if (acquired)
            mutex.Unlock();
    });
    other.join();
    return acquired;
}

TEST(Mutex, TheOwnerMayLockAgainAndOthersGetItOnlyAfterTheLastUnlock)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(TryLockElsewhere(mutex));
    mutex.Unlock();
    mutex.Unlock();
    // Two locks and the TryLock make three holds, so one is left after two unlocks.
    EXPECT_FALSE(TryLockElsewhere(mutex));
    mutex.Unlock();
    EXPECT_TRUE(TryLockElsewhere(mutex));
}

TEST(Mutex, BlockUntilUnlockedWaitsForTheHolder)
{
    Mutex mutex;
    std::atomic<bool> locked{false};
    std::atomic<bool> released{false};
    std::thread holder([&] {
        ScopedMutexLock lock(mutex);
        locked = true;
        Thread::Sleep(0.02);
        released = true;
    });
    // Otherwise BlockUntilUnlocked could run before the holder has locked, and released would
    // still be false.
    while (!locked)
        Thread::Sleep(0.0005);
    mutex.BlockUntilUnlocked();
    EXPECT_TRUE(released.load());
    holder.join();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}
}
