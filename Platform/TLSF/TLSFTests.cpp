#include "Platform/TLSF/TLSF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct WalkedBlock
{
    char* ptr;
    size_t size;
    bool used;
};

std::vector<WalkedBlock> Walk(const TLSFHeap* heap)
{
    std::vector<WalkedBlock> blocks;
    EXPECT_TRUE(tlsf_walk(
        heap, [](void* ptr, size_t size, bool used, void* user) {
            static_cast<std::vector<WalkedBlock>*>(user)->push_back({static_cast<char*>(ptr), size, used});
        },
        &blocks));
    return blocks;
}

// A heap over a buffer of its own, 16-byte aligned plus an optional offset.
class Arena
{
public:
    explicit Arena(size_t bytes, size_t offset = 0)
        : m_Storage(new char[bytes + 32]), m_Begin(Align(m_Storage.get()) + offset), m_Size(bytes)
    {
        m_Heap = tlsf_create(m_Begin, m_Size);
    }

    TLSFHeap* Heap() const { return m_Heap; }
    char* Begin() const { return m_Begin; }
    char* End() const { return m_Begin + m_Size; }

    // Where the blocks of a freshly created heap end: the sentinel header sits
    // in the last 16 aligned bytes of the range.
    char* BlocksEnd() const { return (char*)(((uintptr_t)End() & ~uintptr_t(15)) - kTLSFBlockOverhead); }

private:
    static char* Align(char* p) { return (char*)(((uintptr_t)p + 15) & ~uintptr_t(15)); }

    std::unique_ptr<char[]> m_Storage;
    char* m_Begin;
    size_t m_Size;
    TLSFHeap* m_Heap;
};

// What a live block should hold: written at allocation, re-checked later.
struct LiveBlock
{
    size_t requested;
    uint8_t seed;
};

void Fill(void* ptr, size_t size, uint8_t seed)
{
    uint8_t* bytes = static_cast<uint8_t*>(ptr);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (uint8_t)(seed + i * 7);
}

bool Holds(const void* ptr, size_t size, uint8_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(ptr);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != (uint8_t)(seed + i * 7))
            return false;
    return true;
}

// The walk must tile the range without holes, the used blocks must be exactly
// the live ones, and no two free blocks may touch in a heap this small.
void ExpectLayoutMatches(const Arena& arena, const std::map<char*, LiveBlock>& live)
{
    ASSERT_EQ(tlsf_check(arena.Heap()), 0);
    std::vector<WalkedBlock> blocks = Walk(arena.Heap());
    ASSERT_FALSE(blocks.empty());
    size_t used = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const WalkedBlock& block = blocks[i];
        ASSERT_GE(block.ptr, arena.Begin());
        char* expectedEnd = i + 1 < blocks.size() ? blocks[i + 1].ptr - kTLSFBlockOverhead : arena.BlocksEnd();
        ASSERT_EQ(block.ptr + block.size, expectedEnd);
        ASSERT_FALSE(i > 0 && !block.used && !blocks[i - 1].used) << "free neighbours at " << i;
        if (block.used)
        {
            ++used;
            auto it = live.find(block.ptr);
            ASSERT_NE(it, live.end()) << "walk reports a block nobody holds";
            ASSERT_GE(block.size, it->second.requested);
            ASSERT_EQ(block.size, tlsf_block_size(block.ptr));
        }
    }
    ASSERT_EQ(used, live.size());
}

void ExpectSingleFreeBlock(const Arena& arena)
{
    ASSERT_EQ(tlsf_check(arena.Heap()), 0);
    std::vector<WalkedBlock> blocks = Walk(arena.Heap());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(blocks[0].ptr + blocks[0].size, arena.BlocksEnd());
}
}

TEST(TLSF, CreateRefusesRangesBelowTheMinimum)
{
    for (size_t bytes : {size_t(0), size_t(16), kTLSFMinimumHeapSize - 1})
    {
        Arena arena(bytes);
        EXPECT_EQ(arena.Heap(), nullptr) << bytes;
    }
    EXPECT_EQ(tlsf_create(nullptr, 1 << 20), nullptr);
    // A range that would wrap around the address space is refused untouched.
    EXPECT_EQ(tlsf_create((void*)(UINTPTR_MAX - 4095), 1 << 20), nullptr);

    // The smallest accepted range works at every misalignment of its start.
    for (size_t offset = 0; offset < 16; ++offset)
    {
        Arena arena(kTLSFMinimumHeapSize, offset);
        ASSERT_NE(arena.Heap(), nullptr) << offset;
        ExpectSingleFreeBlock(arena);
        void* p = tlsf_malloc(arena.Heap(), 16);
        ASSERT_NE(p, nullptr);
        EXPECT_GE((char*)p, arena.Begin());
        EXPECT_LE((char*)p + 16, arena.End());
        EXPECT_EQ((uintptr_t)p % 16, 0u);
        tlsf_free(arena.Heap(), p);
        ExpectSingleFreeBlock(arena);
        tlsf_destroy(arena.Heap());
    }
}

TEST(TLSF, ClassSizesFollowThirtyTwoClassesPerPowerOfTwo)
{
    // Worked by hand: round up to 16, then above 32 bytes to a multiple of
    // 2^(floor(log2(size)) - 5).
    struct Case
    {
        size_t request;
        size_t expected;
    };
    const Case cases[] = {
        {0, 16},
        {1, 16},
        {16, 16},
        {17, 32},
        {32, 32},
        {33, 48},
        {63, 64},
        {100, 112},
        {1000, 1008},
        {1025, 1056},       // 1040 in [1024, 2048): multiples of 32
        {5000, 5120},       // 5008 in [4096, 8192): multiples of 128
        {614400, 622592},   // 600 KiB in [512 KiB, 1 MiB): multiples of 16 KiB
        {(size_t(1) << 27) + 1, (size_t(1) << 27) + (size_t(1) << 22)},
        {kTLSFMaxBlockSize, 0},  // its class would start at 2^28
        {kTLSFMaxBlockSize + 1, 0},
        {SIZE_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tlsf_class_size(c.request), c.expected) << c.request;
}

TEST(TLSF, RequestIsServedFromTheSmallestSufficientClass)
{
    Arena arena(64 * 1024);
    TLSFHeap* heap = arena.Heap();
    // Three holes of 1008, 5008 and 608 bytes, kept apart by used blocks,
    // in front of the large free rest.
    void* a = tlsf_malloc(heap, 1000);
    void* s1 = tlsf_malloc(heap, 16);
    void* b = tlsf_malloc(heap, 5000);
    void* s2 = tlsf_malloc(heap, 16);
    void* c = tlsf_malloc(heap, 600);
    void* s3 = tlsf_malloc(heap, 16);
    tlsf_free(heap, a);
    tlsf_free(heap, b);
    tlsf_free(heap, c);
    ASSERT_EQ(tlsf_check(heap), 0);

    // 700 rounds to class 704: the 1008 hole is the first class at or above it.
    EXPECT_EQ(tlsf_malloc(heap, 700), a);
    // 1009 rounds to class 1024: the 1008 remainder cannot serve, 5008 can.
    EXPECT_EQ(tlsf_malloc(heap, 1009), b);
    // 600 fits its own hole exactly.
    EXPECT_EQ(tlsf_malloc(heap, 600), c);
    EXPECT_EQ(tlsf_check(heap), 0);
    (void)s1;
    (void)s2;
    (void)s3;
}

TEST(TLSF, AlignedAllocationsAtEveryPowerOfTwo)
{
    Arena arena(1 << 20);
    TLSFHeap* heap = arena.Heap();
    std::map<char*, LiveBlock> live;
    // A small block first so that the aligned ones do not start on the range's
    // own alignment by chance.
    char* first = (char*)tlsf_malloc(heap, 24);
    live[first] = {24, 1};
    for (size_t align = 1; align <= 65536; align *= 2)
    {
        char* p = (char*)tlsf_memalign(heap, align, 40);
        ASSERT_NE(p, nullptr) << align;
        EXPECT_EQ((uintptr_t)p % std::max<size_t>(align, 16), 0u) << align;
        Fill(p, 40, (uint8_t)align);
        live[p] = {40, (uint8_t)align};
        ExpectLayoutMatches(arena, live);
    }
    for (auto& [ptr, block] : live)
    {
        EXPECT_TRUE(ptr == first || Holds(ptr, block.requested, block.seed));
    }

    for (size_t align : {size_t(0), size_t(3), size_t(48), size_t(100)})
        EXPECT_EQ(tlsf_memalign(heap, align, 40), nullptr) << align;
    EXPECT_EQ(tlsf_memalign(heap, size_t(1) << 30, 40), nullptr);
    ExpectLayoutMatches(arena, live);

    for (auto& entry : live)
        tlsf_free(heap, entry.first);
    ExpectSingleFreeBlock(arena);
}

TEST(TLSF, FreeMergesNeighboursInEveryOrder)
{
    int order[] = {0, 1, 2};
    do
    {
        Arena arena(16 * 1024);
        TLSFHeap* heap = arena.Heap();
        void* blocks[3];
        for (void*& block : blocks)
            block = tlsf_malloc(heap, 100);
        void* tail = tlsf_malloc(heap, 100);
        for (int index : order)
        {
            tlsf_free(heap, blocks[index]);
            ASSERT_EQ(tlsf_check(heap), 0);
        }
        // The three now form one hole in front of the used tail block.
        std::vector<WalkedBlock> walked = Walk(heap);
        ASSERT_EQ(walked.size(), 3u);
        EXPECT_FALSE(walked[0].used);
        EXPECT_EQ(walked[0].ptr, blocks[0]);
        EXPECT_EQ(walked[0].size, 3 * 112 + 2 * kTLSFBlockOverhead);
        EXPECT_EQ(walked[1].ptr, tail);
        tlsf_free(heap, tail);
        ExpectSingleFreeBlock(arena);
    } while (std::next_permutation(order, order + 3));
}

TEST(TLSF, ReallocGrowsAndShrinksInPlaceOrMoves)
{
    Arena fresh(64 * 1024);
    TLSFHeap* heap = fresh.Heap();
    char* p = (char*)tlsf_realloc(heap, nullptr, 16, 200);
    ASSERT_NE(p, nullptr);
    Fill(p, 200, 9);

    // Growing into the free space behind it keeps the address.
    char* grown = (char*)tlsf_realloc(heap, p, 16, 3000);
    EXPECT_EQ(grown, p);
    EXPECT_TRUE(Holds(grown, 200, 9));
    // Shrinking keeps the address and gives the tail back.
    char* shrunk = (char*)tlsf_realloc(heap, grown, 16, 64);
    EXPECT_EQ(shrunk, p);
    EXPECT_EQ(tlsf_block_size(shrunk), 64u);
    EXPECT_TRUE(Holds(shrunk, 64, 9));
    ASSERT_EQ(tlsf_check(heap), 0);

    // With a neighbour in the way the block moves and keeps its payload.
    char* wall = (char*)tlsf_malloc(heap, 32);
    ASSERT_EQ(wall, p + 64 + kTLSFBlockOverhead);
    char* moved = (char*)tlsf_realloc(heap, shrunk, 16, 1000);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, p);
    EXPECT_TRUE(Holds(moved, 64, 9));
    // A stricter alignment than the block has also moves it.
    char* aligned = (char*)tlsf_realloc(heap, moved, 4096, 1000);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ((uintptr_t)aligned % 4096, 0u);
    EXPECT_TRUE(Holds(aligned, 64, 9));
    ASSERT_EQ(tlsf_check(heap), 0);

    // Size 0 frees.
    EXPECT_EQ(tlsf_realloc(heap, aligned, 16, 0), nullptr);
    tlsf_free(heap, wall);
    ExpectSingleFreeBlock(fresh);
}

TEST(TLSF, ReallocFailureKeepsTheOldBlock)
{
    Arena arena(32 * 1024);
    TLSFHeap* heap = arena.Heap();
    char* p = (char*)tlsf_malloc(heap, 1000);
    char* wall = (char*)tlsf_malloc(heap, 16);
    // Take the rest so that the block can neither grow nor move.
    std::vector<void*> rest;
    while (void* more = tlsf_malloc(heap, 256))
        rest.push_back(more);
    Fill(p, 1000, 42);
    std::map<char*, LiveBlock> live;
    live[p] = {1000, 42};
    live[wall] = {16, 0};
    for (void* more : rest)
        live[(char*)more] = {256, 0};

    struct Case
    {
        size_t align;
        size_t bytes;
    };
    const Case cases[] = {
        {16, 8000},               // no room anywhere
        {16, size_t(1) << 40},    // larger than any block
        {16, SIZE_MAX},
        {3, 500},                 // not a power of two
        {8192, 500},              // alignment that only a move could give
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tlsf_realloc(heap, p, c.align, c.bytes), nullptr) << c.align << " " << c.bytes;
        EXPECT_EQ(tlsf_block_size(p), 1008u);
        EXPECT_TRUE(Holds(p, 1000, 42));
        ExpectLayoutMatches(arena, live);
    }
}

TEST(TLSF, RandomSequencesKeepTheHeapSoundAndThePayloadsIntact)
{
    Arena arena(1 << 20);
    TLSFHeap* heap = arena.Heap();
    std::mt19937 random(1234);
    std::map<char*, LiveBlock> live;
    std::vector<char*> order;
    const size_t alignments[] = {1, 16, 16, 16, 32, 64, 256, 4096};
    uint8_t nextSeed = 1;

    auto randomSize = [&]() -> size_t {
        switch (random() % 8)
        {
        case 0: return random() % 33;
        case 1: case 2: case 3: return random() % 256;
        case 4: case 5: return random() % 4096;
        case 6: return random() % 32768;
        default: return random() % 200000;
        }
    };
    auto removeFromOrder = [&](char* ptr) { order.erase(std::find(order.begin(), order.end(), ptr)); };

    for (int step = 0; step < 12000; ++step)
    {
        unsigned action = random() % 10;
        if (action < 5 || order.empty())
        {
            size_t size = randomSize();
            size_t align = alignments[random() % 8];
            char* p = (char*)(align == 16 ? tlsf_malloc(heap, size) : tlsf_memalign(heap, align, size));
            if (p != nullptr)
            {
                ASSERT_EQ((uintptr_t)p % std::max<size_t>(align, 16), 0u);
                ASSERT_GE(tlsf_block_size(p), size);
                ASSERT_EQ(live.count(p), 0u);
                Fill(p, size, nextSeed);
                live[p] = {size, nextSeed++};
                order.push_back(p);
            }
        }
        else if (action < 8)
        {
            char* p = order[random() % order.size()];
            ASSERT_TRUE(Holds(p, live[p].requested, live[p].seed));
            tlsf_free(heap, p);
            live.erase(p);
            removeFromOrder(p);
        }
        else
        {
            char* p = order[random() % order.size()];
            LiveBlock old = live[p];
            size_t size = randomSize() + 1;
            size_t align = alignments[random() % 8];
            char* q = (char*)tlsf_realloc(heap, p, align, size);
            if (q == nullptr)
            {
                ASSERT_TRUE(Holds(p, old.requested, old.seed)) << "a failed realloc touched the block";
            }
            else
            {
                ASSERT_EQ((uintptr_t)q % std::max<size_t>(align, 16), 0u);
                ASSERT_TRUE(Holds(q, std::min(size, old.requested), old.seed));
                live.erase(p);
                removeFromOrder(p);
                Fill(q, size, nextSeed);
                live[q] = {size, nextSeed++};
                order.push_back(q);
            }
        }
        ASSERT_EQ(tlsf_check(heap), 0) << "step " << step;
        if (step % 500 == 0)
        {
            ASSERT_NO_FATAL_FAILURE(ExpectLayoutMatches(arena, live)) << "step " << step;
            for (auto& [ptr, block] : live)
                ASSERT_TRUE(Holds(ptr, block.requested, block.seed));
        }
    }
    ExpectLayoutMatches(arena, live);
    std::shuffle(order.begin(), order.end(), random);
    for (char* p : order)
    {
        ASSERT_TRUE(Holds(p, live[p].requested, live[p].seed));
        tlsf_free(heap, p);
    }
    ExpectSingleFreeBlock(arena);
}

TEST(TLSF, RangesLargerThanTheLargestBlockAreUsedWhole)
{
    // Not touched beyond the headers, so the pages stay virtual.
    const size_t bytes = (size_t(1) << 28) + (size_t(1) << 20);
    Arena arena(bytes);
    TLSFHeap* heap = arena.Heap();
    ASSERT_NE(heap, nullptr);
    ASSERT_EQ(tlsf_check(heap), 0);
    std::vector<WalkedBlock> blocks = Walk(heap);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].ptr + blocks[1].size, arena.BlocksEnd());
    EXPECT_LE(blocks[0].size, kTLSFMaxBlockSize);

    // Two large blocks, one from each, and back: the pieces merge up to the
    // largest size, never beyond.
    void* a = tlsf_malloc(heap, size_t(1) << 27);
    void* b = tlsf_malloc(heap, size_t(1) << 27);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(tlsf_malloc(heap, kTLSFMaxBlockSize + 1), nullptr);
    ASSERT_EQ(tlsf_check(heap), 0);
    tlsf_free(heap, a);
    tlsf_free(heap, b);
    ASSERT_EQ(tlsf_check(heap), 0);
    for (const WalkedBlock& block : Walk(heap))
    {
        EXPECT_FALSE(block.used);
        EXPECT_LE(block.size, kTLSFMaxBlockSize);
    }
}

TEST(TLSF, CheckFindsDamageWithoutReadingOutsideTheRange)
{
    struct Case
    {
        const char* what;
        void (*damage)(char* used, char* freed);
    };
    const Case cases[] = {
        {"an overrun into the next header",
         [](char* used, char*) { memset(used + 112, 0x5A, kTLSFBlockOverhead); }},
        {"a write into a freed block's links",
         [](char*, char* freed) { memset(freed, 0xFF, 16); }},
        {"free links that point back into the block itself",
         [](char*, char* freed) {
             char* self = freed - kTLSFBlockOverhead;
             memcpy(freed, &self, sizeof(self));
         }},
        {"an underrun from the first block into the control data",
         [](char* used, char*) { memset(used - 2 * kTLSFBlockOverhead, 0xFF, 16); }},
        {"a header size running past the range",
         [](char* used, char*) {
             size_t huge = size_t(1) << 27;
             memcpy(used - 8, &huge, sizeof(huge));
         }},
    };
    for (const Case& c : cases)
    {
        Arena arena(16 * 1024);
        TLSFHeap* heap = arena.Heap();
        char* used = (char*)tlsf_malloc(heap, 100);
        char* freed = (char*)tlsf_malloc(heap, 100);
        char* keep = (char*)tlsf_malloc(heap, 100);
        tlsf_free(heap, freed);
        ASSERT_EQ(tlsf_check(heap), 0);
        c.damage(used, freed);
        EXPECT_GT(tlsf_check(heap), 0) << c.what;
        tlsf_walk(heap, nullptr, nullptr);
        (void)keep;
    }
}

TEST(TLSF, FreeIgnoresPointersThatAreNotLiveBlocks)
{
    Arena arena(16 * 1024);
    TLSFHeap* heap = arena.Heap();
    char* p = (char*)tlsf_malloc(heap, 100);
    char* q = (char*)tlsf_malloc(heap, 100);
    tlsf_free(heap, p);
    tlsf_free(heap, p);  // twice
    tlsf_free(heap, nullptr);
    tlsf_free(heap, arena.End() + 64);
    EXPECT_EQ(tlsf_realloc(heap, p, 16, 300), nullptr);
    EXPECT_EQ(tlsf_check(heap), 0);
    tlsf_free(heap, q);
    ExpectSingleFreeBlock(arena);
}
