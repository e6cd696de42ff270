/*
 * Checks that an object made by NewSharedObject lives until its last reference is dropped and is
 * destroyed exactly once, first on a single thread, then with eight threads taking and dropping
 * references at the same time.
 */
#include "Runtime/Threads/ThreadSharedObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Tracked : public ThreadSharedObject<Tracked>
{
    Tracked(MemLabel label, std::atomic<int>* destroyed) : ThreadSharedObject<Tracked>(label), m_Destroyed(destroyed) {}
    ~Tracked() override { ++*m_Destroyed; }
    // Points outside the object, because the count is read after the release that frees the
    // object.
    std::atomic<int>* m_Destroyed;
};

TEST(ThreadSharedObject, HeldTwiceItIsDestroyedOnlyAtTheSecondRelease)
{
    std::atomic<int> destroyed{0};
    Tracked* object = NewSharedObject<Tracked>(kMemDefault, &destroyed);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(1, object->GetRefCount());
    EXPECT_EQ(kMemDefault, object->GetMemoryLabel());
    object->AddRef();
    object->Release();
    EXPECT_EQ(0, destroyed.load());
    EXPECT_EQ(1, object->GetRefCount());
    object->Release();
    EXPECT_EQ(1, destroyed.load());
}

TEST(ThreadSharedObject, ReferencesDroppedOnManyThreadsDestroyItOnce)
{
    std::atomic<int> destroyed{0};
    Tracked* object = NewSharedObject<Tracked>(kMemThread, &destroyed);
    ASSERT_NE(nullptr, object);
    const int kThreads = 8;
    const int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                // The creator's own reference is held throughout, so the count stays between 1 and
                // 9 and no release in these loops can bring it to 0.
                object->AddRef();
                object->Release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, destroyed.load());
    // The render thread drops references without knowing the type.
    SharedObjectBase* untyped = object;
    untyped->ReleaseThreadSafe();
    EXPECT_EQ(1, destroyed.load());
}
}
