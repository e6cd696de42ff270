/*
 * Checks that the allocator claims exactly the blocks it handed out, keeps contents and alignment
 * across a resize, and refuses pointers it does not own. Blocks taken directly from malloc play
 * the foreign pointers, and a byte pattern shows whether their contents survived. Each test builds
 * its own allocator, so no records carry over between tests.
 */
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include "Runtime/Testing/BytePattern.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// Byte i of a test block is seed + 5 * i (mod 256).
void LabelFill(void* ptr, size_t size, uint8_t seed)
{
    // Seed 1 gives the bytes 1, 6, 11 and so on, so shifted or partly copied contents show up as a
    // mismatch.
    BytePattern{seed, 5, 0}.Fill(ptr, size);
}

bool LabelHolds(const void* ptr, size_t size, uint8_t seed)
{
    return BytePattern{seed, 5, 0}.Holds(ptr, size);
}
}

TEST(IphoneNewLabelAllocator, ClaimsOnlyItsOwnBlocks)
{
    // The system heap knows a size for every block of its own, but only the
    // blocks this allocator handed out are its to free.
    IphoneNewLabelAllocator allocator("new_delete");
    void* mine = allocator.Allocate(40, 16);
    void* system = malloc(40);
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(0u, malloc_usable_size(system));

    EXPECT_TRUE(allocator.Contains(mine));
    EXPECT_GE(allocator.GetPtrSize(mine), 40u);
    // The second pointer lies inside a live block: only the exact start address counts as owned.
    for (const void* foreign : {static_cast<const void*>(system), static_cast<const void*>(static_cast<char*>(mine) + 16),
                                static_cast<const void*>(nullptr)})
    {
        EXPECT_FALSE(allocator.Contains(foreign));
        EXPECT_EQ(0u, allocator.GetPtrSize(foreign));
    }
    EXPECT_FALSE(allocator.TryDeallocate(system));
    EXPECT_TRUE(allocator.TryDeallocate(mine));
    EXPECT_FALSE(allocator.Contains(mine));
    free(system); // untouched by the refused free above
}

TEST(IphoneNewLabelAllocator, AlignmentsAndReallocation)
{
    IphoneNewLabelAllocator allocator("new_delete");
    struct Case
    {
        int align;
        size_t size, newSize;
    };
    // Alignments up to that of the system heap go through realloc, 64 and 4096 through a new block
    // and a copy; both growing and shrinking occur.
    const Case cases[] = {{8, 100, 3000}, {8, 3000, 10}, {16, 100, 3000}, {64, 3000, 10}, {4096, 10, 70000}};
    for (const Case& c : cases)
    {
        void* ptr = allocator.Allocate(c.size, c.align);
        ASSERT_NE(nullptr, ptr);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ptr) % c.align);
        LabelFill(ptr, c.size, 1);
        void* moved = allocator.Reallocate(ptr, c.newSize, c.align);
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % c.align) << c.align;
        // Only the common part must survive: 100 bytes for 100 to 3000, 10 bytes for 3000 to 10.
        EXPECT_TRUE(LabelHolds(moved, std::min(c.size, c.newSize), 1));
        EXPECT_TRUE(allocator.Contains(moved));
        // realloc may resize in place, and then the old address is rightly still recorded.
        if (moved != ptr)
        {
            EXPECT_FALSE(allocator.Contains(ptr));
        }
        allocator.Deallocate(moved);
    }
    // Null allocates; size 0 frees and answers null.
    void* ptr = allocator.Reallocate(nullptr, 32, 16);
    ASSERT_TRUE(allocator.Contains(ptr));
    EXPECT_EQ(nullptr, allocator.Reallocate(ptr, 0, 16));
    EXPECT_FALSE(allocator.Contains(ptr));
    // It keeps no statistics.
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

TEST(IphoneNewLabelAllocator, ForeignPointersAreRefusedAndLeftAlone)
{
    IphoneNewLabelAllocator allocator("new_delete");
    void* system = malloc(64);
    LabelFill(system, 64, 8);
    {
        LogCapture capture;
        allocator.Deallocate(system);
        EXPECT_EQ(nullptr, allocator.Reallocate(system, 128, 16));
        // One entry for each refused call.
        ASSERT_EQ(2u, capture.Count());
        for (const CapturedLogEntry& entry : capture.Entries())
        {
            EXPECT_EQ(LogType_Error, entry.type);
            EXPECT_NE(std::string::npos, entry.message.find("was not allocated by allocator new_delete"));
        }
    }
    // The pattern must be intact, and the block is still the test's own to free.
    EXPECT_TRUE(LabelHolds(system, 64, 8));
    free(system);
}
