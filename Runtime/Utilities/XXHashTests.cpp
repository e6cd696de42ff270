#include "Runtime/Utilities/XXHash.h"

#include <gtest/gtest.h>

#include <vector>

// Values from the xxhsum command (xxhsum -H0) over the same bytes. 16 bytes is
// where XXH32 switches from its short loop to its four-lane loop.
TEST(XXHash, Hash32MatchesXxhsum)
{
    struct Case
    {
        size_t length;
        uint32_t hash;
    };
    const Case cases[] = {{0, 0x02cc5d05U}, {15, 0x9f29f87bU}, {16, 0x3f6c9665U}, {101, 0xa876209dU}};
    std::vector<uint8_t> pattern(101);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<uint8_t>(i * 31 + 7);
    for (const Case& c : cases)
        EXPECT_EQ(ComputeXXHash32(pattern.data(), c.length, 0), c.hash) << "length " << c.length;
    EXPECT_EQ(ComputeXXHash32("abc", 3, 0), 0x32d153ffU);
    EXPECT_NE(ComputeXXHash32("abc", 3, 1), 0x32d153ffU);
}
