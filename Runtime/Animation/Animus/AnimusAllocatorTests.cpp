/*
 * Drives the three allocators through requests whose outcome can be worked out by hand, and the
 * chained one also through random requests checked against a model. Expected addresses are offsets
 * from a block's data start or from the local buffer, since the memory manager's placement cannot
 * be known in advance. Each request starts from the state the earlier ones of its test left, so
 * reordering the calls changes the expected numbers.
 */
#include "Runtime/Animation/Animus/AnimusAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using animus::memory::AnimusAllocator;
using animus::memory::ChainedAllocator;
using animus::memory::InPlaceAllocator;

namespace
{
uintptr_t Address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// align must be a power of two, since the mask clears its low bits: 10 with align 16 gives 25 &
// ~15 = 16, and an aligned value stays put.
uintptr_t AlignUp(uintptr_t v, uintptr_t align)
{
    return (v + align - 1) & ~(align - 1);
}

std::vector<size_t> BlockCapacities(const ChainedAllocator& a)
{
    std::vector<size_t> capacities;
    for (const ChainedAllocator::Block* b = a.GetFirstBlock(); b != nullptr; b = b->next)
        capacities.push_back(b->capacity);
    return capacities;
}

// One allocation's bytes, filled with its own value, to be checked at the end.
struct Filled
{
    unsigned char* p;
    size_t size;
    unsigned char value;
};
} // namespace

TEST(AnimusAllocatorTests, ChainedBlocksFollowTheirRequests)
{
    ChainedAllocator a(4096, kMemAnimation);
    a.Reset(); // nothing on an empty chain
    EXPECT_EQ(a.GetFirstBlock(), nullptr);
    EXPECT_TRUE(a.Reserve(0));
    EXPECT_EQ(a.GetFirstBlock(), nullptr);

    void* big = a.Allocate(5000, 8);
    void* small = a.Allocate(16, 8);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(BlockCapacities(a), (std::vector<size_t>{5000, 4096}));
    EXPECT_EQ(small, a.GetCurrentBlock()->dataStart);
    // A block left behind counts whole.
    EXPECT_EQ(a.GetUsedSize(), 5000u + 16u);
    // A deallocation changes nothing.
    const char* free = a.GetNextFree();
    a.Deallocate(small);
    EXPECT_EQ(a.GetNextFree(), free);

    // A reserved block takes exactly what fits, alignment included.
    a.Reset();
    EXPECT_EQ(a.GetFirstBlock(), nullptr);
    EXPECT_EQ(a.GetUsedSize(), 0u);
    ASSERT_TRUE(a.Reserve(1000));
    const char* start = a.GetCurrentBlock()->dataStart;
    EXPECT_EQ(Address(start) % 16, 0u);
    EXPECT_EQ(a.Allocate(10, 1), start);
    // The 10 bytes before end at offset 10, which rounds up to 16; these 500 end at 516, already
    // even, so the 474 below end at 990.
    EXPECT_EQ(a.Allocate(500, 16), start + 16);
    EXPECT_EQ(a.Allocate(474, 2), start + 516);
    EXPECT_EQ(a.GetNextFree(), start + 990);
    EXPECT_EQ(a.GetUsedSize(), 990u);
    EXPECT_EQ(BlockCapacities(a), (std::vector<size_t>{1000}));
    // Only 10 of the 1,000 bytes are left, so 16 need a new block, and the 6,000 below do not fit
    // in its remaining 4,080.
    void* next = a.Allocate(16, 16);
    EXPECT_EQ(BlockCapacities(a), (std::vector<size_t>{1000, 4096}));
    EXPECT_EQ(next, a.GetCurrentBlock()->dataStart);
    a.Allocate(6000, 4);
    EXPECT_EQ(BlockCapacities(a), (std::vector<size_t>{1000, 4096, 6000}));
    EXPECT_EQ(a.GetUsedSize(), 1000u + 4096u + 6000u);
}

TEST(AnimusAllocatorTests, RequestsThatCannotBeMetLeaveTheAllocatorAsItWas)
{
    ChainedAllocator a(4096, kMemAnimation);
    // A size this near SIZE_MAX wraps to a small number once a header or alignment padding is
    // added; a wrapped sum would give a block far too small instead of null.
    EXPECT_EQ(a.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_EQ(a.GetFirstBlock(), nullptr);
    ASSERT_NE(a.Allocate(8, 8), nullptr);
    const char* free = a.GetNextFree();
    EXPECT_EQ(a.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_FALSE(a.Reserve(SIZE_MAX - 4));
    EXPECT_EQ(a.Allocate(8, 3), nullptr); // not a power of two
    EXPECT_EQ(a.GetNextFree(), free);
    EXPECT_EQ(BlockCapacities(a), (std::vector<size_t>{4096}));

    AnimusAllocator direct(kMemAnimation);
    EXPECT_EQ(direct.Allocate(16, 0), nullptr);
    void* p = direct.Allocate(200, 64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Address(p) % 64, 0u);
    std::memset(p, 0xab, 200);
    direct.Deallocate(p);
}

TEST(AnimusAllocatorTests, InPlaceAllocationBumpsInsideTheCallersBuffer)
{
    alignas(16) unsigned char buffer[64];
    InPlaceAllocator a(buffer, sizeof(buffer));
    EXPECT_EQ(a.Allocate(8, 8), buffer);
    EXPECT_EQ(a.Allocate(8, 16), buffer + 16);
    // The cursor stands at 24, so 48 bytes would end at 72, past the buffer's 64; the 40 asked for
    // below fit exactly.
    EXPECT_EQ(a.Allocate(48, 8), nullptr);
    EXPECT_EQ(a.GetCursor(), reinterpret_cast<const char*>(buffer + 24));
    a.Deallocate(buffer);
    EXPECT_EQ(a.Allocate(SIZE_MAX, 1), nullptr);
    EXPECT_EQ(a.Allocate(40, 8), buffer + 24);
    EXPECT_EQ(a.Allocate(0, 1), buffer + 64);
    EXPECT_EQ(a.Allocate(1, 1), nullptr);
}

// Random requests against an integer model of the chain: which block each
// lands in, where in it, and every block's capacity. Every allocation's bytes
// are written whole (an overrun of its block shows under AddressSanitizer)
// and checked at the end (two allocations sharing bytes show here).
TEST(AnimusAllocatorTests, ChainedAllocationFollowsAnIntegerModel)
{
    std::mt19937 random(140);
    const size_t aligns[] = {1, 2, 4, 8, 16, 32, 64, 128};
    for (int round = 0; round < 20; ++round)
    {
        ChainedAllocator a(4096, kMemAnimation);
        std::vector<size_t> capacities;
        uintptr_t next = 0, end = 0;
        std::vector<Filled> filled;
        for (int step = 0; step < 200; ++step)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " step " << step);
            if (random() % 10 == 0)
            {
                // A reserve of 0 adds no block, so the model records none; any other size replaces
                // the current block even if that still had room.
                const size_t size = random() % 3000;
                ASSERT_TRUE(a.Reserve(size));
                if (size == 0)
                    continue;
                capacities.push_back(size);
                next = Address(a.GetCurrentBlock()->dataStart);
                EXPECT_EQ(next % 16, 0u);
                end = next + size;
                continue;
            }
            const size_t size = random() % 2 == 0 ? random() % 64 : random() % 6000;
            const size_t align = aligns[random() % 8];
            // Decided before the call, from the model alone. The empty chain needs its own test:
            // with next and end both 0, a request of 0 bytes would otherwise seem to fit.
            bool newBlock = capacities.empty() || AlignUp(next, align) + size > end;
            unsigned char* p = static_cast<unsigned char*>(a.Allocate(size, align));
            ASSERT_NE(p, nullptr);
            if (newBlock)
            {
                capacities.push_back(std::max<size_t>(4096, size));
                // A new block's address is the one thing the model cannot predict, so it is read
                // back from the allocator.
                next = Address(a.GetCurrentBlock()->dataStart);
                end = next + capacities.back();
            }
            EXPECT_EQ(Address(p), AlignUp(next, align));
            EXPECT_EQ(Address(p) % align, 0u);
            next = Address(p) + size;
            ASSERT_EQ(BlockCapacities(a), capacities);
            // Steps stay below 200, so each allocation of a round has its own byte value and an
            // overlap shows as a wrong one.
            const unsigned char value = static_cast<unsigned char>(step);
            std::memset(p, value, size);
            filled.push_back(Filled{p, size, value});
        }
        for (const Filled& f : filled)
            for (size_t i = 0; i < f.size; ++i)
                ASSERT_EQ(f.p[i], f.value);
    }
}

// A block made for an alignment above 16 holds its whole capacity after the
// aligned data start, wherever the memory manager placed it (many blocks, so
// that some start at each 16-byte offset).
TEST(AnimusAllocatorTests, AWidelyAlignedBlockHoldsItsCapacity)
{
    for (size_t align : {32u, 64u, 256u})
    {
        SCOPED_TRACE(align);
        ChainedAllocator a(4096, kMemAnimation);
        for (int block = 0; block < 32; ++block)
        {
            // Each request takes a whole block, so the next one opens another. If alignment
            // padding came out of the 4,096 bytes, the memset would run past the block's end.
            unsigned char* p = static_cast<unsigned char*>(a.Allocate(4096, align));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(Address(p) % align, 0u);
            std::memset(p, 0x5a, 4096);
        }
    }
}
