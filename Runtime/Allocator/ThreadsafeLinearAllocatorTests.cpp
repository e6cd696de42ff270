#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/BytePattern.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
const char* const kInvalidPointer = "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";
const char* const kFourFrames =
    "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
const char* const kRemaining =
    "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance";

uint64_t SizeWord(const void* p) { return reinterpret_cast<const uint64_t*>(p)[-2]; }
uint64_t TagWord(const void* p) { return reinterpret_cast<const uint64_t*>(p)[-1]; }

void LinearFill(void* p, size_t size, uint32_t seed)
{
    BytePattern{static_cast<uint8_t>(seed * 131), 1, 0}.Fill(p, size);
}

bool LinearCheck(const void* p, size_t size, uint32_t seed)
{
    return BytePattern{static_cast<uint8_t>(seed * 131), 1, 0}.Holds(p, size);
}
}

// The two words in front of an allocation, bit by bit.
TEST(ThreadsafeLinearAllocator, HeaderWordsFollowTheTagLayout)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TestLinear");
    EXPECT_EQ(allocator.GetNumBlocks(), 1);
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), 0);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 4096u);

    allocator.FrameMaintenance(false); // frame index 1
    const int aligns[] = {16, 32, 64, 256};
    for (int align : aligns)
    {
        void* p = allocator.Allocate(40, align);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
        EXPECT_EQ(SizeWord(p), 40u);
        const uint64_t tag = TagWord(p);
        EXPECT_EQ(tag & 0xFF, 0u) << "block index";
        EXPECT_EQ(tag & 0x100, 0u) << "overflow bit";
        const uint64_t distance = (tag >> 9) & 0x7FFFFF;
        EXPECT_GE(distance, 16u);
        EXPECT_LE(distance, static_cast<uint64_t>(align) + 15);
        EXPECT_EQ((tag >> 32) & 0x0FFFFFFF, 0x0D06F00Du);
        EXPECT_EQ(tag >> 60, 1u) << "frame index";
        EXPECT_TRUE(allocator.Contains(p));
        EXPECT_EQ(allocator.GetPtrSize(p), 40u);
        allocator.Deallocate(p);
        EXPECT_EQ((TagWord(p) >> 32) & 0x0FFFFFFF, 0x0DCDCDCDu);
    }
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST(ThreadsafeLinearAllocator, RequestsAsLargeAsABlockAreServedByLabel3)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TestLinear");
    BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
    ASSERT_NE(overflow, nullptr);
    const size_t before = overflow->GetAllocatedMemorySize();

    // need = size + align + 15 reaches the block size.
    void* p = allocator.Allocate(4096 - 16 - 15, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 1);
    EXPECT_NE(TagWord(p) & 0x100, 0u);
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_EQ(allocator.GetPtrSize(p), 4096u - 31u);
    EXPECT_GT(overflow->GetAllocatedMemorySize(), before);
    LinearFill(p, 4096 - 31, 5);

    void* q = allocator.Reallocate(p, 100000, 16);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(LinearCheck(q, 4096 - 31, 5));
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 1);
    allocator.Deallocate(q);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);
    EXPECT_FALSE(allocator.Contains(q));
    EXPECT_EQ(overflow->GetAllocatedMemorySize(), before);

    // One byte less fits in the block.
    void* r = allocator.Allocate(4096 - 16 - 16, 16);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);
    allocator.Deallocate(r);
}

TEST(ThreadsafeLinearAllocator, BadFreesAreRefusedWithTheMessage)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TestLinear");
    void* p = allocator.Allocate(64, 16);
    void* keep = allocator.Allocate(64, 16);
    void* big = allocator.Allocate(10000, 16);
    alignas(16) static char foreign[64];
    memset(keep, 0, 64);
    LogCapture capture;

    allocator.Deallocate(p);
    EXPECT_EQ(capture.Count(), 0u);
    allocator.Deallocate(p); // second free: the magic has changed
    allocator.Deallocate(big);
    allocator.Deallocate(big); // second free of an overflow block: not read again
    allocator.Deallocate(foreign + 16);
    allocator.Deallocate(static_cast<char*>(keep) + 16); // inside a block, not an allocation
    EXPECT_EQ(capture.Count(LogType_Error, kInvalidPointer), 4u);
    EXPECT_EQ(capture.Entries()[0].line, 224);
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);

    // The refused frees changed no counter: the one live block allocation
    // still keeps its block, and nothing is reported once it is gone.
    EXPECT_GT(allocator.GetAllocatedMemorySize(), 0u);
    allocator.Deallocate(keep);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    capture.Clear();
    for (int i = 0; i < 8; i++)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(capture.Count(), 0u);
}

// The tag has 8 bits for the block index and 23 for the distance to the
// pointer: what does not fit is refused with an error instead of corrupted.
TEST(ThreadsafeLinearAllocator, RefusesWhatTheTagCannotRecord)
{
    LogCapture capture;
    ThreadsafeLinearAllocator tooMany(1024, 300, "TestLinear");
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(tooMany.GetNumBlocks(), 0);
    void* p = tooMany.Allocate(64, 16); // still served, by label 3
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tooMany.GetOverflowAllocationCount(), 1);
    tooMany.Deallocate(p);
    EXPECT_EQ(tooMany.GetOverflowAllocationCount(), 0);

    ThreadsafeLinearAllocator allocator(4096, 4, "TestLinear");
    EXPECT_EQ(allocator.Allocate(64, 1 << 24), nullptr);
    EXPECT_EQ(capture.Count(), 2u);
    for (const CapturedLogEntry& entry : capture.Entries())
        EXPECT_EQ(entry.type, LogType_Error) << entry.message;
}

TEST(ThreadsafeLinearAllocator, WarnsAtTheFourthMaintenanceForAllocationsStillAlive)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TestLinear");
    LogCapture capture;
    void* old = allocator.Allocate(32, 16);
    void* freedInTime = allocator.Allocate(32, 16);
    for (int i = 1; i <= 3; i++)
    {
        allocator.FrameMaintenance(false);
        EXPECT_EQ(capture.Count(), 0u) << "maintenance " << i;
    }
    allocator.Deallocate(freedInTime);
    allocator.FrameMaintenance(false);
    ASSERT_EQ(capture.Count(LogType_Warning, kFourFrames), 1u);
    EXPECT_EQ(capture.Entries()[0].line, 371);
    EXPECT_EQ(capture.Entries()[0].mode, 512);

    // Freed late: the count of its frame must still come out right, so a new
    // allocation of that frame that lives too long is reported again...
    allocator.Deallocate(old);
    capture.Clear();
    for (int i = 0; i < 4; i++)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(allocator.GetFrameIndex(), 0);
    void* late = allocator.Allocate(32, 16);
    for (int i = 0; i < 4; i++)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(capture.Count(LogType_Warning, kFourFrames), 1u);

    // ...and one freed in time after that is not.
    allocator.Deallocate(late);
    capture.Clear();
    void* shortLived = allocator.Allocate(32, 16);
    allocator.FrameMaintenance(false);
    allocator.Deallocate(shortLived);
    for (int i = 0; i < 8; i++)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(ThreadsafeLinearAllocator, CleanupReportsRemainingAllocationsOnce)
{
    ThreadsafeLinearAllocator allocator(1024, 4, "TestLinear");
    std::vector<void*> blocks;
    for (int i = 0; i < 20; i++)
        blocks.push_back(allocator.Allocate(200, 16)); // spreads over several blocks
    ASSERT_GT(allocator.GetNumBlocks(), 1);
    LogCapture capture;
    allocator.FrameMaintenance(true);
    EXPECT_EQ(capture.Count(LogType_Warning, kRemaining), 1u);
    EXPECT_EQ(capture.Entries()[0].line, 383);
    for (void* p : blocks)
        allocator.Deallocate(p);
    capture.Clear();
    allocator.FrameMaintenance(true);
    EXPECT_EQ(capture.Count(LogType_Warning, kRemaining), 0u);
}

// 64 blocks of 1 KiB hold 7 requests of need 131 each; past that, requests
// go to label 3 until a block's last allocation is freed.
TEST(ThreadsafeLinearAllocator, AllBlocksFullOverflowsThenTheFirstEmptiedBlockIsReused)
{
    ThreadsafeLinearAllocator allocator(1024, 64, "TestLinear");
    const int kPerBlock = 1024 / (100 + 16 + 15);
    std::vector<void*> inBlocks;
    for (int i = 0; i < 64 * kPerBlock; i++)
    {
        void* p = allocator.Allocate(100, 16);
        ASSERT_EQ(static_cast<int>(TagWord(p) & 0xFF), i / kPerBlock) << i;
        inBlocks.push_back(p);
    }
    EXPECT_EQ(allocator.GetNumBlocks(), 64);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 64u * 1024u);

    std::vector<void*> overflowed;
    for (int i = 0; i < 3; i++)
        overflowed.push_back(allocator.Allocate(100, 16));
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), -1);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 3);
    for (void* p : overflowed)
        EXPECT_NE(TagWord(p) & 0x100, 0u);

    // Emptying block 5 makes it current again at its last free.
    for (int i = 5 * kPerBlock; i < 6 * kPerBlock; i++)
    {
        EXPECT_EQ(allocator.GetCurrentBlockIndex(), -1);
        allocator.Deallocate(inBlocks[i]);
        inBlocks[i] = nullptr;
    }
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), 5);
    void* reused = allocator.Allocate(100, 16);
    EXPECT_EQ(TagWord(reused) & 0x1FF, 5u);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 3);

    // When block 5 fills up again, an emptied block is found by the switch.
    for (int i = 0; i < kPerBlock; i++)
    {
        allocator.Deallocate(inBlocks[i]);
        inBlocks[i] = nullptr;
    }
    std::vector<void*> more;
    for (int i = 0; i < kPerBlock; i++)
        more.push_back(allocator.Allocate(100, 16));
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), 0);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 3);

    for (void* p : inBlocks)
        allocator.Deallocate(p);
    for (void* p : overflowed)
        allocator.Deallocate(p);
    for (void* p : more)
        allocator.Deallocate(p);
    allocator.Deallocate(reused);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST(ThreadsafeLinearAllocator, ReallocateKeepsThePointerWhileTheStoredSizeSuffices)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "TestLinear");
    char* p = static_cast<char*>(allocator.Allocate(200, 16));
    LinearFill(p, 200, 9);
    EXPECT_EQ(allocator.Reallocate(p, 150, 16), p);
    char* q = static_cast<char*>(allocator.Reallocate(p, 300, 16));
    ASSERT_NE(q, p);
    EXPECT_TRUE(LinearCheck(q, 200, 9));
    EXPECT_EQ(allocator.GetPtrSize(q), 300u);
    EXPECT_EQ((TagWord(p) >> 32) & 0x0FFFFFFF, 0x0DCDCDCDu);
    allocator.Deallocate(q);
    EXPECT_EQ(allocator.Reallocate(p, 10, 16), nullptr); // freed: refused
}

// Eight threads with random sizes and lifetimes, frees on other threads and
// the frame advancing meanwhile: every block keeps its pattern, and at the
// end every counter is back to zero.
TEST(ThreadsafeLinearAllocator, ConcurrentRandomLifetimesKeepDataAndCounters)
{
    ThreadsafeLinearAllocator allocator(16 * 1024, 64, "TestLinear");
    struct Live
    {
        char* ptr;
        uint32_t size;
        uint32_t seed;
    };
    std::mutex handoffMutex;
    std::deque<Live> handoff; // first in, first out, so that no entry starves
    std::atomic<int> corrupt{0};
    std::atomic<int> running{8};
    const int kIterations = 20000;

    auto worker = [&](int threadIndex) {
        std::mt19937 random(threadIndex * 7919 + 1);
        std::vector<Live> live;
        auto release = [&](const Live& entry) {
            if (!LinearCheck(entry.ptr, entry.size, entry.seed))
                corrupt++;
            allocator.Deallocate(entry.ptr);
        };
        for (int i = 0; i < kIterations; i++)
        {
            if (live.size() < 24 && random() % 3 != 0)
            {
                uint32_t size = random() % 50 == 0 ? 20000 + random() % 5000 : 1 + random() % 1500;
                int align = 16 << (random() % 3);
                char* p = static_cast<char*>(allocator.Allocate(size, align));
                if (p == nullptr || reinterpret_cast<uintptr_t>(p) % align != 0)
                {
                    corrupt++;
                    continue;
                }
                uint32_t seed = static_cast<uint32_t>(threadIndex * 1000003 + i);
                LinearFill(p, size, seed);
                live.push_back({p, size, seed});
            }
            else if (!live.empty())
            {
                size_t index = random() % live.size();
                Live entry = live[index];
                live[index] = live.back();
                live.pop_back();
                if (random() % 4 == 0)
                {
                    std::lock_guard<std::mutex> lock(handoffMutex);
                    handoff.push_back(entry);
                }
                else
                    release(entry);
            }
            if (random() % 8 == 0)
            {
                Live entry{};
                {
                    std::lock_guard<std::mutex> lock(handoffMutex);
                    if (!handoff.empty())
                    {
                        entry = handoff.front();
                        handoff.pop_front();
                    }
                }
                if (entry.ptr != nullptr)
                    release(entry);
            }
        }
        for (const Live& entry : live)
            release(entry);
        running--;
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back(worker, t);
    {
        // The frame advances meanwhile, as the main thread's player loop does.
        LogCapture quiet;
        while (running.load() > 0)
        {
            allocator.FrameMaintenance(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const Live& entry : handoff)
    {
        if (!LinearCheck(entry.ptr, entry.size, entry.seed))
            corrupt++;
        allocator.Deallocate(entry.ptr);
    }

    EXPECT_EQ(corrupt.load(), 0);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    LogCapture capture;
    for (int i = 0; i < 4; i++)
        allocator.FrameMaintenance(false);
    allocator.FrameMaintenance(true);
    EXPECT_EQ(capture.Count(), 0u) << "a frame counter or a block count went wrong";
}

// The frame counts are kept per thread and summed by the maintenance: blocks
// allocated on one thread and freed on another, threads that end (with and
// without their clean-up) while their blocks live on, and later threads that
// take over the records of ended ones must all leave the sum exact.
TEST(ThreadsafeLinearAllocator, PerThreadFrameCountsStayExactAcrossThreadsAndTheirEnds)
{
    ThreadsafeLinearAllocator allocator(16 * 1024, 64, "TestLinear");
    std::mutex sharedMutex;
    std::vector<void*> shared;
    const int kThreads = 8;
    const int kPerThread = 300;

    auto round = [&](int roundIndex) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++)
        {
            threads.emplace_back([&, t] {
                std::mt19937 random(t * 31 + roundIndex);
                std::vector<void*> own;
                for (int i = 0; i < kPerThread; i++)
                {
                    void* p = allocator.Allocate(16 + random() % 200, 16);
                    ASSERT_NE(p, nullptr);
                    if (random() % 2 == 0)
                    {
                        std::lock_guard<std::mutex> lock(sharedMutex);
                        shared.push_back(p);
                    }
                    else
                    {
                        own.push_back(p);
                    }
                    // Free someone else's block now and then.
                    if (random() % 3 == 0)
                    {
                        void* other = nullptr;
                        {
                            std::lock_guard<std::mutex> lock(sharedMutex);
                            if (shared.size() > 64)
                            {
                                other = shared.front();
                                shared.erase(shared.begin());
                            }
                        }
                        if (other != nullptr)
                            allocator.Deallocate(other);
                    }
                }
                for (size_t i = 0; i < own.size(); i += 2)
                    allocator.Deallocate(own[i]);
                // The rest stays alive after the thread is gone.
                {
                    std::lock_guard<std::mutex> lock(sharedMutex);
                    for (size_t i = 1; i < own.size(); i += 2)
                        shared.push_back(own[i]);
                }
                if (t % 2 == 0)
                    allocator.ThreadCleanup();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    };

    LogCapture capture;
    for (int roundIndex = 0; roundIndex < 2; roundIndex++)
    {
        round(roundIndex);
        ASSERT_FALSE(shared.empty());
        EXPECT_GT(allocator.GetAllocatedMemorySize(), 0u);
        // Everything alive was made in this frame: the fourth maintenance
        // reports it, once.
        const int frame = allocator.GetFrameIndex();
        EXPECT_EQ(allocator.GetFrameAllocationCount(frame), static_cast<int64_t>(shared.size()));
        for (int other = 1; other < 4; other++)
            EXPECT_EQ(allocator.GetFrameAllocationCount(frame + other), 0);
        for (int i = 1; i <= 3; i++)
            allocator.FrameMaintenance(false);
        EXPECT_EQ(capture.Count(), 0u);
        allocator.FrameMaintenance(false);
        EXPECT_EQ(allocator.GetFrameIndex(), frame);
        EXPECT_EQ(capture.Count(LogType_Warning, kFourFrames), 1u);
        // Freed on the main thread: the sum comes back to exactly 0.
        for (void* p : shared)
            allocator.Deallocate(p);
        shared.clear();
        capture.Clear();
        for (int i = 0; i < 8; i++)
            allocator.FrameMaintenance(false);
        EXPECT_EQ(capture.Count(), 0u);
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
        for (int f = 0; f < 4; f++)
            EXPECT_EQ(allocator.GetFrameAllocationCount(f), 0);
    }
    // One live block is still seen after all of that.
    void* last = allocator.Allocate(32, 16);
    for (int i = 0; i < 4; i++)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(capture.Count(LogType_Warning, kFourFrames), 1u);
    allocator.Deallocate(last);
}
