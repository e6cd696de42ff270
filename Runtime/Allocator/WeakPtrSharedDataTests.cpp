#include "Runtime/Allocator/WeakPtrSharedData.h"

#include <gtest/gtest.h>

TEST(WeakPtrSharedData, StartsWithOneReferenceAndGoesAtTheLastRelease)
{
    WeakPtrSharedData* data = NewSharedObject<WeakPtrSharedData>(kMemDefault);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_EQ(data->GetMemoryLabel(), kMemDefault);
    data->AddRef();
    data->Release();
    EXPECT_EQ(data->GetRefCount(), 1);
    data->Release(); // freed here; the sanitizer build would report a leak otherwise
}
