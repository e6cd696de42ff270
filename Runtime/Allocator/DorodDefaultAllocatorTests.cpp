/*
 * Tests the default heap over the real low-level allocator and over two substitutes defined here.
 * One substitute decides where each system block lands, and so how large the gap before the header
 * becomes, and can refuse memory; the other spreads blocks over distant address ranges to exercise
 * the ownership bitmap. The tests read the header bytes directly, fill payloads with seeded
 * patterns, and compare a snapshot of the statistics before and after the work. The substitutes
 * keep their state in static members, so a test must set what it depends on before it allocates
 * and put back what would disturb later tests.
 */
#include "Runtime/Allocator/DorodDefaultAllocator.h"

#include "Runtime/Allocator/Internal/DorodDefaultAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Allocator/Testing/AllocatorTestPatterns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace
{
using allocatortesting::Fill;
using allocatortesting::Holds;

// Blocks from the system heap, placed at a chosen offset past a 256-byte
// boundary so that the tests decide the gap in front of the header; and a
// switch that makes the system refuse.
struct PlacingLowLevelAllocator
{
    static inline size_t s_Offset = 0; // a multiple of 8 below 256
    static inline bool s_Refuse = false;
    // The block handed out is not the address malloc gave, so Free looks the original up here. An
    // empty map at the end of a test means that nothing leaked. There is no lock, so this heap
    // serves one thread at a time.
    static inline std::map<void*, void*> s_Raw; // returned block -> system block

    static void* Malloc(size_t size)
    {
        if (s_Refuse)
            return nullptr;
        // The spare 512 bytes cover the worst placement: rounding up costs at most 255 bytes and
        // the offset at most 248, 503 together.
        char* raw = static_cast<char*>(malloc(size + 512));
        char* block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + 255) & ~uintptr_t(255)) + s_Offset;
        s_Raw[block] = raw;
        return block;
    }
    // Always moves, so the new block lands at the s_Offset in force now and not at that of the old
    // one. A refusal returns before the old block is touched, as the allocator's failure path
    // expects.
    static void* Realloc(void* p, size_t newSize, size_t oldSize)
    {
        void* block = Malloc(newSize);
        if (block == nullptr)
            return nullptr;
        memcpy(block, p, oldSize < newSize ? oldSize : newSize);
        Free(p, oldSize);
        return block;
    }
    static void Free(void* p, size_t)
    {
        auto it = s_Raw.find(p);
        // ASSERT_NE returns from this function on failure, so the end iterator is never
        // dereferenced.
        ASSERT_NE(it, s_Raw.end()) << "freed a block the system never gave";
        free(it->second);
        s_Raw.erase(it);
    }
    // Not subject to s_Refuse: only Malloc, and Realloc through it, can be made to fail.
    static void* Calloc(size_t count, size_t size) { return LowLevelAllocator::Calloc(count, size); }
};

// Blocks carved from mappings placed 8 GiB apart high in the address space,
// one window after the other, so that one allocator holds blocks in many
// 4 GiB windows at once.
struct ScatteringLowLevelAllocator
{
    static const int kArenas = 8;
    static const size_t kArenaSize = 1 << 20;
    static inline char* s_Arena[kArenas] = {};
    static inline size_t s_Used[kArenas] = {};
    static inline int s_Next = 0;

    // All or nothing: if one arena cannot be had at its address, those already mapped are released
    // and the caller skips its test.
    static bool MapArenas()
    {
        for (int i = 0; i < kArenas; ++i)
        {
            // Shifting by 33 puts the arenas 8 GiB apart, so each lies in a 4 GiB window of its
            // own with an unused window between neighbours.
            void* wish = reinterpret_cast<void*>(uintptr_t(0x500000000000) + (uintptr_t(i) << 33));
            void* arena = mmap(wish, kArenaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            // A kernel that does not know MAP_FIXED_NOREPLACE treats the address as a mere hint
            // and may map elsewhere, so success alone is not enough; such a stray mapping is given
            // back.
            if (arena != wish)
            {
                if (arena != MAP_FAILED)
                    munmap(arena, kArenaSize);
                UnmapArenas();
                return false;
            }
            s_Arena[i] = static_cast<char*>(arena);
            s_Used[i] = 0;
        }
        return true;
    }
    static void UnmapArenas()
    {
        for (int i = 0; i < kArenas; ++i)
        {
            if (s_Arena[i] != nullptr)
                munmap(s_Arena[i], kArenaSize);
            // Clearing the entry makes a second call harmless and lets MapArenas call this with
            // only some arenas mapped.
            s_Arena[i] = nullptr;
        }
    }
    static void* Malloc(size_t size)
    {
        // Taking the arenas in turn means that any eight calls in a row touch all eight windows,
        // wherever s_Next stands.
        int arena = s_Next++ % kArenas;
        // Arena starts are page-aligned, so rounding the offset up to 16 gives 16-aligned blocks,
        // as a system heap would.
        size_t start = (s_Used[arena] + 15) & ~size_t(15);
        if (start + size > kArenaSize)
            return nullptr;
        s_Used[arena] = start + size;
        return s_Arena[arena] + start;
    }
    static void* Realloc(void* p, size_t newSize, size_t oldSize)
    {
        void* block = Malloc(newSize);
        if (block != nullptr)
            memcpy(block, p, oldSize < newSize ? oldSize : newSize);
        return block;
    }
    // Nothing is reused; the space comes back only when the arenas are unmapped, which is enough
    // for a few small blocks per arena.
    static void Free(void*, size_t) {}
    static void* Calloc(size_t count, size_t size) { return LowLevelAllocator::Calloc(count, size); }
};
}

// Explicit instantiation compiles every member for the substitute heaps, including those no test
// calls. It has to stand outside the unnamed namespace, because it must appear in a namespace that
// encloses the template.
template class DorodDefaultAllocator<PlacingLowLevelAllocator>;
template class DorodDefaultAllocator<ScatteringLowLevelAllocator>;

namespace
{
typedef DorodDefaultAllocator<LowLevelAllocator> DefaultAllocator;

// A snapshot that can be compared as a whole; the stream operator below lets a failed comparison
// print its numbers.
struct Statistics
{
    size_t allocated, reserved, overhead, count;
    bool operator==(const Statistics&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Statistics& s)
{
    return out << "{allocated " << s.allocated << ", reserved " << s.reserved << ", overhead " << s.overhead << ", count "
               << s.count << "}";
}

// The four values are read one after another, so they belong together only while no other thread
// allocates or frees.
Statistics Read(const BaseAllocator& allocator)
{
    return {allocator.GetAllocatedMemorySize(), allocator.GetReservedMemorySize(), allocator.GetOverheadSize(),
            allocator.GetNumberOfAllocations()};
}

// The word is size * 2 plus the gap flag: a 100-byte block reads 200 without a gap and 201 with
// one.
uint64_t HeaderWordOf(const void* ptr)
{
    uint64_t word;
    memcpy(&word, static_cast<const char*>(ptr) - 8, sizeof(word));
    return word;
}

// The gap as the header describes it, checked against its 0xAA filling.
size_t CheckedGap(const void* ptr)
{
    uint64_t word = HeaderWordOf(ptr);
    if ((word & 1) == 0)
        return 0;
    // With the flag set, the memory runs: filling, 4-byte gap length, 8-byte header, payload. The
    // length therefore lies 12 bytes before the pointer, and must not be read when the flag is
    // clear, since there is no gap to hold it.
    uint32_t gap;
    memcpy(&gap, static_cast<const char*>(ptr) - 12, sizeof(gap));
    const uint8_t* block = static_cast<const uint8_t*>(ptr) - 8 - gap;
    // The last four bytes of the gap hold its length and not the filling, so a gap of 48 has 44
    // bytes to check.
    for (size_t i = 0; i + 4 < gap; ++i)
        EXPECT_EQ(0xAA, block[i]) << "gap byte " << i;
    return gap;
}

// What an allocator without blocks reports as overhead: one pointer for each window of the bitmap.
const size_t kDefaultWindowTable = sizeof(void*) * AddressBitmap::kWindowCount;
}

TEST(DorodDefaultAllocator, HeaderAlignmentAndGap)
{
    DefaultAllocator allocator("test");
    for (int align : {16, 32, 64, 256, 4096})
    {
        for (size_t size : {size_t(1), size_t(100), size_t(5000)})
        {
            void* ptr = allocator.Allocate(size, align);
            ASSERT_NE(nullptr, ptr);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ptr) % align) << align;
            EXPECT_EQ(size, allocator.GetPtrSize(ptr));
            EXPECT_EQ(size, HeaderWordOf(ptr) >> 1);
            size_t gap = CheckedGap(ptr);
            EXPECT_LT(gap, static_cast<size_t>(align));
            // The pointer less the 8-byte header is 8 past a multiple of 16, which a 16-aligned
            // block never is. For an alignment of 64 the gap is 56, 40, 24 or 8, depending on
            // where the block starts.
            if (align >= 64)
            {
                EXPECT_EQ(1u, HeaderWordOf(ptr) & 1) << "a 64-byte alignment always leaves a gap after a 16-aligned block";
            }
            Fill(ptr, size, 3);
            EXPECT_TRUE(Holds(ptr, size, 3));
            allocator.Deallocate(ptr);
        }
    }
}

TEST(DorodDefaultAllocator, StatisticsOfOneBlockAndBackToBaseline)
{
    DefaultAllocator allocator("test");
    const Statistics empty = Read(allocator);
    EXPECT_EQ((Statistics{0, 0, kDefaultWindowTable, 0}), empty);

    void* ptr = allocator.Allocate(100, 16);
    ASSERT_NE(nullptr, ptr);
    // 23 bytes of bookkeeping per block and a whole new path of nodes.
    EXPECT_EQ((Statistics{100, 123, kDefaultWindowTable + 23 + 1032 + 1032 + 264 + 136, 1}), Read(allocator));
    EXPECT_EQ(100u, allocator.GetPeakAllocatedMemorySize());

    allocator.Deallocate(ptr);
    // Equality with the first snapshot also covers the overhead, so the 2464 bytes of nodes must
    // be gone with the last block. The peak is not part of the snapshot and stays at 100.
    EXPECT_EQ(empty, Read(allocator));
    EXPECT_EQ(100u, allocator.GetPeakAllocatedMemorySize());
}

TEST(DorodDefaultAllocator, OwnershipIsExact)
{
    DefaultAllocator allocator("test");
    DefaultAllocator other("other");
    void* mine = allocator.Allocate(64, 16);
    void* theirs = other.Allocate(64, 16);
    void* system = malloc(64);
    int local = 0;
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(nullptr, theirs);

    EXPECT_TRUE(allocator.Contains(mine));
    // The first candidate points into a live block and the second is a live block of another
    // allocator of the same type: only the exact start of an own block counts.
    for (const void* foreign : {static_cast<const void*>(static_cast<char*>(mine) + 16), static_cast<const void*>(theirs),
                                static_cast<const void*>(system), static_cast<const void*>(&local), static_cast<const void*>(nullptr)})
    {
        EXPECT_FALSE(allocator.Contains(foreign));
        EXPECT_EQ(0u, allocator.GetPtrSize(foreign));
    }
    // A refused free must leave the block with its owner, which the next line confirms.
    EXPECT_FALSE(allocator.TryDeallocate(theirs));
    EXPECT_TRUE(other.Contains(theirs));

    allocator.Deallocate(mine);
    EXPECT_FALSE(allocator.Contains(mine));
    other.Deallocate(theirs);
    free(system);
}

TEST(DorodDefaultAllocator, ForeignPointersAreRefusedAndLeftAlone)
{
    DefaultAllocator allocator("test");
    const Statistics empty = Read(allocator);
    void* system = malloc(48);
    Fill(system, 48, 9);
    {
        LogCapture capture;
        allocator.Deallocate(system);
        EXPECT_EQ(nullptr, allocator.Reallocate(system, 200, 16));
        // One error from each of the two calls; a refused Reallocate must not go on to allocate.
        ASSERT_EQ(2u, capture.Count());
        for (const CapturedLogEntry& entry : capture.Entries())
        {
            EXPECT_EQ(LogType_Error, entry.type);
            EXPECT_NE(std::string::npos, entry.message.find("was not allocated by allocator test"));
        }
    }
    EXPECT_TRUE(Holds(system, 48, 9));
    EXPECT_EQ(empty, Read(allocator));
    free(system); // still the system's own block: a wrong free above would fault here
}

TEST(DorodDefaultAllocator, ReallocateThatChangesTheGapKeepsThePayload)
{
    typedef DorodDefaultAllocator<PlacingLowLevelAllocator> PlacingAllocator;
    PlacingAllocator allocator("placing");
    const Statistics empty = Read(allocator);
    // Gaps for a 64-byte alignment: a block at offset 8 past a 64-byte
    // boundary needs 48 bytes, one at offset 40 needs 16.
    struct Case
    {
        size_t fromOffset, toOffset, fromGap, toGap, size, newSize;
    };
    // In the first case the payload starts 56 bytes into the old block (gap 48 plus header 8) but
    // belongs at 24 in the new one, so after the system's copy it has to move down by 32. The
    // second and third cases move it up by 32. Source and target overlap for these sizes.
    const Case cases[] = {
        {8, 40, 48, 16, 300, 1000},  // gap shrinks, block grows
        {40, 8, 16, 48, 1000, 300},  // gap grows, block shrinks
        {40, 8, 16, 48, 500, 500},   // gap grows, same size
        {24, 24, 32, 32, 200, 2000}, // gap stays
    };
    for (const Case& c : cases)
    {
        PlacingLowLevelAllocator::s_Offset = c.fromOffset;
        void* ptr = allocator.Allocate(c.size, 64);
        ASSERT_NE(nullptr, ptr);
        EXPECT_EQ(c.fromGap, CheckedGap(ptr));
        Fill(ptr, c.size, 42);

        // Changed between the two calls, so that the resized system block lands at a different
        // distance from the 64-byte boundary.
        PlacingLowLevelAllocator::s_Offset = c.toOffset;
        void* moved = allocator.Reallocate(ptr, c.newSize, 64);
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(moved) % 64);
        EXPECT_EQ(c.toGap, CheckedGap(moved));
        EXPECT_EQ(c.newSize, allocator.GetPtrSize(moved));
        EXPECT_TRUE(Holds(moved, std::min(c.size, c.newSize), 42));
        EXPECT_TRUE(allocator.Contains(moved));
        // Each round frees its block, so the total is the new size alone; a resize that failed to
        // subtract the old size would show here.
        EXPECT_EQ(c.newSize, allocator.GetAllocatedMemorySize());
        allocator.Deallocate(moved);
    }
    EXPECT_EQ(empty, Read(allocator));
    EXPECT_TRUE(PlacingLowLevelAllocator::s_Raw.empty());
}

TEST(DorodDefaultAllocator, ReallocateToASmallerAlignmentKeepsThePayload)
{
    // A 256-byte alignment put the payload 248 bytes into its system block;
    // the resized block must still hold it there before it is moved down.
    typedef DorodDefaultAllocator<PlacingLowLevelAllocator> PlacingAllocator;
    PlacingAllocator allocator("placing");
    PlacingLowLevelAllocator::s_Offset = 8;
    void* ptr = allocator.Allocate(1000, 256);
    ASSERT_NE(nullptr, ptr);
    EXPECT_EQ(240u, CheckedGap(ptr));
    Fill(ptr, 1000, 17);
    // The result needs only 908 bytes, header and payload, but the 900 bytes to keep lie at 248 to
    // 1148 of the old block. A system resize to 908 would cut off their last 240 bytes before they
    // could be moved.
    void* moved = allocator.Reallocate(ptr, 900, 16);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(0u, CheckedGap(moved));
    EXPECT_TRUE(Holds(moved, 900, 17));
    allocator.Deallocate(moved);
    EXPECT_TRUE(PlacingLowLevelAllocator::s_Raw.empty());
}

TEST(DorodDefaultAllocator, RefusedSystemMemoryChangesNothing)
{
    typedef DorodDefaultAllocator<PlacingLowLevelAllocator> PlacingAllocator;
    PlacingAllocator allocator("placing");
    PlacingLowLevelAllocator::s_Offset = 8;
    void* ptr = allocator.Allocate(256, 16);
    ASSERT_NE(nullptr, ptr);
    Fill(ptr, 256, 5);
    const Statistics before = Read(allocator);

    PlacingLowLevelAllocator::s_Refuse = true;
    // The refused request must leave no count and no bitmap entry behind; the snapshot comparison
    // below covers both.
    EXPECT_EQ(nullptr, allocator.Allocate(16, 16));
    // A refused resize keeps the old block recorded, intact and freeable.
    EXPECT_EQ(nullptr, allocator.Reallocate(ptr, 4096, 16));
    // The switch is static and would otherwise make later tests fail.
    PlacingLowLevelAllocator::s_Refuse = false;

    EXPECT_EQ(before, Read(allocator));
    EXPECT_TRUE(allocator.Contains(ptr));
    EXPECT_EQ(256u, allocator.GetPtrSize(ptr));
    EXPECT_TRUE(Holds(ptr, 256, 5));
    allocator.Deallocate(ptr);
    EXPECT_TRUE(PlacingLowLevelAllocator::s_Raw.empty());
}

TEST(DorodDefaultAllocator, OverflowingRequestsAreRefused)
{
    DefaultAllocator allocator("test");
    // SIZE_MAX - 8 plus the 8-byte header is exactly SIZE_MAX, so the sum wraps only when room for
    // the alignment is added.
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 8, 16));
    // Zero is not a power of two and is refused like an overflow, with null.
    EXPECT_EQ(nullptr, allocator.Allocate(16, 0));
    EXPECT_EQ(0u, allocator.GetNumberOfAllocations());
}

TEST(DorodDefaultAllocator, BlocksInManyAddressWindowsAreAllTracked)
{
    typedef DorodDefaultAllocator<ScatteringLowLevelAllocator> ScatteringAllocator;
    if (!ScatteringLowLevelAllocator::MapArenas())
        GTEST_SKIP() << "the fixed high mappings are not available here";
    {
        // The inner scope destroys the allocator before its arenas are unmapped.
        ScatteringAllocator allocator("scattering");
        const Statistics empty = Read(allocator);
        std::vector<void*> blocks;
        // Twenty-four blocks taken in turn put three into each arena, and the growing sizes make a
        // mixed-up block visible.
        for (int i = 0; i < 3 * ScatteringLowLevelAllocator::kArenas; ++i)
        {
            void* ptr = allocator.Allocate(100 + i, 16);
            ASSERT_NE(nullptr, ptr);
            Fill(ptr, 100 + i, static_cast<uint8_t>(i));
            blocks.push_back(ptr);
        }
        // Eight windows, each above 4 GiB.
        std::set<uintptr_t> windows;
        for (void* ptr : blocks)
            windows.insert(reinterpret_cast<uintptr_t>(ptr) >> 32);
        // The upper halves of the addresses are 0x5000, 0x5002 and so on up to 0x500E.
        EXPECT_EQ(static_cast<size_t>(ScatteringLowLevelAllocator::kArenas), windows.size());
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            EXPECT_TRUE(allocator.Contains(blocks[i]));
            EXPECT_TRUE(Holds(blocks[i], 100 + i, static_cast<uint8_t>(i)));
        }
        for (void* ptr : blocks)
            EXPECT_TRUE(allocator.TryDeallocate(ptr));
        EXPECT_EQ(empty, Read(allocator));
    }
    ScatteringLowLevelAllocator::UnmapArenas();
}

// Mirrors every operation in a map of live blocks and compares the allocator with it after each
// step, so a fault shows at the step that caused it.
TEST(DorodDefaultAllocator, RandomSequenceKeepsStatisticsAndPayloads)
{
    DefaultAllocator allocator("test");
    const Statistics empty = Read(allocator);
    struct Live
    {
        size_t size;
        uint8_t seed;
    };
    std::map<void*, Live> live;
    // The fixed seed repeats the numbers drawn, but the map is ordered by address, so which block
    // a number picks can differ between runs.
    std::mt19937 random(11);
    size_t liveBytes = 0;
    for (int step = 0; step < 6000; ++step)
    {
        int action = random() % 3;
        if (action == 0 || live.empty())
        {
            size_t size = random() % 3000 + 1;
            int align = 16 << (random() % 4);
            void* ptr = allocator.Allocate(size, align);
            ASSERT_NE(nullptr, ptr);
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(ptr) % align);
            uint8_t seed = static_cast<uint8_t>(random());
            Fill(ptr, size, seed);
            live[ptr] = {size, seed};
            liveBytes += size;
        }
        else
        {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            ASSERT_TRUE(Holds(it->first, it->second.size, it->second.seed));
            // Both branches below give up the old size; the resize adds the new one afterwards.
            liveBytes -= it->second.size;
            if (action == 1)
            {
                allocator.Deallocate(it->first);
                live.erase(it);
            }
            else
            {
                size_t size = random() % 5000 + 1;
                void* oldPtr = it->first;
                // Copied before the erase, which invalidates the iterator. The old entry goes
                // first because the resized block may come back at the same address.
                Live old = it->second;
                live.erase(it);
                void* ptr = allocator.Reallocate(oldPtr, size, 16 << (random() % 4));
                ASSERT_NE(nullptr, ptr);
                ASSERT_TRUE(Holds(ptr, std::min(size, old.size), old.seed));
                // Filling the whole new size gives the grown part a known content, so later checks
                // can cover the full block.
                Fill(ptr, size, old.seed);
                live[ptr] = {size, old.seed};
                liveBytes += size;
            }
        }
        // The statistics are exact against the record of live blocks.
        ASSERT_EQ(liveBytes, allocator.GetAllocatedMemorySize());
        ASSERT_EQ(liveBytes + 23 * live.size(), allocator.GetReservedMemorySize());
        ASSERT_EQ(live.size(), allocator.GetNumberOfAllocations());
    }
    for (auto& [ptr, block] : live)
        allocator.Deallocate(ptr);
    EXPECT_EQ(empty, Read(allocator));
}

TEST(DorodDefaultAllocator, ConcurrentThreadsKeepStatisticsOwnershipAndPayloads)
{
    // Threads allocate, resize and free, half of their blocks being freed by
    // the next thread (the owner test and the free then race with that
    // thread's own work). Afterwards every statistic is back where it began
    // and the peak lies between what was certainly live at once and
    // everything ever allocated.
    const int kThreads = 8;
    const int kBlocks = 3000;
    DefaultAllocator allocator("test");
    const Statistics baseline = Read(allocator);
    // Sized before the threads start; each thread appends only to its own list, so the lists need
    // no lock.
    std::vector<std::vector<void*>> handedOver(kThreads);
    // Workers only count what goes wrong; the main thread checks the sum after joining them.
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            std::mt19937 random(t);
            std::vector<void*>& out = handedOver[t];
            for (int i = 0; i < kBlocks; ++i)
            {
                size_t size = 16 + random() % 2000;
                uint8_t seed = static_cast<uint8_t>(t * 31 + i);
                void* p = allocator.Allocate(size, 16 << (random() % 3));
                if (p == nullptr)
                {
                    faults.fetch_add(1);
                    continue;
                }
                Fill(p, size, seed);
                if (i % 3 == 0)
                {
                    size_t grown = size + 500;
                    void* q = allocator.Reallocate(p, grown, 16);
                    if (q == nullptr || !Holds(q, size, seed))
                        faults.fetch_add(1);
                    // After a failed resize the old block is still valid, so p and size stay as
                    // they are and the block is checked and released like the others.
                    if (q != nullptr)
                    {
                        p = q;
                        Fill(p, grown, seed);
                        size = grown;
                    }
                }
                if (!allocator.Contains(p) || allocator.GetPtrSize(p) != size)
                    faults.fetch_add(1);
                // Even rounds keep the block for the second phase, odd rounds free it at once:
                // 1500 of each per thread.
                if (i % 2 == 0)
                    out.push_back(p);
                else if (!allocator.TryDeallocate(p))
                    faults.fetch_add(1);
            }
        });
    }
    // Joining makes the finished lists visible to the threads of the second phase, which read them
    // without a lock.
    for (std::thread& thread : threads)
        thread.join();
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            // The shift by one pairs every list with exactly one thread that did not fill it.
            // Nothing allocates in this phase, so a freed address cannot be handed out again and
            // Contains must answer false.
            for (void* p : handedOver[(t + 1) % kThreads])
                if (!allocator.TryDeallocate(p) || allocator.Contains(p))
                    faults.fetch_add(1);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, faults.load());
    EXPECT_EQ(baseline, Read(allocator));
    // Half the blocks of every thread were live at once when the first phase ended.
    EXPECT_GE(allocator.GetPeakAllocatedMemorySize(), size_t(kThreads) * (kBlocks / 2) * 16);
    // The largest block is 16 + 1999 + 500 = 2515 bytes, so 2516 for every block ever made bounds
    // the peak from above; the lower bound counts 16 bytes, the smallest size, for each kept
    // block.
    EXPECT_LE(allocator.GetPeakAllocatedMemorySize(), size_t(kThreads) * kBlocks * 2516);
}
