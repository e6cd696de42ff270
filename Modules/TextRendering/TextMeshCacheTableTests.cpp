// The text mesh cache's table against a plain list of (key, entry) pairs:
// keys that share a home slot or the whole key, runs that wrap past the end,
// growth and removal that empties slots in the middle of runs.
#include "Modules/TextRendering/TextMeshCacheTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace TextRendering;

namespace
{

std::vector<int*> EntriesWithKey(const TextMeshCacheTable<int>& table, uint64_t key)
{
    std::vector<int*> found;
    table.ForEachWithKey(key, [&](int* entry) { found.push_back(entry); });
    std::sort(found.begin(), found.end());
    return found;
}

// Every key's entries in the table are those the list holds under it.
void ExpectSameAsList(const TextMeshCacheTable<int>& table, const std::vector<std::pair<uint64_t, int*>>& list)
{
    ASSERT_EQ(table.Size(), list.size());
    for (const auto& pair : list)
    {
        std::vector<int*> expected;
        for (const auto& other : list)
            if (other.first == pair.first)
                expected.push_back(other.second);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(EntriesWithKey(table, pair.first), expected) << "key " << pair.first;
    }
    size_t visited = 0;
    table.ForEach([&](int*) { ++visited; });
    EXPECT_EQ(visited, list.size());
}

TEST(TextMeshCacheTableTest, SharedKeysCollidingHomesAndPrunedRunsKeepEveryOtherEntryFindable)
{
    EXPECT_TRUE(EntriesWithKey(TextMeshCacheTable<int>(), 7).empty());

    std::vector<int> values(200);
    TextMeshCacheTable<int> table;
    std::vector<std::pair<uint64_t, int*>> list;
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = int(i);
        // Keys that differ only above the low bits share home slots, a few
        // keys are shared outright, and keys near the mask's top wrap.
        uint64_t key;
        if (i % 5 == 0)
            key = 42;
        else if (i % 5 == 1)
            key = (uint64_t(i) << 40) | 15;
        else
            key = 0xFFFFFFFFFFFFFFF0ull + (i % 16) + (uint64_t(i) << 20);
        table.Insert(key, &values[i]);
        list.emplace_back(key, &values[i]);
    }
    ExpectSameAsList(table, list);
    EXPECT_TRUE(EntriesWithKey(table, 43).empty());

    // Remove every third entry, including many of one shared key's and
    // entries in the middle of long runs.
    std::vector<int*> removed;
    table.RemoveIf([&](int* entry) {
        if (*entry % 3 != 0)
            return false;
        removed.push_back(entry);
        return true;
    });
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& p) { return *p.second % 3 == 0; }),
               list.end());
    EXPECT_EQ(removed.size(), 67u);
    ExpectSameAsList(table, list);

    table.RemoveIf([](int*) { return false; });
    ExpectSameAsList(table, list);
    table.RemoveIf([](int*) { return true; });
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(EntriesWithKey(table, 42).empty());
    table.Insert(42, &values[0]);
    EXPECT_EQ(EntriesWithKey(table, 42), std::vector<int*>{&values[0]});
}

} // namespace
