/*
 * Checks TLSAllocator<StackAllocator> on threads of the tests' own: routing and release, separate
 * stacks, more threads than the table lists, and the error for a second instance. In the
 * multi-thread tests the workers bind a stack, allocate and meet the main thread at one Gate; a
 * second Gate holds them while it reads the sums. Workers clean up before they end, since a
 * binding is not released by itself.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace
{
const char* const kOnlyOneInstance = "Only one instance of the TLS allocator is allowed because of TLS implementation";

// A stack allocator the way the memory manager makes one: the object itself
// under label 13, handed to the TLS allocator, which owns it from then on.
StackAllocator* NewStack(size_t blockSize)
{
    void* memory = MemoryAllocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, "", 0);
    return new (memory) StackAllocator(blockSize, kMemTempOverflow, "ALLOC_TEMP_THREAD");
}

// A latch for the threads of one test.
class Gate
{
public:
    explicit Gate(int count) : m_Count(count) {}
    // Counts the caller in and blocks until the count is zero; the last arrival wakes the others.
    // The predicate is checked under the mutex, so a late caller passes and a spurious wake-up
    // waits again.
    void ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (--m_Count == 0)
            m_Condition.notify_all();
        m_Condition.wait(lock, [this] { return m_Count <= 0; });
    }
    void WaitForAll(int remaining)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Condition.wait(lock, [&] { return m_Count <= remaining; });
    }
    // Opens the gate without arrivals: a Gate built with 1 holds WaitForAll(0) until this call
    // sets the count to 0.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Count = 0;
        m_Condition.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    int m_Count;
};
}

// Each test works on its own threads so that the process's own label-1
// binding of the main thread is left alone (the thread-local key is shared).
TEST(TLSAllocator, RoutesToTheCallingThreadsStackAndReleasesItAtCleanup)
{
    TLSAllocator<StackAllocator> tls("TestTLS");
    std::thread worker([&] {
        EXPECT_FALSE(tls.IsAssigned());
        EXPECT_EQ(tls.Allocate(64, 16), nullptr);
        EXPECT_EQ(tls.Reallocate(nullptr, 64, 16), nullptr);
        // The made-up address 64 is never read, because the call stops at the missing allocator.
        EXPECT_FALSE(tls.TryDeallocate(reinterpret_cast<void*>(64)));
        EXPECT_FALSE(tls.Contains(reinterpret_cast<void*>(64)));

        StackAllocator* stack = NewStack(8192);
        tls.ThreadInitialize(stack);
        EXPECT_TRUE(tls.IsAssigned());
        EXPECT_EQ(tls.GetCurrentAllocator(), stack);

        void* a = tls.Allocate(100, 16);
        void* b = tls.Allocate(300, 16);
        ASSERT_TRUE(stack->InBlock(a));
        ASSERT_TRUE(stack->InBlock(b));
        EXPECT_TRUE(tls.Contains(b));
        EXPECT_EQ(tls.GetPtrSize(b), 300u);
        EXPECT_EQ(tls.GetAllocatedMemorySize(), 400u);
        // Two live blocks with a 16-byte header each.
        EXPECT_EQ(tls.GetOverheadSize(), 32u);
        EXPECT_EQ(tls.GetReservedMemorySize(), 8192u);
        b = tls.Reallocate(b, 600, 16);
        EXPECT_EQ(tls.GetPtrSize(b), 600u);
        EXPECT_TRUE(tls.TryDeallocate(b));
        tls.Deallocate(a);
        EXPECT_EQ(tls.GetAllocatedMemorySize(), 0u);
        tls.FrameMaintenance(false);

        // This destroys and frees the stack, so the local pointer must not be used from here on;
        // only tls is asked.
        tls.ThreadCleanup();
        EXPECT_FALSE(tls.IsAssigned());
        EXPECT_EQ(tls.GetReservedMemorySize(), 0u);
        tls.ThreadCleanup(); // nothing left to release
    });
    worker.join();
}

TEST(TLSAllocator, EveryThreadHasItsOwnStack)
{
    TLSAllocator<StackAllocator> tls("TestTLS");
    const int kThreads = 4;
    // The extra arrival is the main thread's, so it passes only once all four workers have bound
    // and allocated.
    Gate bound(kThreads + 1);
    Gate done(1);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back([&, t] {
            StackAllocator* stack = NewStack(4096);
            tls.ThreadInitialize(stack);
            // Sizes and fill bytes differ per thread, so memory shared by two threads would show
            // up as wrong bytes.
            char* p = static_cast<char*>(tls.Allocate(100 + t, 16));
            if (!stack->InBlock(p))
                failures++;
            memset(p, t, 100 + t);
            bound.ArriveAndWait();
            // Without this wait a worker could clean up before the main thread has read the sums.
            done.WaitForAll(0);
            for (int i = 0; i < 100 + t; i++)
                if (p[i] != t)
                    failures++;
            tls.Deallocate(p);
            tls.ThreadCleanup();
        });
    }
    bound.ArriveAndWait();
    EXPECT_EQ(tls.GetReservedMemorySize(), kThreads * 4096u);
    EXPECT_EQ(tls.GetAllocatedMemorySize(), 100u + 101u + 102u + 103u);
    done.Release();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(tls.GetReservedMemorySize(), 0u);
}

// The table lists 128 threads; the others still get their own stack.
TEST(TLSAllocator, ThreadsBeyondTheTableWorkButAreNotSummed)
{
    TLSAllocator<StackAllocator> tls("TestTLS");
    // 128 + 3 = 131 threads, all bound at the same time, so no slot becomes free for the last
    // three.
    const int kThreads = TLSAllocator<StackAllocator>::kMaxThreadTempAllocators + 3;
    Gate bound(kThreads + 1);
    Gate done(1);
    std::atomic<int> served{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back([&] {
            StackAllocator* stack = NewStack(1024);
            tls.ThreadInitialize(stack);
            void* p = tls.Allocate(64, 16);
            if (stack->InBlock(p))
                served++;
            bound.ArriveAndWait();
            done.WaitForAll(0);
            tls.Deallocate(p);
            // Cleanup finds the stack through the thread-local pointer and not the table, so
            // unlisted stacks are released as well.
            tls.ThreadCleanup();
        });
    }
    bound.ArriveAndWait();
    EXPECT_EQ(served.load(), kThreads);
    // Which three threads are left out depends on timing, but the stacks are alike, so the sums
    // are fixed: 131072 bytes reserved and 8192 allocated.
    EXPECT_EQ(tls.GetReservedMemorySize(), 128u * 1024u);
    EXPECT_EQ(tls.GetAllocatedMemorySize(), 128u * 64u);
    done.Release();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tls.GetReservedMemorySize(), 0u);
}

TEST(TLSAllocator, OnlyOneInstanceIsAllowed)
{
    TLSAllocator<StackAllocator> first("TestTLS");
    // The capture starts after the first instance is built, so only the second one's message is
    // counted.
    LogCapture capture;
    {
        TLSAllocator<StackAllocator> second("TestTLS2");
        ASSERT_EQ(capture.Count(LogType_Error, kOnlyOneInstance), 1u);
        // The constructor logs the literal 20 and not __LINE__, so edits to TLSAllocator.cpp do
        // not shift this number.
        EXPECT_EQ(capture.Entries()[0].line, 20);
        EXPECT_EQ(capture.Entries()[0].mode, 1);
    }
}
