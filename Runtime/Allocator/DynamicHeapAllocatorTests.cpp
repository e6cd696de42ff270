#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include "Platform/TLSF/TLSF.h"
#include "Runtime/Allocator/Internal/DynamicHeapAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Testing/BytePattern.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The system heap with a record of every request and every live block, and a
// size from which it refuses, so that the tests can see what reaches the
// system and make it run out of memory. Single-threaded use only.
struct TestLowLevelAllocator
{
    static inline size_t s_RefuseFrom = SIZE_MAX;
    static inline std::vector<size_t> s_Requests;
    static inline std::map<void*, size_t> s_Live;

    static void* Malloc(size_t size)
    {
        s_Requests.push_back(size);
        if (size >= s_RefuseFrom)
            return nullptr;
        void* p = malloc(size);
        if (p != nullptr)
            s_Live[p] = size;
        return p;
    }
    static void* Realloc(void* p, size_t newSize, size_t)
    {
        void* q = realloc(p, newSize);
        if (q != nullptr)
        {
            s_Live.erase(p);
            s_Live[q] = newSize;
        }
        return q;
    }
    static void Free(void* p, size_t)
    {
        if (p == nullptr)
            return;
        s_Live.erase(p);
        free(p);
    }
    static void* Calloc(size_t count, size_t size)
    {
        void* p = Malloc(count * size);
        if (p != nullptr)
            memset(p, 0, count * size);
        return p;
    }

    // The requests of at least minimum bytes, in order (pools and large
    // blocks, not the small records).
    static std::vector<size_t> RequestsFrom(size_t minimum)
    {
        std::vector<size_t> result;
        for (size_t size : s_Requests)
            if (size >= minimum)
                result.push_back(size);
        return result;
    }
};
}

template class DynamicHeapAllocator<TestLowLevelAllocator>;

namespace
{
typedef DynamicHeapAllocator<TestLowLevelAllocator> TestHeap;

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * 1024;

class DynamicHeapAllocatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestLowLevelAllocator::s_RefuseFrom = SIZE_MAX;
        TestLowLevelAllocator::s_Requests.clear();
        TestLowLevelAllocator::s_Live.clear();
    }

    void TearDown() override
    {
        // Whatever a test leaves in the system heap (large blocks survive the
        // allocator by design) is a leak unless the test says otherwise.
        EXPECT_EQ(TestLowLevelAllocator::s_Live.size(), m_ExpectedLeftovers);
        for (auto& [ptr, size] : TestLowLevelAllocator::s_Live)
            free(ptr);
        TestLowLevelAllocator::s_Live.clear();
        TestLowLevelAllocator::s_RefuseFrom = SIZE_MAX;
    }

    size_t m_ExpectedLeftovers = 0;
};

// Collects what is printed to the console while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        s_Text.clear();
        SetConsoleHandler(&Capture);
    }
    ~ConsoleCapture() { SetConsoleHandler(nullptr); }
    const std::string& Text() const { return s_Text; }

private:
    static bool Capture(int32_t, const char* format, va_list args)
    {
        char line[512];
        vsnprintf(line, sizeof(line), format, args);
        s_Text += line;
        return false;
    }
    static inline std::string s_Text;
};

void HeapFill(void* ptr, size_t size, uint8_t seed)
{
    BytePattern{0, 13, seed}.Fill(ptr, size);
}

bool HeapHolds(const void* ptr, size_t size, uint8_t seed)
{
    return BytePattern{0, 13, seed}.Holds(ptr, size);
}

void ExpectEmpty(const BaseAllocator& allocator)
{
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0u);
}

// Where the pool that holds ptr starts, from the system blocks of that size.
char* PoolOf(const void* ptr, size_t poolSize)
{
    for (auto& [block, size] : TestLowLevelAllocator::s_Live)
        if (size == poolSize && ptr >= block && ptr < (char*)block + size)
            return (char*)block;
    return nullptr;
}
}

TEST_F(DynamicHeapAllocatorTest, SmallRequestCreatesAPoolThatGoesWithItsLastBlock)
{
    // The production instantiation, as the memory manager's fallback uses it.
    DynamicHeapAllocator<LowLevelAllocator> allocator(1 * kMiB, 0, true, "ALLOC_FALLBACK");
    ExpectEmpty(allocator);
    EXPECT_EQ(allocator.GetPoolCount(), 0u);

    void* p = allocator.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((uintptr_t)p % 16, 0u);
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_EQ(allocator.GetPoolCount(), 1u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 1 * kMiB);
    // The TLSF block of a 100-byte request holds 112 bytes.
    EXPECT_EQ(allocator.GetPtrSize(p), 112u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 112u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
    EXPECT_TRUE(allocator.CheckIntegrity());

    allocator.Deallocate(p);
    ExpectEmpty(allocator);
    EXPECT_EQ(allocator.GetPoolCount(), 0u);
    EXPECT_FALSE(allocator.Contains(p));
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 112u);
}

TEST_F(DynamicHeapAllocatorTest, LargeRequestGetsTheSharedBlockHeader)
{
    const size_t size = 600 * kKiB;
    for (int align : {8, 16, 64, 4096})
    {
        SetUp();
        TestHeap allocator(1 * kMiB, 0, true, "large");
        char* p = (char*)allocator.Allocate(size, align);
        ASSERT_NE(p, nullptr) << align;
        EXPECT_EQ(allocator.GetPoolCount(), 0u) << "more than half a pool is never pooled";
        EXPECT_EQ((uintptr_t)p % align, 0u);

        // The system block is the one request of size + align + 7 bytes; the
        // gap is the least distance that aligns the pointer after an 8-byte
        // header.
        ASSERT_EQ(TestLowLevelAllocator::RequestsFrom(kKiB), std::vector<size_t>{size + align + 7});
        char* block = nullptr;
        for (auto& [ptr, bytes] : TestLowLevelAllocator::s_Live)
            if (bytes == size + align + 7)
                block = (char*)ptr;
        ASSERT_NE(block, nullptr);
        size_t gap = (align - ((uintptr_t)block + 8) % align) % align;
        EXPECT_EQ(p, block + 8 + gap);

        uint64_t header;
        memcpy(&header, p - 8, 8);
        EXPECT_EQ(header, size * 2 + (gap != 0 ? 1 : 0)) << align;
        if (gap != 0)
        {
            uint32_t storedGap;
            memcpy(&storedGap, p - 12, 4);
            EXPECT_EQ(storedGap, gap);
            for (size_t i = 0; i + 12 < gap + 8; ++i)
                ASSERT_EQ((uint8_t)block[i], 0xAA) << i;
        }

        EXPECT_TRUE(allocator.Contains(p));
        EXPECT_FALSE(allocator.Contains(p + 16));
        EXPECT_EQ(allocator.GetPtrSize(p), size);
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), size);
        EXPECT_EQ(allocator.GetReservedMemorySize(), size);
        EXPECT_EQ(allocator.GetOverheadSize(), (size_t)align + 7);
        EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);

        allocator.Deallocate(p);
        ExpectEmpty(allocator);
        EXPECT_TRUE(TestLowLevelAllocator::s_Live.empty());
    }
}

TEST_F(DynamicHeapAllocatorTest, SizeRoundingFollowsTheTLSFClasses)
{
    // By hand: round to the alignment, then above 32 bytes to a multiple of
    // 2^(floor(log2) - 5).
    struct Case
    {
        size_t size;
        size_t align;
        size_t rounded;
    };
    const Case cases[] = {
        {1, 16, 16},      {32, 1, 32},        {33, 1, 33},         {63, 1, 63},     {127, 1, 128},
        {100, 16, 112},   {994, 2, 1008},     {1025, 16, 1056},    {5000, 16, 5120}, {600 * kKiB, 16, 608 * kKiB},
        {0, 16, 0},
    };
    for (const Case& c : cases)
    {
        size_t rounded = 0;
        ASSERT_TRUE(DynamicHeapAllocatorDetail::RoundToSizeClass(c.size, c.align, rounded)) << c.size;
        EXPECT_EQ(rounded, c.rounded) << c.size << " at " << c.align;
    }
    // The heap's own classes agree for every size it serves at 16 bytes.
    for (size_t size = 17; size < 70000; size += 7)
    {
        size_t rounded = 0;
        DynamicHeapAllocatorDetail::RoundToSizeClass(size, 16, rounded);
        ASSERT_EQ(rounded, tlsf_class_size(size)) << size;
    }

    // The rounded size picks the list: with a split of 1000, 994 bytes at
    // alignment 2 round to 1008 and go to the large-request pools.
    struct ListCase
    {
        size_t size;
        int align;
        bool small;
    };
    const ListCase lists[] = {{980, 16, true}, {994, 2, false}, {993, 16, false}, {990, 2, true}};
    for (const ListCase& c : lists)
    {
        TestHeap allocator(64 * kKiB, 1000, false, "split");
        void* p = allocator.Allocate(c.size, c.align);
        void* probe = allocator.Allocate(1, 1);  // always a small request
        EXPECT_EQ(allocator.GetPoolCount(), c.small ? 1u : 2u) << c.size << " at " << c.align;
        allocator.Deallocate(p);
        allocator.Deallocate(probe);
    }
}

TEST_F(DynamicHeapAllocatorTest, SizeOverflowIsLoggedAndRefused)
{
    TestHeap allocator(1 * kMiB, 0, true, "overflow");
    void* p = allocator.Allocate(100, 16);
    HeapFill(p, 100, 3);
    const size_t before = allocator.GetAllocatedMemorySize();

    // The first wraps when rounded to the alignment, the second when rounded
    // to its class of 2^58 bytes.
    for (size_t size : {SIZE_MAX - 10, SIZE_MAX - (size_t(1) << 57)})
    {
        LogCapture log;
        EXPECT_EQ(allocator.Allocate(size, 16), nullptr);
        EXPECT_EQ(allocator.Reallocate(p, size, 16), nullptr);
        ASSERT_EQ(log.Count(LogType_Error, "Size overflow in allocator."), 2u) << size;
        EXPECT_EQ(log.Entries()[0].mode, 17);
        EXPECT_EQ(log.Entries()[0].line, 95);
    }
    EXPECT_TRUE(HeapHolds(p, 100, 3));
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), before);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    EXPECT_TRUE(TestLowLevelAllocator::RequestsFrom(2 * kMiB).empty()) << "nothing reached the system";
    allocator.Deallocate(p);
}

TEST_F(DynamicHeapAllocatorTest, ReallocateKeepsThePayloadWithinAndAcrossPools)
{
    TestHeap allocator(1 * kMiB, 0, true, "realloc");

    // Within the pool, in place: the peak counts both blocks at once.
    char* p = (char*)allocator.Allocate(100, 16);
    HeapFill(p, 100, 7);
    char* grown = (char*)allocator.Reallocate(p, 3000, 16);
    ASSERT_EQ(grown, p);
    EXPECT_TRUE(HeapHolds(grown, 100, 7));
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 3008u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 112u + 3008u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    HeapFill(grown, 3000, 8);

    // Larger than the pool: a large block, and the emptied pool is released.
    char* large = (char*)allocator.Reallocate(grown, 1536 * kKiB, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(HeapHolds(large, 3000, 8));
    EXPECT_EQ(allocator.GetPoolCount(), 0u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 1536 * kKiB);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    HeapFill(large, 1536 * kKiB, 9);

    // From large to large, then back into a new pool.
    char* larger = (char*)allocator.Reallocate(large, 2 * kMiB, 64);
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ((uintptr_t)larger % 64, 0u);
    EXPECT_TRUE(HeapHolds(larger, 1536 * kKiB, 9));
    char* pooled = (char*)allocator.Reallocate(larger, 200, 16);
    ASSERT_NE(pooled, nullptr);
    EXPECT_TRUE(HeapHolds(pooled, 200, 9));
    EXPECT_EQ(allocator.GetPoolCount(), 1u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 1 * kMiB);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);

    // From a full pool to another one.
    TestHeap small(64 * kKiB, 0, false, "small pools");
    std::vector<void*> filler;
    char* q = (char*)small.Allocate(1000, 16);
    HeapFill(q, 1000, 5);
    while (small.GetPoolCount() == 1)
        filler.push_back(small.Allocate(2000, 16));
    // The last filler opened the second pool; q's pool has no room for 20 KiB.
    char* head = PoolOf(filler.back(), 64 * kKiB);
    char* moved = (char*)small.Reallocate(q, 20 * kKiB, 16);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(PoolOf(moved, 64 * kKiB), PoolOf(q, 64 * kKiB));
    EXPECT_EQ(PoolOf(moved, 64 * kKiB), head);
    EXPECT_TRUE(HeapHolds(moved, 1000, 5));
    EXPECT_TRUE(small.CheckIntegrity());

    for (void* f : filler)
        small.Deallocate(f);
    small.Deallocate(moved);
    ExpectEmpty(small);
    allocator.Deallocate(pooled);
    ExpectEmpty(allocator);
}

TEST_F(DynamicHeapAllocatorTest, FailedReallocateKeepsTheOldBlockAndProbesFirst)
{
    TestHeap allocator(256 * kKiB, 0, true, "probe");
    char* p = (char*)allocator.Allocate(1000, 16);
    HeapFill(p, 1000, 11);
    const size_t allocated = allocator.GetAllocatedMemorySize();
    const size_t reserved = allocator.GetReservedMemorySize();

    // Growing past the pool size needs a large block, refused five times with
    // a probe message after each of the first four.
    TestLowLevelAllocator::s_Requests.clear();
    TestLowLevelAllocator::s_RefuseFrom = 300 * kKiB;
    std::string printed;
    {
        ConsoleCapture console;
        EXPECT_EQ(allocator.Reallocate(p, 300 * kKiB, 16), nullptr);
        printed = console.Text();
    }

    const size_t largeRequest = 300 * kKiB + 16 + 7;
    EXPECT_EQ(TestLowLevelAllocator::RequestsFrom(kKiB), std::vector<size_t>(5, largeRequest));
    std::string expected;
    for (int attempt = 1; attempt <= 4; ++attempt)
        expected += "DynamicHeapAllocator allocation probe " + std::to_string(attempt) +
                    " failed - Could not get memory for large allocation 307200.\n";
    expected += "DynamicHeapAllocator out of memory - Could not get memory for large allocation 307200!\n";
    EXPECT_EQ(printed, expected);

    EXPECT_TRUE(HeapHolds(p, 1000, 11));
    EXPECT_EQ(allocator.GetPtrSize(p), 1008u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), allocated);
    EXPECT_EQ(allocator.GetReservedMemorySize(), reserved);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    EXPECT_TRUE(allocator.CheckIntegrity());

    // A large block that cannot move stays as it was too.
    TestLowLevelAllocator::s_RefuseFrom = SIZE_MAX;
    char* large = (char*)allocator.Allocate(800 * kKiB, 16);
    HeapFill(large, 800 * kKiB, 12);
    TestLowLevelAllocator::s_RefuseFrom = 850 * kKiB;
    {
        ConsoleCapture console;
        EXPECT_EQ(allocator.Reallocate(large, 900 * kKiB, 16), nullptr);
        EXPECT_NE(console.Text().find("DynamicHeapAllocator out of memory - Could not get memory for large allocation "
                                      "921600!\n"),
                  std::string::npos);
    }
    EXPECT_TRUE(HeapHolds(large, 800 * kKiB, 12));
    EXPECT_EQ(allocator.GetPtrSize(large), 800 * kKiB);

    allocator.Deallocate(large);
    allocator.Deallocate(p);
    ExpectEmpty(allocator);
}

TEST_F(DynamicHeapAllocatorTest, PoolCreationHalvesWhileTheSystemRefuses)
{
    TestHeap allocator(1 * kMiB, 0, true, "halving");
    TestLowLevelAllocator::s_RefuseFrom = 300 * kKiB;

    void* a = allocator.Allocate(100, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TestLowLevelAllocator::RequestsFrom(kKiB), (std::vector<size_t>{1 * kMiB, 512 * kKiB, 256 * kKiB}));
    EXPECT_EQ(allocator.GetReservedMemorySize(), 256 * kKiB);

    // 200 KiB no longer fits the 256 KiB pool, and a pool above twice that is
    // refused: it becomes a large block.
    void* b = allocator.Allocate(100 * kKiB, 16);
    TestLowLevelAllocator::s_Requests.clear();
    void* c = allocator.Allocate(200 * kKiB, 16);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(TestLowLevelAllocator::RequestsFrom(kKiB), (std::vector<size_t>{1 * kMiB, 512 * kKiB, 200 * kKiB + 23}));
    EXPECT_EQ(allocator.GetPoolCount(), 1u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 256 * kKiB + 200 * kKiB);
    EXPECT_EQ(allocator.GetPtrSize(c), 200 * kKiB);

    allocator.Deallocate(a);
    allocator.Deallocate(b);
    allocator.Deallocate(c);
    ExpectEmpty(allocator);

    // A pool size too small for a TLSF heap: the pool memory goes straight
    // back and the request is served as a large block.
    TestLowLevelAllocator::s_RefuseFrom = SIZE_MAX;
    TestHeap tiny(4096, 0, true, "tiny");
    void* d = tiny.Allocate(100, 16);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(tiny.GetPoolCount(), 0u);
    EXPECT_EQ(tiny.GetPtrSize(d), 100u);
    EXPECT_EQ(TestLowLevelAllocator::s_Live.size(), 2u) << "the block and its record, no pool";
    tiny.Deallocate(d);
    ExpectEmpty(tiny);

    // A fresh pool that cannot serve the request that made it (its control
    // data leaves too little, or the alignment is the pool's size) is given
    // back rather than kept empty, every time.
    struct Case
    {
        size_t poolSize;
        size_t size;
        int align;
    };
    for (const Case& c : {Case{8 * kKiB, 3000, 16}, Case{1 * kMiB, 100, 1 << 20}})
    {
        TestHeap allocator(c.poolSize, 0, true, "unservable");
        TestLowLevelAllocator::s_Requests.clear();
        void* first = allocator.Allocate(c.size, c.align);
        void* second = allocator.Allocate(c.size, c.align);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ((uintptr_t)first % c.align, 0u);
        const size_t large = c.size + c.align + 7;
        EXPECT_EQ(TestLowLevelAllocator::RequestsFrom(1000), (std::vector<size_t>{c.poolSize, large, c.poolSize, large}));
        EXPECT_EQ(allocator.GetPoolCount(), 0u);
        EXPECT_EQ(allocator.GetReservedMemorySize(), 2 * c.size);
        allocator.Deallocate(first);
        allocator.Deallocate(second);
        ExpectEmpty(allocator);
    }
}

TEST_F(DynamicHeapAllocatorTest, MostRecentlyUsedPoolIsTriedFirst)
{
    TestHeap allocator(64 * kKiB, 0, false, "lists");
    std::vector<void*> first;
    while (allocator.GetPoolCount() < 2)
        first.push_back(allocator.Allocate(4000, 16));
    void* opener = first.back();
    first.pop_back();
    char* poolA = PoolOf(first.front(), 64 * kKiB);
    char* poolB = PoolOf(opener, 64 * kKiB);
    ASSERT_NE(poolA, poolB);

    // A has room again, but the newest pool B is the head and serves.
    allocator.Deallocate(first.back());
    first.pop_back();
    void* x = allocator.Allocate(4000, 16);
    EXPECT_EQ(PoolOf(x, 64 * kKiB), poolB);

    // Once B is full, A serves from the tail and becomes the head.
    std::vector<void*> second;
    void* y;
    while (PoolOf(y = allocator.Allocate(4000, 16), 64 * kKiB) == poolB)
        second.push_back(y);
    EXPECT_EQ(PoolOf(y, 64 * kKiB), poolA);
    allocator.Deallocate(second.back());
    second.pop_back();
    void* z = allocator.Allocate(16, 16);
    EXPECT_EQ(PoolOf(z, 64 * kKiB), poolA) << "A is the head now, although B has room";
    EXPECT_EQ(allocator.GetPoolCount(), 2u);

    for (void* ptr : first)
        allocator.Deallocate(ptr);
    for (void* ptr : second)
        allocator.Deallocate(ptr);
    for (void* ptr : {opener, x, y, z})
        allocator.Deallocate(ptr);
    ExpectEmpty(allocator);
    EXPECT_EQ(allocator.GetPoolCount(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, StatisticsReturnToBaselineAfterRandomSequences)
{
    for (bool threadSafe : {false, true})
    {
        TestHeap allocator(256 * kKiB, 512, threadSafe, "random");
        std::mt19937 random(threadSafe ? 99 : 7);
        struct Live
        {
            size_t size;
            uint8_t seed;
        };
        std::map<char*, Live> live;
        const int alignments[] = {16, 16, 32, 64, 128, 4096};
        uint8_t seed = 1;
        auto randomSize = [&]() -> size_t {
            switch (random() % 6)
            {
            case 0: return random() % 64 + 1;
            case 1: case 2: return random() % 1024 + 1;
            case 3: return random() % 16384 + 1;
            case 4: return random() % 100000 + 1;
            default: return random() % 400000 + 1;
            }
        };
        auto pick = [&]() {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            return it;
        };

        for (int step = 0; step < 3000; ++step)
        {
            unsigned action = random() % 10;
            if (action < 5 || live.empty())
            {
                size_t size = randomSize();
                int align = alignments[random() % 6];
                char* p = (char*)allocator.Allocate(size, align);
                ASSERT_NE(p, nullptr);
                ASSERT_EQ((uintptr_t)p % align, 0u);
                ASSERT_EQ(live.count(p), 0u);
                HeapFill(p, size, seed);
                live[p] = {size, seed++};
            }
            else if (action < 8)
            {
                auto it = pick();
                ASSERT_TRUE(HeapHolds(it->first, it->second.size, it->second.seed));
                allocator.Deallocate(it->first);
                live.erase(it);
            }
            else
            {
                auto it = pick();
                Live old = it->second;
                size_t size = randomSize();
                int align = alignments[random() % 6];
                char* q = (char*)allocator.Reallocate(it->first, size, align);
                ASSERT_NE(q, nullptr);
                ASSERT_EQ((uintptr_t)q % align, 0u);
                ASSERT_TRUE(HeapHolds(q, std::min(size, old.size), old.seed));
                live.erase(it);
                HeapFill(q, size, seed);
                live[q] = {size, seed++};
            }

            if (step % 100 == 0)
            {
                ASSERT_TRUE(allocator.CheckIntegrity());
                size_t sum = 0;
                for (auto& [ptr, block] : live)
                {
                    ASSERT_TRUE(allocator.Contains(ptr));
                    ASSERT_GE(allocator.GetPtrSize(ptr), block.size);
                    sum += allocator.GetPtrSize(ptr);
                }
                ASSERT_EQ(allocator.GetAllocatedMemorySize(), sum);
                ASSERT_EQ(allocator.GetNumberOfAllocations(), live.size());
                ASSERT_GE(allocator.GetPeakAllocatedMemorySize(), sum);
            }
        }
        for (auto& [ptr, block] : live)
        {
            ASSERT_TRUE(HeapHolds(ptr, block.size, block.seed));
            allocator.Deallocate(ptr);
        }
        ExpectEmpty(allocator);
        EXPECT_EQ(allocator.GetPoolCount(), 0u);
        EXPECT_TRUE(TestLowLevelAllocator::s_Live.empty()) << "every pool and large block went back to the system";
    }
}

TEST_F(DynamicHeapAllocatorTest, ConcurrentUseFromSeveralThreads)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(256 * kKiB, 0, true, "threads");
    std::atomic<bool> failed{false};
    auto worker = [&](unsigned seed) {
        std::mt19937 random(seed);
        std::vector<std::pair<char*, size_t>> mine;
        for (int step = 0; step < 3000; ++step)
        {
            if (mine.empty() || random() % 3 != 0)
            {
                size_t size = random() % 8 == 0 ? random() % 200000 + 1 : random() % 2000 + 1;
                char* p = (char*)allocator.Allocate(size, 16);
                if (p == nullptr)
                {
                    failed = true;
                    return;
                }
                HeapFill(p, size, (uint8_t)seed);
                mine.push_back({p, size});
            }
            else
            {
                size_t index = random() % mine.size();
                if (!HeapHolds(mine[index].first, mine[index].second, (uint8_t)seed) || !allocator.Contains(mine[index].first))
                    failed = true;
                allocator.Deallocate(mine[index].first);
                mine[index] = mine.back();
                mine.pop_back();
            }
        }
        for (auto& [p, size] : mine)
        {
            if (!HeapHolds(p, size, (uint8_t)seed))
                failed = true;
            allocator.Deallocate(p);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 4; ++i)
        threads.emplace_back(worker, 100 + i);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(failed);
    ExpectEmpty(allocator);
    EXPECT_EQ(allocator.GetPoolCount(), 0u);
}

TEST_F(DynamicHeapAllocatorTest, ArgumentsAtTheEdges)
{
    TestHeap allocator(1 * kMiB, 0, true, "edges");
    LogCapture log;

    // Null and size 0.
    EXPECT_TRUE(allocator.TryDeallocate(nullptr));
    allocator.Deallocate(nullptr);
    void* p = allocator.Reallocate(nullptr, 50, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_EQ(allocator.Reallocate(p, 0, 16), nullptr);
    ExpectEmpty(allocator);
    EXPECT_EQ(log.Count(), 0u);

    // Alignments that are not positive powers of two are refused with an error.
    void* q = allocator.Allocate(64, 16);
    HeapFill(q, 64, 1);
    for (int align : {0, -16, 48})
    {
        log.Clear();
        EXPECT_EQ(allocator.Allocate(64, align), nullptr);
        EXPECT_EQ(allocator.Reallocate(q, 128, align), nullptr);
        EXPECT_EQ(log.Count(), 2u) << align;
        EXPECT_TRUE(log.Contains(LogType_Error, "is not a positive power of two")) << align;
    }
    EXPECT_TRUE(HeapHolds(q, 64, 1));

    // Pointers of someone else: not contained, not freed, and a free of one
    // is an error in the log.
    void* foreign = malloc(64);
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_EQ(allocator.GetPtrSize(foreign), 0u);
    EXPECT_FALSE(allocator.TryDeallocate(foreign));
    log.Clear();
    allocator.Deallocate(foreign);
    EXPECT_TRUE(log.Contains(LogType_Error, "is not a block of this allocator"));
    free(foreign);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1u);
    EXPECT_TRUE(HeapHolds(q, 64, 1));
    allocator.Deallocate(q);
    ExpectEmpty(allocator);
}

TEST_F(DynamicHeapAllocatorTest, CheckIntegrityReportsADamagedPool)
{
    TestHeap allocator(64 * kKiB, 0, true, "damaged");
    char* p = (char*)allocator.Allocate(100, 16);
    void* after = allocator.Allocate(100, 16);
    EXPECT_TRUE(allocator.CheckIntegrity());

    // Run over the end of the block into the header of the next one.
    memset(p + allocator.GetPtrSize(p), 0x5A, kTLSFBlockOverhead);
    LogCapture log;
    EXPECT_FALSE(allocator.CheckIntegrity());
    EXPECT_TRUE(log.Contains(LogType_Error, "Allocator damaged: the heap of the pool at"));
    // The damaged blocks are not freed; the destructor gives the pool back.
    (void)after;
}

TEST_F(DynamicHeapAllocatorTest, DestructorFreesPoolsButLeavesLargeBlocks)
{
    void* large;
    {
        TestHeap allocator(1 * kMiB, 0, true, "teardown");
        allocator.Allocate(100, 16);
        allocator.Allocate(50, 16);
        large = allocator.Allocate(1536 * kKiB, 16);
        HeapFill(large, 1536 * kKiB, 4);
    }
    // The large block and its record stay; blocks handed out from the
    // fallback may still be in use when it goes.
    EXPECT_EQ(TestLowLevelAllocator::s_Live.size(), 2u);
    EXPECT_TRUE(HeapHolds(large, 1536 * kKiB, 4));
    m_ExpectedLeftovers = 2;
}
