#include "Runtime/Serialize/InstanceIDRemapper.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
FileObjectIdentifier FO(int32_t file, int64_t path)
{
    FileObjectIdentifier id;
    id.serializedFileIndex = file;
    id.pathID = path;
    return id;
}
} // namespace

TEST(InstanceIDRemapper, NamesFileObjectsWithEvenIDsFromTwoAndMapsBothWays)
{
    InstanceIDRemapper remapper;
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(-1, 5)), 0);
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(0, 1)), 2);
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(0, -7)), 4);
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(0, 1)), 2);
    FileObjectIdentifier back;
    ASSERT_TRUE(remapper.InstanceIDToFileObject(4, back));
    EXPECT_EQ(back, FO(0, -7));
    EXPECT_FALSE(remapper.InstanceIDToFileObject(6, back));
    EXPECT_EQ(back, FO(-1, 0));

    remapper.RemoveInstanceID(2);
    EXPECT_FALSE(remapper.InstanceIDToFileObject(2, back));
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(0, 1)), 6);
}

// The worked example: range for file 3 with highest path ID 10 while the
// counter is 4.
TEST(InstanceIDRemapper, ContiguousRangeComputesIDsAndLeavesNoPairs)
{
    InstanceIDRemapper remapper;
    remapper.FileObjectToInstanceID(FO(0, 1));
    remapper.FileObjectToInstanceID(FO(0, 2));
    ASSERT_EQ(remapper.GetCounter(), 4);
    ASSERT_TRUE(remapper.BeginContiguousRange(3, 10, 10));
    EXPECT_EQ(remapper.GetCounter(), 26);
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(3, 5)), 16);
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(3, 0)), 6);
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(3, 10)), 26);
    FileObjectIdentifier back;
    ASSERT_TRUE(remapper.InstanceIDToFileObject(16, back));
    EXPECT_EQ(back, FO(3, 5));
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(1, 1)), 28);
    // A path ID beyond the range's highest takes an ordinary ID.
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(3, 11)), 30);
    EXPECT_EQ(remapper.GetMappedCount(), 4u);
    remapper.EndContiguousRange();
    EXPECT_FALSE(remapper.InstanceIDToFileObject(16, back));
    EXPECT_EQ(remapper.GetCounter(), 30);
}

// 64-bit path IDs can name a range that does not fit the positive 32-bit IDs:
// no range starts and nothing changes.
TEST(InstanceIDRemapper, ContiguousRangeThatCannotFitIsRefused)
{
    InstanceIDRemapper remapper;
    EXPECT_FALSE(remapper.BeginContiguousRange(1, int64_t(1) << 40, size_t(1) << 40));
    EXPECT_FALSE(remapper.BeginContiguousRange(1, 0x3fffffff, 0x3fffffff));
    EXPECT_FALSE(remapper.HasContiguousRange());
    EXPECT_EQ(remapper.GetCounter(), 0);
    EXPECT_TRUE(remapper.BeginContiguousRange(1, 0x3ffffffd, 0x3ffffffd));
    EXPECT_EQ(remapper.GetCounter(), 0x7ffffffc);
    EXPECT_EQ(remapper.ContiguousRangeID(-1), 0);
}

// A range spends an ID on every path ID up to the highest: a sparse file
// (two objects at 1 and 1073741000) would move the counter past 2^31 - 2000,
// so it takes no range, while a span of up to four IDs per object still does.
TEST(InstanceIDRemapper, SparseContiguousRangeIsRefused)
{
    struct Case
    {
        int64_t highest;
        size_t count;
        bool range;
    };
    const Case cases[] = {
        {1073741000, 2, false}, {8, 2, false}, {7, 2, true}, {1, 1, true}, {0, 0, false}, {3, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.highest << " over " << c.count);
        InstanceIDRemapper remapper;
        EXPECT_EQ(remapper.BeginContiguousRange(1, c.highest, c.count), c.range);
        EXPECT_EQ(remapper.HasContiguousRange(), c.range);
        EXPECT_EQ(remapper.GetCounter(), c.range ? 2 + 2 * c.highest : 0);
    }
}

TEST(InstanceIDRemapper, RemoveFileDropsOnlyThatFilesPairs)
{
    InstanceIDRemapper remapper;
    remapper.FileObjectToInstanceID(FO(1, 1));
    remapper.FileObjectToInstanceID(FO(2, -3));
    remapper.FileObjectToInstanceID(FO(2, 9));
    remapper.FileObjectToInstanceID(FO(3, 1));
    std::vector<InstanceID> removed = remapper.RemoveFile(2);
    EXPECT_EQ(removed, (std::vector<InstanceID>{4, 6}));
    EXPECT_EQ(remapper.GetMappedCount(), 2u);
    FileObjectIdentifier back;
    EXPECT_FALSE(remapper.InstanceIDToFileObject(4, back));
    EXPECT_TRUE(remapper.InstanceIDToFileObject(8, back));
    // A forgotten file object gets a new, higher ID.
    EXPECT_EQ(remapper.FileObjectToInstanceID(FO(2, 9)), 10);
}

TEST(InstanceIDRemapper, ResolveAndSortOrdersByFileThenPathAndZeroesUnknownIDs)
{
    InstanceIDRemapper remapper;
    InstanceID a = remapper.FileObjectToInstanceID(FO(2, 5));
    InstanceID b = remapper.FileObjectToInstanceID(FO(1, 9));
    InstanceID c = remapper.FileObjectToInstanceID(FO(2, -1));
    InstanceIDRemapper::Entry entries[4];
    entries[0].instanceID = a;
    entries[1].instanceID = 1000;
    entries[2].instanceID = b;
    entries[3].instanceID = c;
    remapper.ResolveAndSort(entries, 4, true);
    EXPECT_EQ(entries[0].instanceID, 0);
    EXPECT_EQ(entries[0].fileObject, FO(-1, 0));
    EXPECT_EQ(entries[1].instanceID, b);
    EXPECT_EQ(entries[2].instanceID, c);
    EXPECT_EQ(entries[3].instanceID, a);
}
