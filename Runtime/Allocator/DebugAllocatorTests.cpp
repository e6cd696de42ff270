/*
 * Checks the guard-page allocator through its public calls. The ordinary tests take blocks of
 * several sizes and alignments and compare pointers, stored sizes and statistics with values
 * worked out here from the page size. The last test touches the byte past a block in each guard
 * mode, in child processes, because some of those touches must kill the process. Every test builds
 * its own allocator, so the expected counts start from zero.
 */
#include "Runtime/Allocator/DebugAllocator.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace
{
const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Adding kPage - 1 before clearing the low bits leaves an address on a boundary where it is: with
// 4096-byte pages 8192 stays 8192 and 8193 becomes 12288. The mask needs a page size that is a
// power of two.
uintptr_t RoundUpToPage(uintptr_t address)
{
    return (address + kPage - 1) & ~(uintptr_t(kPage) - 1);
}

// volatile keeps the compiler from dropping the read, whose result nobody uses.
void Touch(volatile char* byte, bool write)
{
    if (write)
        *byte = 1;
    else
        (void)*byte;
}
}

TEST(DebugAllocator, BlocksEndAtTheGuardPage)
{
    DebugAllocator allocator("debug");
    struct Case
    {
        size_t size;
        int align;
    };
    // With 4096-byte pages the distances from block end to guard page are 15, 12, 0, 56 and 4086
    // bytes; 5000 bytes, for example, take 5056 at an alignment of 64.
    const Case cases[] = {{1, 16}, {100, 16}, {4096, 16}, {5000, 64}, {10, 4096}};
    for (const Case& c : cases)
    {
        char* ptr = static_cast<char*>(allocator.Allocate(c.size, c.align));
        ASSERT_NE(nullptr, ptr);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ptr) % c.align);
        EXPECT_TRUE(allocator.Contains(ptr));
        EXPECT_EQ(c.size, allocator.GetPtrSize(ptr));
        // The block's end lies less than one alignment before the guard page.
        uintptr_t end = reinterpret_cast<uintptr_t>(ptr) + c.size;
        uintptr_t guard = RoundUpToPage(end);
        EXPECT_LT(guard - end, static_cast<uintptr_t>(c.align)) << c.size << " / " << c.align;
        memset(ptr, 0x5A, c.size);
        allocator.Deallocate(ptr);
    }
}

TEST(DebugAllocator, StatisticsFollowTheMappings)
{
    DebugAllocator allocator("debug");
    char* ptr = static_cast<char*>(allocator.Allocate(4096, 16));
    ASSERT_NE(nullptr, ptr);
    // One page for the header's page, one for the block, one guard page.
    const size_t mapping = (4096 + 16 + 2 * kPage + 15) & ~(kPage - 1);
    // With 4096-byte pages the sum above is 12319, which the mask cuts to 12288, or three pages,
    // so the overhead is 8192.
    EXPECT_EQ(4096u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(mapping, allocator.GetReservedMemorySize());
    EXPECT_EQ(mapping - 4096, allocator.GetOverheadSize());
    EXPECT_EQ(1u, allocator.GetNumberOfAllocations());
    char* next = static_cast<char*>(allocator.Allocate(16, 16));
    ASSERT_NE(nullptr, next);
    EXPECT_GT(next, ptr) << "addresses are handed out in rising order";
    allocator.Deallocate(ptr);
    allocator.Deallocate(next);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetOverheadSize());
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

TEST(DebugAllocator, ContainsTestsTheMagicWord)
{
    DebugAllocator allocator("debug");
    alignas(16) unsigned char foreign[32] = {};
    EXPECT_FALSE(allocator.Contains(foreign + 16));
    EXPECT_FALSE(allocator.Contains(nullptr));
    EXPECT_EQ(0u, allocator.GetPtrSize(nullptr));
    const uint32_t magic = DebugAllocator::kMagic;
    // The magic is the last field of the 16-byte header, so for a pointer at offset 16 it lies at
    // offset 12. The test rests on that word alone, which is why a local buffer passes once it is
    // written.
    memcpy(foreign + 12, &magic, sizeof(magic));
    EXPECT_TRUE(allocator.Contains(foreign + 16));
}

TEST(DebugAllocator, ReallocateCopiesIntoANewBlock)
{
    DebugAllocator allocator("debug");
    char* ptr = static_cast<char*>(allocator.Allocate(300, 16));
    ASSERT_NE(nullptr, ptr);
    for (int i = 0; i < 300; ++i)
        ptr[i] = static_cast<char>(i);
    char* grown = static_cast<char*>(allocator.Reallocate(ptr, 9000, 16));
    ASSERT_NE(nullptr, grown);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(static_cast<char>(i), grown[i]);
    char* shrunk = static_cast<char*>(allocator.Reallocate(grown, 10, 16));
    ASSERT_NE(nullptr, shrunk);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(static_cast<char>(i), shrunk[i]);
    // One live block after two resizes shows that each Reallocate also released the block it
    // copied from.
    EXPECT_EQ(1u, allocator.GetNumberOfAllocations());
    allocator.Deallocate(shrunk);
}

TEST(DebugAllocator, RefusesAlignmentsBeyondItsHeader)
{
    LogCapture capture;
    DebugAllocator allocator("debug");
    // The header keeps the distance from mapping to pointer in 16 bits, at most 65535, so an
    // alignment of 131072 cannot be recorded.
    EXPECT_EQ(nullptr, allocator.Allocate(16, 1 << 17));
    EXPECT_EQ(1u, capture.Count(LogType_Error, "DebugAllocator cannot serve an alignment of 131072 bytes."));
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 100, 16));
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

TEST(DebugAllocatorDeathTest, GuardModesProtectThePageAfterTheBlock)
{
    // The threadsafe style starts the test binary anew for each child instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        int mode;
        bool write;
        bool dies;
    };
    const Case cases[] = {{2, true, true}, {2, false, true}, {1, true, true}, {1, false, false}, {0, true, false}};
    for (const Case& c : cases)
    {
        auto touchPastTheEnd = [&c]() {
            DebugAllocator allocator("debug");
            allocator.SetGuardMode(c.mode);
            char* ptr = static_cast<char*>(allocator.Allocate(4096, 16));
            if (ptr == nullptr)
                _exit(3);
            // 4096 is a multiple of the alignment, so the block ends exactly at the guard page:
            // byte 4095 is its last and byte 4096 the first of the next page.
            Touch(ptr + 4095, true);
            Touch(ptr + 4096, c.write);
            // _exit skips destructors and exit handlers, so code 0 means that both touches went
            // through.
            _exit(0);
        };
        if (c.dies)
        {
            EXPECT_DEATH(touchPastTheEnd(), "") << "mode " << c.mode << (c.write ? " write" : " read");
        }
        else
        {
            EXPECT_EXIT(touchPastTheEnd(), testing::ExitedWithCode(0), "") << "mode " << c.mode;
        }
    }
}
