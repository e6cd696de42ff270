/*
 * Checks the page limit and its error, concurrent page requests, and the append buffer that works
 * on top of the page allocator. The buffer test follows offsets within one page and then moves on
 * to a larger page.
 */
#include "Runtime/Allocator/PageAllocator.h"

#include "Runtime/Allocator/PageBuffer.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

TEST(PageAllocator, The8193rdPageIsRefusedWithTheMessage)
{
    PageAllocator pages("RenderNodeQueue", kMemDefault);
    for (uint32_t i = 0; i < PageAllocator::kMaxPages; i++)
    {
        // Small pages suffice, as the limit counts pages and not bytes: 8,192 pages of 64 bytes
        // are just 512 KiB.
        void* page = pages.AllocatePage(64);
        ASSERT_NE(page, nullptr) << i;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(page) % 64, 0u);
    }
    LogCapture capture;
    EXPECT_EQ(pages.AllocatePage(64), nullptr);
    ASSERT_EQ(capture.Count(LogType_Error, "RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB"), 1u);
    // The allocator logs with a fixed line number, not with the place of the call.
    EXPECT_EQ(capture.Entries()[0].line, 30);
    EXPECT_EQ(capture.Entries()[0].mode, 17);
    // The counter now stands at 8,194, so the FreeAll below must limit its walk to the 8,192 slots
    // of the table.
    EXPECT_EQ(pages.AllocatePage(64), nullptr);

    // FreeAll gives the whole table back.
    pages.FreeAll();
    EXPECT_EQ(pages.GetPageCount(), 0u);
    void* again = pages.AllocatePage(128);
    EXPECT_NE(again, nullptr);
    memset(again, 0, 128);
}

TEST(PageAllocator, JobsTakeDistinctPagesAtOnce)
{
    PageAllocator pages("ScriptableRenderContext", kMemDefault);
    const int kThreads = 4;
    const int kPerThread = 500;
    // Sized before the threads start, and each thread appends to its own vector, so the test needs
    // no lock.
    std::vector<std::vector<void*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; i++)
            {
                void* page = pages.AllocatePage(256);
                memset(page, t, 256);
                taken[t].push_back(page);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<void*> all;
    for (const std::vector<void*>& pagesOfThread : taken)
        all.insert(all.end(), pagesOfThread.begin(), pagesOfThread.end());
    // Sorting puts equal addresses side by side; std::unique then returns the end only if there
    // were none.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
    // 4 threads with 500 pages each make 2000; a lost increment would show here.
    EXPECT_EQ(pages.GetPageCount(), static_cast<uint32_t>(kThreads * kPerThread));
}

TEST(PageBuffer, StartsWith32KiBAndTakesBytesUntilThePageIsFull)
{
    PageAllocator pages("RenderNodeQueue", kMemDefault);
    PageBuffer buffer;
    EXPECT_EQ(buffer.TryAllocate(8, 8), nullptr); // no page yet
    buffer.Init(pages);
    ASSERT_NE(buffer.GetCurrentPage(), nullptr);
    EXPECT_EQ(buffer.GetPageSize(), 32u * 1024u);
    EXPECT_EQ(buffer.GetUsedSize(), 0u);

    char* page = static_cast<char*>(buffer.GetCurrentPage());
    EXPECT_EQ(buffer.TryAllocate(40, 8), page);
    EXPECT_EQ(buffer.TryAllocate(4, 4), page + 40);
    // The 4 bytes before it ended at 44, which alignment 8 raises to 48; 48 + 8 gives the 56 used
    // bytes.
    EXPECT_EQ(buffer.TryAllocate(8, 8), page + 48);
    EXPECT_EQ(buffer.GetUsedSize(), 56u);
    // A refused request must leave the used size alone, so that smaller ones can still follow.
    EXPECT_EQ(buffer.TryAllocate(32 * 1024, 8), nullptr);
    EXPECT_EQ(buffer.GetUsedSize(), 56u);

    buffer.StartNewPage(64 * 1024);
    // The allocator still holds the first page, so the new one cannot have its address.
    EXPECT_NE(buffer.GetCurrentPage(), page);
    EXPECT_EQ(buffer.GetUsedSize(), 0u);
    EXPECT_EQ(buffer.GetPageSize(), 64u * 1024u);
    // A request that fills the page exactly is accepted.
    void* whole = buffer.TryAllocate(64 * 1024, 64);
    ASSERT_NE(whole, nullptr);
    memset(whole, 0, 64 * 1024);
    EXPECT_EQ(pages.GetPageCount(), 2u);
}
