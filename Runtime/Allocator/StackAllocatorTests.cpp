/*
 * Checks StackAllocator through its public interface: block addresses, alignment, overflow,
 * reallocation, repeated frees and a long random mix. Each test builds its own stack over
 * kMemTempOverflow, so the tests share only the process-wide overflow allocator. Where contents
 * matter, blocks get a seeded byte pattern that is read back later, which shows whether moving or
 * popping one block disturbed another. Blocks are freed through the stack even when the overflow
 * allocator served them.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/Testing/AllocatorTestPatterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using allocatortesting::Fill;
using allocatortesting::Holds;

BaseAllocator* Overflow()
{
    return GetMemoryManager().GetAllocator(kMemTempOverflow);
}

// The default alignment of 16 is part of the expected addresses in the tests below.
char* Alloc(StackAllocator& stack, size_t size, int align = 16)
{
    return static_cast<char*>(stack.Allocate(size, align));
}
}

// The addresses follow from the layout: a 16-byte header in front of each
// block, the top rounded up to the alignment.
TEST(StackAllocator, OutOfOrderFreeKeepsSpaceUntilTheTopFallsBack)
{
    StackAllocator stack(4096, kMemTempOverflow, "TestStack");
    char* a = Alloc(stack, 100);
    char* b = Alloc(stack, 200);
    char* c = Alloc(stack, 300);
    ASSERT_TRUE(stack.InBlock(a));
    // A's 100 bytes round up to 112 and B's header follows, so B starts 128 bytes after A; in the
    // same way C starts 208 + 16 = 224 bytes after B.
    EXPECT_EQ(b, a + 112 + 16);
    EXPECT_EQ(c, b + 208 + 16);
    // Sizes count as requested, 100 + 200 + 300, not as rounded; the three 16-byte headers are
    // reported apart as overhead.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    EXPECT_EQ(stack.GetOverheadSize(), 48u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 3u);

    // B is not the top, so it is only marked as freed: size and count fall at once, but the top
    // does not move.
    stack.Deallocate(b);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 400u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 2u);
    // B's space stays taken while C sits above it.
    char* d = Alloc(stack, 50);
    // C's 300 bytes round up to 304, then comes D's header: D lands above C, not in B's gap.
    EXPECT_EQ(d, c + 304 + 16);
    stack.Deallocate(d);

    stack.Deallocate(c);
    // C was the top: popping it pops the freed B as well.
    char* e = Alloc(stack, 200);
    EXPECT_EQ(e, b);
    EXPECT_EQ(stack.GetPtrSize(e), 200u);

    stack.Deallocate(e);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetOverheadSize(), 0u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0u);
    // The peak dates from when A, B and C were all live; the later high points were only 400 + 50
    // = 450 and 100 + 200 = 300 bytes.
    EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), 600u);
    EXPECT_EQ(stack.GetReservedMemorySize(), 4096u);
}

TEST(StackAllocator, AlignmentsAreHonouredAndBlocksDoNotOverlap)
{
    StackAllocator stack(64 * 1024, kMemTempOverflow, "TestStack");
    const int aligns[] = {16, 32, 64, 128, 256, 4096};
    const size_t sizes[] = {1, 15, 17, 100, 333, 1000};
    std::vector<std::pair<char*, size_t>> blocks;
    for (int align : aligns)
    {
        for (size_t size : sizes)
        {
            char* p = Alloc(stack, size, align);
            ASSERT_TRUE(stack.InBlock(p));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << "align " << align << " size " << size;
            // The seed is the block's index, so a write that ran into a neighbour would leave the
            // wrong pattern there.
            Fill(p, size, static_cast<uint8_t>(blocks.size()));
            blocks.push_back({p, size});
        }
    }
    for (size_t i = 0; i < blocks.size(); i++)
        EXPECT_TRUE(Holds(blocks[i].first, blocks[i].second, static_cast<uint8_t>(i))) << i;
    // In reverse order each freed block is the current top, so the stack unwinds one block at a
    // time.
    for (size_t i = blocks.size(); i-- > 0;)
        stack.Deallocate(blocks[i].first);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, WhatDoesNotFitGoesToTheOverflowLabelAndComesBackThroughTheStack)
{
    StackAllocator stack(1024, kMemTempOverflow, "TestStack");
    BaseAllocator* overflow = Overflow();
    ASSERT_NE(overflow, nullptr);
    // The overflow allocator may hold blocks of other users, so the end of the test compares with
    // this value and not with zero.
    const size_t before = overflow->GetAllocatedMemorySize();

    char* small = Alloc(stack, 900);
    char* big = Alloc(stack, 4096);
    // Counted from the block's start, the 900 bytes end at 916; the next aligned place with room
    // for a header is 944, and 944 + 200 passes 1024.
    char* rest = Alloc(stack, 200); // no longer fits behind the 900 bytes
    ASSERT_NE(big, nullptr);
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(stack.InBlock(small));
    EXPECT_FALSE(stack.InBlock(big));
    EXPECT_FALSE(stack.InBlock(rest));
    EXPECT_TRUE(overflow->Contains(big));
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
    EXPECT_EQ(stack.GetPtrSize(big), overflow->GetPtrSize(big));
    Fill(big, 4096, 3);
    // Only the 900 bytes inside the block count here; the other two blocks are the overflow
    // allocator's to count.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 900u);

    EXPECT_TRUE(stack.TryDeallocate(big));
    stack.Deallocate(rest);
    stack.Deallocate(small);
    EXPECT_EQ(overflow->GetAllocatedMemorySize(), before);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(stack.TryDeallocate(nullptr));
}

TEST(StackAllocator, ContainsTheTopAndTheBlockOnlyWhileNotEmpty)
{
    StackAllocator stack(4096, kMemTempOverflow, "TestStack");
    char* a = Alloc(stack, 64);
    char* b = Alloc(stack, 64);
    EXPECT_TRUE(stack.Contains(b));
    EXPECT_TRUE(stack.Contains(a));
    // This address was never handed out, but while a block is live the answer depends only on the
    // address range.
    EXPECT_TRUE(stack.Contains(a + 3000));
    stack.Deallocate(b);
    stack.Deallocate(a);
    EXPECT_FALSE(stack.Contains(a));
    EXPECT_FALSE(stack.Contains(nullptr));
}

TEST(StackAllocator, ReallocateGrowsTheTopInPlaceAndMovesOtherwise)
{
    StackAllocator stack(4096, kMemTempOverflow, "TestStack");
    char* a = Alloc(stack, 100);
    Fill(a, 100, 1);
    // The top grows in place while the block has room.
    EXPECT_EQ(stack.Reallocate(a, 1000, 16), a);
    EXPECT_EQ(stack.GetPtrSize(a), 1000u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 1000u);
    EXPECT_TRUE(Holds(a, 100, 1));

    char* b = Alloc(stack, 100);
    Fill(b, 100, 2);
    // A shrink is always in place.
    EXPECT_EQ(stack.Reallocate(a, 500, 16), a);
    // The 500 bytes given up leave the statistics, 500 + 100 = 600, although B still sits above A.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    // Growing a block that is not the top moves it and frees the old place.
    char* moved = static_cast<char*>(stack.Reallocate(a, 800, 16));
    ASSERT_NE(moved, a);
    EXPECT_TRUE(stack.InBlock(moved));
    EXPECT_TRUE(Holds(moved, 100, 1));
    // 800 for the moved block and 100 for B; A's old place is marked as freed and no longer
    // counted.
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 900u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 2u);

    // Growing past the block moves the top to the overflow allocator.
    char* big = static_cast<char*>(stack.Reallocate(moved, 10000, 16));
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(stack.InBlock(big));
    EXPECT_TRUE(Holds(big, 100, 1));
    // The block is already outside the stack, so this covers growing what the overflow allocator
    // holds.
    char* bigger = static_cast<char*>(stack.Reallocate(big, 20000, 16));
    ASSERT_NE(bigger, nullptr);
    EXPECT_TRUE(Holds(bigger, 100, 1));
    stack.Deallocate(bigger);

    EXPECT_TRUE(Holds(b, 100, 2));
    // B is the top with A's freed place under it, so this one call empties the stack.
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);

    char* fresh = static_cast<char*>(stack.Reallocate(nullptr, 32, 16));
    EXPECT_TRUE(stack.InBlock(fresh));
    stack.Deallocate(fresh);
}

TEST(StackAllocator, FreeingAMarkedBlockAgainDoesNotCountTwice)
{
    StackAllocator stack(4096, kMemTempOverflow, "TestStack");
    char* a = Alloc(stack, 100);
    char* b = Alloc(stack, 100);
    // A lies under B, so its header stays in place with the freed flag set; the second call finds
    // the flag and must leave the counts alone.
    stack.Deallocate(a);
    stack.Deallocate(a);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 1u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 100u);
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0u);
}

// Random sizes, random free order, overflow included: every byte written must
// read back, and the stack must end empty with its statistics at zero.
TEST(StackAllocator, RandomWorkloadKeepsDataAndStatistics)
{
    StackAllocator stack(32 * 1024, kMemTempOverflow, "TestStack");
    // The fixed seed gives the same number sequence on every run, so a failing step can be
    // reproduced.
    std::mt19937 random(1234);
    struct Live
    {
        char* ptr;
        size_t size;
        uint8_t seed;
    };
    std::vector<Live> live;
    size_t expectedBytes = 0;
    for (int step = 0; step < 20000; step++)
    {
        // An empty list forces an allocation and 64 live blocks force a free; in between, about
        // two of three steps allocate.
        const bool allocate = live.empty() || (live.size() < 64 && random() % 3 != 0);
        if (allocate)
        {
            // About one request in 16 may reach 8000 bytes and the others stop at 700, so the
            // block and the overflow label both get work.
            size_t size = 1 + random() % (random() % 16 == 0 ? 8000 : 700);
            int align = 16 << (random() % 4);
            char* p = Alloc(stack, size, align);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
            uint8_t seed = static_cast<uint8_t>(step);
            Fill(p, size, seed);
            live.push_back({p, size, seed});
            if (stack.InBlock(p))
                expectedBytes += size;
        }
        else
        {
            // Mostly last-in first-out, sometimes from the middle.
            size_t index = random() % 4 == 0 ? random() % live.size() : live.size() - 1;
            Live victim = live[index];
            ASSERT_TRUE(Holds(victim.ptr, victim.size, victim.seed)) << "step " << step;
            // InBlock answers from the address, so a block is subtracted here exactly when it was
            // added at its allocation.
            if (stack.InBlock(victim.ptr))
                expectedBytes -= victim.size;
            stack.Deallocate(victim.ptr);
            live.erase(live.begin() + index);
        }
        ASSERT_EQ(stack.GetAllocatedMemorySize(), expectedBytes);
    }
    while (!live.empty())
    {
        ASSERT_TRUE(Holds(live.back().ptr, live.back().size, live.back().seed));
        stack.Deallocate(live.back().ptr);
        live.pop_back();
    }
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0u);
    EXPECT_EQ(stack.GetOverheadSize(), 0u);
}
