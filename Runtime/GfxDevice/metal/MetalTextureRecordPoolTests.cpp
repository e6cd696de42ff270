/*
 * Checks the order in which the record pool hands out and takes back slots, and that it refuses
 * foreign pointers, by watching slot addresses and the page and free counts.
 */
#include "Runtime/GfxDevice/metal/MetalTextureRecordPool.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
TEST(MetalTextureRecordPool, FillsAPageBeforeTheNextAndReusesFreedSlots)
{
    MetalTextureRecordPool pool;
    std::vector<void*> records;
    for (uint32_t i = 0; i < MetalTextureRecordPool::kRecordsPerPage; ++i)
        records.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetPageCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    // Slots follow each other in order and never overlap.
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t*>(records[i]) - static_cast<uint8_t*>(records[i - 1]), 32);

    void* second = pool.Allocate();
    EXPECT_EQ(pool.GetPageCount(), 2u);
    // The second page has 255 slots, one of which has just been taken.
    EXPECT_EQ(pool.GetFreeCount(), 254u);

    // A slot freed in the first page is taken again only once the current
    // page is full.
    pool.Free(records[7]);
    pool.Free(records[3]);
    // 254 free slots in the second page plus the two just returned to the first.
    EXPECT_EQ(pool.GetFreeCount(), 256u);
    std::set<void*> seen;
    // The second page is still current, so these calls drain it without touching the two freed
    // slots.
    for (int i = 0; i < 254; ++i)
        seen.insert(pool.Allocate());
    EXPECT_EQ(seen.count(records[3]), 0u);
    // Slot 3 was freed last and so heads the first page's list, with slot 7 behind it.
    EXPECT_EQ(pool.Allocate(), records[3]);
    EXPECT_EQ(pool.Allocate(), records[7]);
    EXPECT_EQ(pool.GetPageCount(), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    EXPECT_NE(second, nullptr);
}

TEST(MetalTextureRecordPool, RefusesAPointerNoPageHolds)
{
    MetalTextureRecordPool pool;
    pool.Allocate();
    LogCapture log;
    // A stack variable lies outside the memory of every page, so the address test fails for it.
    int outside = 0;
    pool.Free(&outside);
    EXPECT_TRUE(log.Contains(LogType_Error, "no pool page holds"));
    // Still 255 less the one allocation: the refused pointer changed no count.
    EXPECT_EQ(pool.GetFreeCount(), 254u);
}
} // namespace
