#include "Runtime/Allocator/FreeIndexList.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
uint32_t Handle(uint32_t index, uint32_t generation)
{
    return index | (generation << 24);
}
}

TEST(FreeIndexList, HandsOutIndicesWithGenerations)
{
    FreeIndexList list(kMemDefault);
    EXPECT_EQ(list.AllocateHandle(), Handle(1, 1));
    EXPECT_EQ(list.AllocateHandle(), Handle(2, 1));
    EXPECT_EQ(list.AllocateHandle(), Handle(3, 1));
    EXPECT_TRUE(list.IsValid(Handle(1, 1)));
    EXPECT_FALSE(list.IsValid(0));
    EXPECT_FALSE(list.IsValid(0x00FFFFFF)); // entry 0's marker is no handle
    EXPECT_FALSE(list.IsValid(Handle(4, 0)));
    EXPECT_FALSE(list.IsValid(Handle(1000, 1)));

    list.Free(1);
    EXPECT_FALSE(list.IsValid(Handle(1, 1)));
    EXPECT_EQ(list.AllocateHandle(), Handle(1, 2));
    // Freeing by handle uses its index only.
    list.Free(Handle(2, 1));
    list.Free(Handle(3, 7));
    EXPECT_EQ(list.Allocate(), 3u);
    EXPECT_EQ(list.AllocateHandle(), Handle(2, 2));
    EXPECT_EQ(list.AllocateHandle(), Handle(4, 1));
    EXPECT_EQ(list.GetEntryCount(), 5u);
}

TEST(FreeIndexList, GenerationWrapsAfter256Reuses)
{
    FreeIndexList list(kMemDefault);
    const uint32_t first = list.AllocateHandle();
    uint32_t handle = first;
    for (int i = 0; i < 256; i++)
    {
        list.Free(handle);
        handle = list.AllocateHandle();
    }
    EXPECT_EQ(handle, first);
    EXPECT_TRUE(list.IsValid(first));
}

TEST(FreeIndexList, FreeAllInvalidatesEveryHandle)
{
    FreeIndexList list(kMemDefault);
    std::vector<uint32_t> handles;
    for (int i = 0; i < 10; i++)
        handles.push_back(list.AllocateHandle());
    list.Free(handles[4]);
    list.FreeAll();
    for (uint32_t handle : handles)
        EXPECT_FALSE(list.IsValid(handle));
    // Every index is free exactly once: ten new handles, all distinct, from
    // the existing entries.
    std::vector<uint32_t> again;
    for (int i = 0; i < 10; i++)
        again.push_back(list.AllocateHandle() & FreeIndexList::kIndexMask);
    std::sort(again.begin(), again.end());
    for (uint32_t i = 0; i < 10; i++)
        EXPECT_EQ(again[i], i + 1);
    EXPECT_EQ(list.GetEntryCount(), 11u);
}

TEST(FreeIndexList, RefusesIndicesItDidNotHandOut)
{
    FreeIndexList list(kMemDefault);
    const uint32_t a = list.AllocateHandle();
    const uint32_t b = list.AllocateHandle();
    list.Free(b);
    LogCapture capture;
    list.Free(0);                        // entry 0
    list.Free(3);                        // never handed out
    list.Free(0x00FFFFFE);               // far out of range
    list.Free(b);                        // already free
    EXPECT_EQ(capture.Count(), 4u);
    for (const CapturedLogEntry& entry : capture.Entries())
        EXPECT_EQ(entry.type, LogType_Error);
    // Nothing changed: b's index comes back once, then a new index.
    EXPECT_TRUE(list.IsValid(a));
    EXPECT_EQ(list.AllocateHandle(), Handle(2, 2));
    EXPECT_EQ(list.AllocateHandle(), Handle(3, 1));
    EXPECT_EQ(list.GetEntryCount(), 4u);
}

// The index field has 24 bits: the list ends before it would wrap into
// entry 0's marker.
TEST(FreeIndexList, AFullListRefusesMoreHandles)
{
    FreeIndexList list(kMemDefault);
    // Every new index comes in order with generation 1 (the whole handle is
    // compared; one call a handle, as the loop runs 16.7 million times).
    uint32_t mismatches = 0;
    for (uint32_t i = 1; i < FreeIndexList::kIndexMask; i++)
        mismatches += list.AllocateHandle() != (i | (1u << 24));
    ASSERT_EQ(mismatches, 0u);
    LogCapture capture;
    EXPECT_EQ(list.AllocateHandle(), FreeIndexList::kInvalidHandle);
    EXPECT_EQ(capture.Count(), 1u);
    list.Free(12345);
    EXPECT_EQ(list.AllocateHandle(), Handle(12345, 2));
}
