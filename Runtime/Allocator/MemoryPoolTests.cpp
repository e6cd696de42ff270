/*
 * Checks the pool's size rounding, its refusal of oversized requests, the order in which blocks
 * are served, and the cleanup of registered pools. The pools under test are built directly on the
 * stack, except in the last test, which must place them in memory that the cleanup can free.
 */
#include "Runtime/Allocator/MemoryPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

TEST(MemoryPool, SizesAreRaisedToTheirMinimums)
{
    struct Case
    {
        int blockSize;
        int bubbleSize;
        int expectedBlock;
        int expectedBubble;
    };
    // The first case raises both values: 4 becomes 8 and 5000 becomes 8192, giving 1024 blocks. In
    // the third, a bubble of 1 byte is raised to 24 and then to 4096.
    const Case cases[] = {
        {4, 5000, 8, 8192},
        {16, 4096, 16, 4096},
        {24, 1, 24, 4096},
        {6000, 4096, 6000, 8192}, // a bubble holds at least one block
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(kMemDefault, false, "TestPool", c.blockSize, c.bubbleSize);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlock);
        EXPECT_EQ(pool.GetBubbleSize(), c.expectedBubble);
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectedBubble / c.expectedBlock);
        // Construction takes no memory; the first bubble comes with the first Allocate.
        EXPECT_EQ(pool.GetBubbleCount(), 0u);
    }
}

TEST(MemoryPool, RefusesRequestsLargerThanTheBlock)
{
    MemoryPool pool(kMemDefault, false, "TestPool", 16, 4096);
    LogCapture capture;
    EXPECT_EQ(pool.Allocate(17), nullptr);
    EXPECT_EQ(capture.Count(LogType_Error, "requested larger amount than block size! requested: 17, blocksize: 16"), 1u);
    // The size is checked before the pool grows, so a refused request costs no bubble.
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    void* block = pool.Allocate(16);
    EXPECT_NE(block, nullptr);
    pool.Deallocate(block);
}

TEST(MemoryPool, BubblesAreCarvedInAddressOrderAndFreedBlocksComeBackFirst)
{
    // 12-byte blocks: the free-list links are not pointer-aligned.
    MemoryPool pool(kMemDefault, false, "TestPool", 12, 4096);
    const int perBubble = pool.GetBlocksPerBubble();
    // 341 blocks, with 4 bytes of the bubble left over.
    ASSERT_EQ(perBubble, 4096 / 12);
    std::vector<char*> blocks;
    for (int i = 0; i < perBubble; i++)
        blocks.push_back(static_cast<char*>(pool.Allocate()));
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    for (int i = 1; i < perBubble; i++)
        ASSERT_EQ(blocks[i], blocks[i - 1] + 12);
    // Overwrites every byte, the former links included: the pool must not read handed-out blocks
    // again.
    for (char* block : blocks)
        memset(block, 0xAB, 12);

    // The first bubble is used up, so this request has to add a second one.
    char* next = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    EXPECT_TRUE(next < blocks.front() || next >= blocks.front() + 4096);

    // Last freed, first served.
    pool.Deallocate(blocks[3]);
    pool.Deallocate(blocks[7]);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), blocks[7]);
    EXPECT_EQ(pool.Allocate(), blocks[3]);

    // Freed in ascending order, so the blocks come back in descending order.
    for (char* block : blocks)
        pool.Deallocate(block);
    for (int i = perBubble; i-- > 0;)
        EXPECT_EQ(pool.Allocate(), blocks[i]);
    for (char* block : blocks)
        pool.Deallocate(block);
    pool.Deallocate(next);
}

// The registrar puts the list's initialise and cleanup into the runtime
// table; the cleanup destroys and frees every registered pool.
TEST(MemoryPool, RegisteredPoolsAreDestroyedAtCleanup)
{
    const RuntimeInitializeTable& table = RegisterRuntimeInitializeAndCleanup::GetTable();
    bool registered = false;
    for (int32_t i = 0; i < table.GetCount(); i++)
    {
        const RuntimeInitializeTable::Entry& entry = table.GetEntry(i);
        if (entry.initialize == &StaticInitializeMemoryPools && entry.cleanup == &StaticDestroyMemoryPools)
            registered = entry.order == 0;
    }
    EXPECT_TRUE(registered);

    StaticInitializeMemoryPools(nullptr);
    // Other pools may be registered already, hence a count relative to this one.
    const size_t before = GetRegisteredMemoryPoolCount();
    for (int i = 0; i < 3; i++)
    {
        // The label must be the one the cleanup frees with, and placement new matches its explicit
        // destructor call.
        void* memory = MemoryAllocate(sizeof(MemoryPool), 16, kMemPoolAlloc, kAllocateOptionNone, "", 0);
        MemoryPool* pool = new (memory) MemoryPool(kMemPoolAlloc, false, "TestPool", 32, 4096);
        pool->Allocate(); // a bubble that the cleanup must free
        RegisterMemoryPool(pool);
    }
    EXPECT_EQ(GetRegisteredMemoryPoolCount(), before + 3);
    StaticDestroyMemoryPools(nullptr);
    // The cleanup takes the whole list, so the count is 0 and not the earlier value.
    EXPECT_EQ(GetRegisteredMemoryPoolCount(), 0u);
}
