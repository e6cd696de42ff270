/*
 * Checks that the shared cache gives one declaration per layout, that the real device is asked
 * only on Resolve, and that threads looking up the same layouts get the same pointers.
 * CountingDevice records the requests, and Layout makes distinct keys from small seeds. The tests
 * release what they acquire, because the cache is process-wide and a leftover reference would
 * carry its entries into the next test.
 */
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A real device that counts the declarations it is asked for and owns them.
class CountingDevice : public GfxDeviceNull
{
public:
    // Makes a new declaration on each call, whatever the layout, so a repeated request shows both
    // as another pointer and as a higher count.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout&) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Made.emplace_back(new VertexDeclaration());
        return m_Made.back().get();
    }
    size_t Asked()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Made.size();
    }

private:
    std::mutex m_Lock;
    std::vector<std::unique_ptr<VertexDeclaration>> m_Made;
};

// Starts from zeroed bytes and sets one of them to seed + 1: Layout(1) has a 2 in byte 1. Seeds
// that fall on the same byte still differ in its value.
VertexChannelsLayout Layout(uint8_t seed)
{
    uint8_t bytes[sizeof(VertexChannelsLayout)] = {};
    bytes[seed % sizeof(bytes)] = static_cast<uint8_t>(seed + 1);
    VertexChannelsLayout layout;
    std::memcpy(static_cast<void*>(&layout), bytes, sizeof(bytes));
    return layout;
}
} // namespace

TEST(ThreadedVertexDeclarationTest, ClientsShareOneCacheAndTheRealDeviceIsAskedOncePerLayout)
{
    CountingDevice real;
    ThreadedVertexDeclarationCache& first = ThreadedVertexDeclarationCache::AcquireShared();
    ThreadedVertexDeclarationCache& second = ThreadedVertexDeclarationCache::AcquireShared();
    EXPECT_EQ(&first, &second);

    auto* a = static_cast<ThreadedVertexDeclaration*>(first.GetVertexDeclaration(Layout(1)));
    auto* b = static_cast<ThreadedVertexDeclaration*>(second.GetVertexDeclaration(Layout(1)));
    auto* c = static_cast<ThreadedVertexDeclaration*>(second.GetVertexDeclaration(Layout(2)));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Made without the device.
    EXPECT_EQ(real.Asked(), 0u);
    EXPECT_EQ(a->GetReal(), nullptr);

    VertexDeclaration* resolved = a->Resolve(real);
    EXPECT_NE(resolved, nullptr);
    EXPECT_EQ(b->Resolve(real), resolved);
    // The lookup after the merge must still reach the declaration resolved above; a fresh one
    // would ask the device again and make the count 2.
    first.MergePending();
    EXPECT_EQ(static_cast<ThreadedVertexDeclaration*>(first.GetVertexDeclaration(Layout(1)))->Resolve(real), resolved);
    EXPECT_EQ(real.Asked(), 1u);
    const VertexChannelsLayout one = Layout(1);
    EXPECT_EQ(std::memcmp(static_cast<const void*>(&a->GetLayout()), static_cast<const void*>(&one), sizeof(one)), 0);

    ThreadedVertexDeclarationCache::ReleaseShared();
    EXPECT_EQ(ThreadedVertexDeclarationCache::GetShared(), &first);
    ThreadedVertexDeclarationCache::ReleaseShared();
    // The last release destroys the proxies; the real declarations are the
    // device's own and stay valid (the device frees them).
    EXPECT_EQ(ThreadedVertexDeclarationCache::GetShared(), nullptr);
    EXPECT_EQ(real.Asked(), 1u);
}

TEST(ThreadedVertexDeclarationTest, FourThreadsLookUpTheSameLayouts)
{
    ThreadedVertexDeclarationCache& cache = ThreadedVertexDeclarationCache::AcquireShared();
    const int kLayouts = 24;
    std::vector<VertexDeclaration*> seen[4];
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // Holds the threads until all four have started, so that their first lookups overlap.
            while (ready.load() < 4)
                std::this_thread::yield();
            for (int round = 0; round < 50; ++round)
                for (int i = 0; i < kLayouts; ++i)
                {
                    VertexDeclaration* d = cache.GetVertexDeclaration(Layout(static_cast<uint8_t>(i)));
                    // The first round records the pointers and the 49 later ones must repeat them.
                    // Each thread fills its own vector, so no lock is needed.
                    if (round == 0)
                        seen[t].push_back(d);
                    else
                        EXPECT_EQ(d, seen[t][i]);
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    // 4 * 50 * 24 = 4800 lookups must leave 24 entries; a layout created twice would raise the
    // count.
    EXPECT_EQ(cache.GetPendingCount(), size_t(kLayouts));
    ThreadedVertexDeclarationCache::ReleaseShared();
}
