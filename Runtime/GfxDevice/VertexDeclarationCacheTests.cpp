// The vertex declaration cache: one declaration per 32-byte layout, pending
// until a merge, destroyed once, and created once when many threads ask for
// the same new layout together.
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

class VertexDeclaration
{
public:
    VertexChannelsLayout layout;
};

namespace
{
class TestCache : public VertexDeclarationCache
{
public:
    ~TestCache() override { Clear(); }
    std::atomic<int> created{0};
    std::map<VertexDeclaration*, int> destroyed;
    std::vector<VertexChannelsLayout> destroyOrder;
    bool createNull = false;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) override
    {
        ++created;
        // Widens the window in which a second thread could create it too.
        std::this_thread::yield();
        if (createNull)
            return nullptr;
        VertexDeclaration* declaration = new VertexDeclaration;
        declaration->layout = key;
        return declaration;
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        ++destroyed[declaration];
        destroyOrder.push_back(declaration->layout);
        delete declaration;
    }
};

VertexChannelsLayout Layout(int seed)
{
    VertexChannelsLayout layout;
    for (int i = 0; i < VertexChannelsLayout::kChannelCount; ++i)
    {
        layout.channels[i].stream = static_cast<uint8_t>(i & 1);
        layout.channels[i].offset = static_cast<uint8_t>(i * 12 + seed);
        layout.channels[i].format = static_cast<uint8_t>(seed >> 8);
        layout.channels[i].dimension = 3;
    }
    return layout;
}
} // namespace

TEST(VertexDeclarationCacheTest, EachDistinctLayoutGetsOneDeclarationKeptUntilClear)
{
    TestCache cache;
    const VertexChannelsLayout base = Layout(0);
    VertexDeclaration* first = cache.GetVertexDeclaration(base);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(&first->layout, &base, sizeof(base)), 0);
    // Asked again before a merge: found in the pending table.
    EXPECT_EQ(cache.GetVertexDeclaration(base), first);
    EXPECT_EQ(cache.created, 1);
    EXPECT_EQ(cache.GetPendingCount(), 1u);

    // Every single byte of the 32 makes another layout.
    std::vector<VertexDeclaration*> others;
    for (size_t byte = 0; byte < sizeof(VertexChannelsLayout); ++byte)
    {
        VertexChannelsLayout changed = base;
        reinterpret_cast<uint8_t*>(&changed)[byte] ^= 0x80;
        VertexDeclaration* other = cache.GetVertexDeclaration(changed);
        EXPECT_NE(other, first) << "byte " << byte;
        others.push_back(other);
    }
    EXPECT_EQ(cache.created, 33);

    cache.MergePending();
    EXPECT_EQ(cache.GetPendingCount(), 0u);
    EXPECT_EQ(cache.GetMainCount(), 33u);
    EXPECT_EQ(cache.GetVertexDeclaration(base), first);
    EXPECT_EQ(cache.created, 33);

    // One new layout after the merge stays pending; Clear destroys it too,
    // and every declaration exactly once.
    VertexDeclaration* late = cache.GetVertexDeclaration(Layout(1000));
    cache.Clear();
    EXPECT_EQ(cache.destroyed.size(), 34u);
    EXPECT_EQ(cache.destroyed[first], 1);
    EXPECT_EQ(cache.destroyed[late], 1);
    for (VertexDeclaration* other : others)
        EXPECT_EQ(cache.destroyed[other], 1);
    EXPECT_EQ(cache.GetMainCount(), 0u);
    EXPECT_EQ(cache.GetPendingCount(), 0u);
    // Destroyed in key order: memcmp order over the 32 bytes.
    ASSERT_EQ(cache.destroyOrder.size(), 34u);
    for (size_t i = 1; i < cache.destroyOrder.size(); ++i)
        EXPECT_LT(std::memcmp(&cache.destroyOrder[i - 1], &cache.destroyOrder[i], sizeof(VertexChannelsLayout)), 0)
            << "at " << i;

    // After a clear the layout is made afresh.
    EXPECT_NE(cache.GetVertexDeclaration(base), nullptr);
    EXPECT_EQ(cache.created, 35);
}

TEST(VertexDeclarationCacheTest, ANullDeclarationIsKeptAndNeverDestroyed)
{
    TestCache cache;
    cache.createNull = true;
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(3)), nullptr);
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(3)), nullptr);
    EXPECT_EQ(cache.created, 1);
    cache.Clear();
    EXPECT_TRUE(cache.destroyed.empty());
}

TEST(VertexDeclarationCacheTest, FourThreadsAskingForTheSameLayoutsCreateEachOnce)
{
    TestCache cache;
    const int kLayouts = 64;
    const int kThreads = 4;
    for (int round = 0; round < 3; ++round)
    {
        // Rounds 1 and 2 find the first half in the main table, lock-free,
        // while the second half is new or pending.
        std::vector<std::vector<VertexDeclaration*>> seen(kThreads, std::vector<VertexDeclaration*>(kLayouts));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([&, t] {
                ++ready;
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                for (int i = 0; i < kLayouts; ++i)
                {
                    // Each thread walks the layouts in its own order.
                    int index = (i * (2 * t + 1) + t) % kLayouts;
                    int seed = index < kLayouts / 2 ? index : index + round * kLayouts;
                    seen[t][index] = cache.GetVertexDeclaration(Layout(seed));
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[t], seen[0]) << "thread " << t << " round " << round;
        EXPECT_EQ(cache.created, kLayouts / 2 + (round + 1) * kLayouts / 2);
        // The owner merges where no lookup runs, as the device client does
        // at the end of a frame.
        cache.MergePending();
    }
}
