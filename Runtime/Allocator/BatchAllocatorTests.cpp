/*
 * Checks the layout that a batch computes and that refused requests leave no trace in it. The
 * first two tests record entries, commit, and compare the distance of pointers from the block's
 * start with offsets worked out by hand, then release everything with one free. The last test
 * never commits: it fills one batch to its limit, feeds bad requests to a second one, and watches
 * the totals and the captured log.
 */
#include "Runtime/Allocator/BatchAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
struct alignas(16) Vec4
{
    float v[4];
};

// A 160-byte header record whose six array fields point into the same block.
struct Record
{
    // These 112 bytes and six pointers of 8 bytes make up the 160, so the pointer fields sit at
    // offsets 112 to 152.
    char payload[112];
    float* floats;
    int32_t* ints;
    double* doubles;
    char* chars;
    Vec4* vectors;
    uint64_t* words;
};
static_assert(sizeof(Record) == 160, "the test record is 160 bytes");
}

TEST(BatchAllocator, OneBlockHoldsTheHeaderAndItsArraysEachAligned)
{
    BatchAllocator batch;
    Record* record = nullptr;
    EXPECT_TRUE(batch.AllocateRoot(record));
    EXPECT_TRUE(batch.AllocateField<float>(offsetof(Record, floats), 0, 10));
    EXPECT_TRUE(batch.AllocateField<int32_t>(offsetof(Record, ints), 0, 3));
    EXPECT_TRUE(batch.AllocateField<double>(offsetof(Record, doubles), 0, 2));
    EXPECT_TRUE(batch.AllocateField<char>(offsetof(Record, chars), 0, 5));
    EXPECT_TRUE(batch.AllocateField<Vec4>(offsetof(Record, vectors), 0, 1));
    // The explicit 64 overrides the type's own alignment and thereby raises that of the whole
    // block. The vectors end at 256, already a multiple of 64, so no padding is added here.
    EXPECT_TRUE(batch.AllocateField<uint64_t>(offsetof(Record, words), 0, 4, 64));
    // By hand: 160 | floats 160..200 | ints 200..212 | doubles 216..232 |
    // chars 232..237 | vectors 240..256 | words 256..288.
    EXPECT_EQ(batch.GetTotalSize(), 288u);
    EXPECT_EQ(batch.GetMaxAlignment(), 64u);
    EXPECT_EQ(batch.GetAllocationCount(), 7u);

    void* block = batch.Commit(kMemDefault);
    ASSERT_NE(block, nullptr);
    // The header was recorded first and so sits at offset 0. That is why freeing record at the end
    // also releases the arrays.
    ASSERT_EQ(static_cast<void*>(record), block);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    char* base = reinterpret_cast<char*>(record);
    EXPECT_EQ(reinterpret_cast<char*>(record->floats) - base, 160);
    EXPECT_EQ(reinterpret_cast<char*>(record->ints) - base, 200);
    EXPECT_EQ(reinterpret_cast<char*>(record->doubles) - base, 216);
    EXPECT_EQ(record->chars - base, 232);
    EXPECT_EQ(reinterpret_cast<char*>(record->vectors) - base, 240);
    EXPECT_EQ(reinterpret_cast<char*>(record->words) - base, 256);

    // Every array is usable up to its end (the sanitizer build checks bounds).
    memset(record->payload, 1, sizeof(record->payload));
    for (int i = 0; i < 10; i++)
        record->floats[i] = 1.0f;
    for (int i = 0; i < 4; i++)
        record->words[i] = ~0ull;
    memset(record->chars, 'x', 5);
    MemoryFree(record, kMemDefault);
}

TEST(BatchAllocator, RootsWithoutParentsAreSeparateSlots)
{
    BatchAllocator batch;
    int32_t* a = nullptr;
    double* b = nullptr;
    batch.AllocateRoot(a, 3);
    batch.AllocateRoot(b, 2);
    void* block = batch.Commit(kMemDefault);
    EXPECT_EQ(static_cast<void*>(a), block);
    // Three 4-byte integers end at 12, and the 8-byte alignment of double moves the second array
    // to 16.
    EXPECT_EQ(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a), 16);
    MemoryFree(block, kMemDefault);
}

// Bad requests are refused with an error and leave the batch as it was.
TEST(BatchAllocator, RefusesRequestsOutsideItsLimits)
{
    BatchAllocator batch;
    Record* record = nullptr;
    batch.AllocateRoot(record);
    void* slots[64];
    // The record already took the first entry, so 63 more bring the batch to exactly 64.
    for (int i = 1; i < BatchAllocator::kMaxAllocationCount; i++)
        ASSERT_TRUE(batch.Allocate(&slots[i], -1, 8, 1, 8));
    const size_t total = batch.GetTotalSize();

    // Capturing starts after the valid entries of the full batch, so the count at the end covers
    // the 65th entry and the bad cases, one error for each.
    LogCapture capture;
    EXPECT_FALSE(batch.Allocate(&slots[0], -1, 8, 1, 8)); // a 65th entry
    EXPECT_EQ(batch.GetAllocationCount(), 64u);
    EXPECT_EQ(batch.GetTotalSize(), total);

    struct Case
    {
        void* target;
        int32_t parent;
        size_t elementSize;
        size_t count;
        size_t alignment;
    };
    BatchAllocator small;
    small.AllocateRoot(record);
    // Each case passes the checks that come before the one it aims at. The field at 156 fails
    // because the last offset that fits a pointer is 152; the oversized case fails because only
    // one element of SIZE_MAX / 2 bytes fits behind the 160 already recorded.
    const Case bad[] = {
        {reinterpret_cast<void*>(8), 1, 4, 1, 4},        // parent is not an earlier entry
        {reinterpret_cast<void*>(8), -2, 4, 1, 4},       // no such parent
        {reinterpret_cast<void*>(156), 0, 4, 1, 4},      // field runs past the 160-byte parent
        {reinterpret_cast<void*>(112), 0, 4, 1, 3},      // alignment not a power of two
        {reinterpret_cast<void*>(112), 0, 4, 1, 0},      // no alignment
        {reinterpret_cast<void*>(112), 0, SIZE_MAX / 2, 3, 4}, // size overflows
        {nullptr, -1, 4, 1, 4},                          // root without a slot
    };
    for (const Case& c : bad)
        EXPECT_FALSE(small.Allocate(c.target, c.parent, c.elementSize, c.count, c.alignment));
    EXPECT_EQ(small.GetAllocationCount(), 1u);
    EXPECT_EQ(small.GetTotalSize(), 160u);
    // Still the header's own alignment: a refused request must not raise it either.
    EXPECT_EQ(small.GetMaxAlignment(), 8u);
    EXPECT_EQ(capture.Count(), 1u + sizeof(bad) / sizeof(bad[0]));
    for (const CapturedLogEntry& entry : capture.Entries())
        EXPECT_EQ(entry.type, LogType_Error) << entry.message;
}
