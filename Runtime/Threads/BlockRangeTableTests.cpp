/*
 * One test follows a table through filling, taking ranges from the top and Reset; the other checks
 * that refused requests leave no trace. Both use small blocks so that every cut can be worked out
 * by hand. The steps within a test build on each other, so changing one request shifts the range
 * indices expected after it.
 */
#include "Runtime/Threads/BlockRangeTable.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
void ExpectRange(const BlockRangeTable& table, int32_t index, int32_t offset, int32_t count, int32_t request)
{
    // Adds the range index to failure messages, since the checks below are shared by all callers.
    SCOPED_TRACE("range " + std::to_string(index));
    const BlockRange& range = table.GetRange(index);
    EXPECT_EQ(offset, range.offset);
    EXPECT_EQ(count, range.count);
    EXPECT_EQ(request, range.request);
}

TEST(BlockRangeTable, RequestsAreCutAtBlockBoundaries)
{
    // Blocks of 10 items. Request 0: 7 items fit block 0. Request 1: 5 items,
    // 3 fill block 0 and 2 start block 1. Request 2: 0 items. Request 3: 23
    // items: 8 end block 1, then 10 (block 2) and 5 (block 3).
    BlockRangeTable table(10, 8, 16, kMemTempAlloc);
    const BlockRangeSpan first = table.Append(7);
    EXPECT_EQ(0, first.firstRange);
    EXPECT_EQ(1, first.numRanges);
    const BlockRangeSpan second = table.Append(5);
    EXPECT_EQ(1, second.firstRange);
    EXPECT_EQ(2, second.numRanges);
    // An empty request makes no range but still uses up number 2, which is why the ranges of the
    // next request are expected to carry 3.
    const BlockRangeSpan empty = table.Append(0);
    EXPECT_EQ(3, empty.firstRange);
    EXPECT_EQ(0, empty.numRanges);
    const BlockRangeSpan large = table.Append(23);
    EXPECT_EQ(3, large.firstRange);
    EXPECT_EQ(3, large.numRanges);

    EXPECT_EQ(4, table.GetRequestCount());
    EXPECT_EQ(6, table.GetRangeCount());
    ExpectRange(table, 0, 0, 7, 0);
    ExpectRange(table, 1, 0, 3, 1);
    ExpectRange(table, 2, 3, 2, 1);
    ExpectRange(table, 3, 0, 8, 3);
    ExpectRange(table, 4, 8, 10, 3);
    ExpectRange(table, 5, 18, 5, 3);
    // Stops the test on a wrong count, because GetBlock does not check the index it is given.
    ASSERT_EQ(4, table.GetBlockCount());
    const int32_t firstRanges[] = {0, 2, 4, 5};
    const int32_t numRanges[] = {2, 2, 1, 1};
    for (int32_t block = 0; block < 4; ++block)
    {
        EXPECT_EQ(firstRanges[block], table.GetBlock(block).firstRange) << "block " << block;
        EXPECT_EQ(numRanges[block], table.GetBlock(block).numRanges) << "block " << block;
    }

    EXPECT_EQ(6, table.GetLastNonEmptyBlockEnd());
    // Taking from the top down: block 3's range, then block 2's, then block 1's last.
    EXPECT_EQ(5, table.TakeLastRangeAbove(0));
    // Block 3 is now empty, so the end comes from block 2: first range 4 plus 1 range.
    EXPECT_EQ(5, table.GetLastNonEmptyBlockEnd());
    EXPECT_EQ(4, table.TakeLastRangeAbove(0));
    EXPECT_EQ(3, table.TakeLastRangeAbove(0));
    EXPECT_EQ(2, table.TakeLastRangeAbove(0));
    // Block 0 still holds two ranges, but only blocks above it are searched.
    EXPECT_EQ(-1, table.TakeLastRangeAbove(0));
    EXPECT_EQ(2, table.GetLastNonEmptyBlockEnd());
    EXPECT_EQ(-1, table.TakeLastRangeAbove(3));

    table.Reset();
    EXPECT_EQ(0, table.GetLastNonEmptyBlockEnd());
    EXPECT_EQ(0, table.Append(4).firstRange);
}

TEST(BlockRangeTable, RequestsThatDoNotFitAreRefusedAndChangeNothing)
{
    LogCapture log;
    BlockRangeTable table(4, 2, 3, kMemTempAlloc);
    // Leaves one free place in block 0, which the later requests must fill first.
    ASSERT_EQ(1, table.Append(3).numRanges);
    // 6 items: 1 ends block 0, 4 fill block 1, 1 would need a third block.
    const BlockRangeSpan refused = table.Append(6);
    EXPECT_EQ(-1, refused.firstRange);
    EXPECT_EQ(0, refused.numRanges);
    const BlockRangeSpan negative = table.Append(-1);
    EXPECT_EQ(-1, negative.firstRange);
    // The counters still show only the first request. The 6 items would have broken both limits: 1
    // + 3 ranges against 3, and a third block against 2.
    EXPECT_EQ(1, table.GetRangeCount());
    EXPECT_EQ(1, table.GetRequestCount());
    EXPECT_EQ(1, table.GetBlockCount());
    EXPECT_EQ(1u, log.Count(LogType_Error, "BlockRangeTable::Append: 6 items need more than the 3 ranges and 2 blocks of "
                                           "the table; the request was refused."));
    EXPECT_EQ(1u, log.Count(LogType_Error, "BlockRangeTable::Append: item count -1 is negative; the request was "
                                           "refused."));
    // What fits still goes in: 5 items are 1 + 4.
    EXPECT_EQ(2, table.Append(5).numRanges);
    // The table is now exactly full, with 8 items in 2 blocks and 3 ranges, so this also checks
    // that the limits themselves can be reached.
    EXPECT_EQ(2, table.GetBlockCount());
}
}
