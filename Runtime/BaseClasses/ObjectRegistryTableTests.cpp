#include "Runtime/BaseClasses/ObjectRegistryTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
Object* Fake(uintptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}

// Run-time IDs: -12, -14, ...
InstanceID RunTimeID(int n)
{
    return -12 - 2 * n;
}
}

TEST(ObjectRegistryTable, GrowsPastHalfOfTheBucketsAndKeepsEveryEntry)
{
    ObjectRegistryTable table(131072, kMemTest);
    Object* existing = nullptr;
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(ObjectRegistryTable::kInserted, table.Insert(RunTimeID(i), Fake(i + 1), existing));
    EXPECT_EQ(131072u, table.BucketCount());
    ASSERT_EQ(ObjectRegistryTable::kInserted, table.Insert(RunTimeID(65536), Fake(65537), existing));
    EXPECT_EQ(262144u, table.BucketCount());
    EXPECT_EQ(65537u, table.Size());
    for (int i = 0; i <= 65536; ++i)
        ASSERT_EQ(Fake(i + 1), table.Find(RunTimeID(i)));
    EXPECT_EQ(nullptr, table.Find(RunTimeID(65537)));
    EXPECT_EQ(nullptr, table.Find(-13));
    EXPECT_EQ(nullptr, table.Find(5));
}

TEST(ObjectRegistryTable, PresentIDKeepsItsEntryAndEraseNeedsTheSameObject)
{
    ObjectRegistryTable table(8, kMemTest);
    Object* existing = nullptr;
    ASSERT_EQ(ObjectRegistryTable::kInserted, table.Insert(-12, Fake(1), existing));
    EXPECT_EQ(ObjectRegistryTable::kPresent, table.Insert(-12, Fake(2), existing));
    EXPECT_EQ(Fake(1), existing);
    EXPECT_EQ(Fake(1), table.Find(-12));
    EXPECT_FALSE(table.Erase(-12, Fake(2)));
    EXPECT_EQ(Fake(1), table.Find(-12));
    EXPECT_TRUE(table.Erase(-12, Fake(1)));
    EXPECT_FALSE(table.Erase(-12, Fake(1)));
    EXPECT_EQ(nullptr, table.Find(-12));
    EXPECT_EQ(0u, table.Size());
}

// Against std::map as the oracle: random inserts and erases across growth,
// rebuilds that drop erased buckets, and shrinking back to the start.
TEST(ObjectRegistryTable, ChurnMatchesAnOrderedMap)
{
    ObjectRegistryTable table(64, kMemTest);
    std::map<InstanceID, Object*> oracle;
    std::mt19937 random(7);
    for (int step = 0; step < 200000; ++step)
    {
        if (step == 100000)
        {
            // From here on only 40 keys are used: the rest go.
            for (auto it = oracle.begin(); it != oracle.end();)
            {
                if (it->first >= 84)
                {
                    ASSERT_TRUE(table.Erase(it->first, it->second));
                    it = oracle.erase(it);
                }
                else
                {
                    ++it;
                }
            }
        }
        // A small key range makes erased buckets meet later inserts.
        InstanceID id = static_cast<InstanceID>(random() % (step < 100000 ? 4000 : 40)) * 2 + 4;
        Object* existing = nullptr;
        if (random() % 3 != 0)
        {
            ObjectRegistryTable::InsertResult result = table.Insert(id, Fake(step + 1), existing);
            bool present = oracle.count(id) != 0;
            ASSERT_EQ(present ? ObjectRegistryTable::kPresent : ObjectRegistryTable::kInserted, result);
            if (!present)
                oracle[id] = Fake(step + 1);
        }
        else
        {
            auto it = oracle.find(id);
            ASSERT_EQ(it != oracle.end(), table.Erase(id, it != oracle.end() ? it->second : nullptr));
            if (it != oracle.end())
                oracle.erase(it);
        }
        ASSERT_EQ(oracle.size(), table.Size());
        ASSERT_LE(table.Size() * 2, table.BucketCount());
        // Lookups take their own path (several buckets at once, wrapping
        // round the end of the table): the touched key and another one.
        for (InstanceID probe : {id, static_cast<InstanceID>(random() % 4000) * 2 + 4})
        {
            auto it = oracle.find(probe);
            ASSERT_EQ(it != oracle.end() ? it->second : nullptr, table.Find(probe)) << probe << " at " << step;
        }
    }
    size_t visited = 0;
    table.ForEach([&](InstanceID id, Object* object) {
        ++visited;
        EXPECT_EQ(oracle[id], object);
    });
    EXPECT_EQ(oracle.size(), visited);
    // At most 40 live keys: the table has shrunk back, but not below its start.
    EXPECT_GE(table.BucketCount(), 64u);
    EXPECT_LE(table.BucketCount(), 512u);
}
