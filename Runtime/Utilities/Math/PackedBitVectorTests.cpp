// Packed bit vectors against values worked out by hand from the format.
#include "Runtime/Utilities/Math/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<uint8_t> BytesOf(const dynamic_array<uint8_t>& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

TEST(PackedBitVector, FloatsQuantiseAndDecodeByHand)
{
    const float values[3] = {0.0f, 0.5f, 1.0f};
    PackedBitVector v;
    v.PackFloats(values, 1, sizeof(float), 3, 2, false);
    EXPECT_EQ(v.m_BitSize, 2);
    EXPECT_EQ(v.m_NumItems, 3u);
    // 0, 2, 3 at two bits each: 0b11'10'00.
    EXPECT_EQ(BytesOf(v.m_Data), (std::vector<uint8_t>{0x38}));
    float out[3];
    ASSERT_TRUE(v.UnpackFloats(out, 1, sizeof(float)));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], float(2.0 / 3.0));
    EXPECT_EQ(out[2], 1.0f);

    // Equal values: no bits, no bytes, every value the start.
    const float equal[4] = {7.5f, 7.5f, 7.5f, 7.5f};
    v.PackFloats(equal, 2, 2 * sizeof(float), 2, 16, false);
    EXPECT_EQ(v.m_BitSize, 0);
    EXPECT_TRUE(v.m_Data.empty());
    float four[4] = {};
    ASSERT_TRUE(v.UnpackFloats(four, 2, 2 * sizeof(float)));
    EXPECT_EQ(four[3], 7.5f);
}

TEST(PackedBitVector, BitCountsAreCappedAndAdjustedByTheRange)
{
    const float wide[2] = {0.0f, 300.0f};
    const float tiny[2] = {0.0f, 0.001f};
    struct Case
    {
        const float* values;
        int requested;
        bool adjust;
        int stored;
    };
    const Case cases[] = {
        {wide, 30, false, 24}, // above 24 is stored as 24
        {wide, 8, true, 17},   // a range of 300 adds 9 bits
        {wide, 20, true, 24},  // and the sum is capped
        {tiny, 8, true, 1},    // log2(0.001) = -9.97: at least one bit stays
        {tiny, 16, true, 7},
    };
    for (const Case& c : cases)
    {
        PackedBitVector v;
        v.PackFloats(c.values, 2, 2 * sizeof(float), 1, c.requested, c.adjust);
        EXPECT_EQ(v.m_BitSize, c.stored) << c.requested;
        EXPECT_EQ(v.m_Data.size(), (2u * c.stored + 7) / 8);
        float back[2];
        ASSERT_TRUE(v.UnpackFloats(back, 2, 2 * sizeof(float)));
        EXPECT_EQ(back[1], c.values[1]);
    }
}

TEST(PackedBitVector, IntegersUseTheBitLengthOfTheLargest)
{
    PackedIntVector v;
    const uint32_t two[2] = {0, 5};
    v.PackInts(two, 2);
    EXPECT_EQ(v.m_BitSize, 3);
    EXPECT_EQ(BytesOf(v.m_Data), (std::vector<uint8_t>{0x28}));
    const uint16_t three[3] = {0, 5, 3};
    v.PackInts(three, 3);
    EXPECT_EQ(BytesOf(v.m_Data), (std::vector<uint8_t>{0xE8, 0x00}));
    uint16_t back[3];
    ASSERT_TRUE(v.UnpackInts(back));
    EXPECT_EQ(back[2], 3);

    for (auto [largest, bits] : {std::pair<uint32_t, int>{255, 8}, {256, 9}, {65535, 16}, {0, 0}, {0xFFFFFFFFu, 32}})
    {
        const uint32_t values[2] = {1 & largest, largest};
        v.PackInts(values, 2);
        EXPECT_EQ(v.m_BitSize, bits) << largest;
        uint32_t out[2];
        ASSERT_TRUE(v.UnpackInts(out));
        EXPECT_EQ(out[1], largest);
    }
}

TEST(PackedBitVector, StoredFieldsThatDoNotHoldAreRefused)
{
    PackedIntVector ints;
    const uint32_t values[4] = {1, 2, 3, 4};
    ints.PackInts(values, 4);
    uint32_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ints.m_NumItems = 8; // more items than bytes
    EXPECT_FALSE(ints.UnpackInts(out));
    ints.m_NumItems = 4;
    ints.m_BitSize = 33;
    EXPECT_FALSE(ints.UnpackInts(out));
    EXPECT_EQ(out[0], 9u);

    PackedBitVector floats;
    const float f[4] = {0, 1, 2, 3};
    floats.PackFloats(f, 1, 4, 4, 8, false);
    float back[4] = {};
    EXPECT_FALSE(floats.UnpackFloats(back, 2, 8, 2, 2)); // items 2..5 of 4
    EXPECT_TRUE(floats.UnpackFloats(back, 2, 8, 2, 1));
    EXPECT_EQ(back[1], 3.0f);
}

TEST(PackedBitVector, QuaternionsPackTheLargestComponentImplicitly)
{
    PackedQuatVector v;
    const Quaternionf identity(0, 0, 0, 1);
    v.PackQuats(&identity, 1);
    ASSERT_EQ(v.m_Data.size(), 4u);
    uint32_t word = uint32_t(v.m_Data[0]) | uint32_t(v.m_Data[1]) << 8 | uint32_t(v.m_Data[2]) << 16 |
                    uint32_t(v.m_Data[3]) << 24;
    EXPECT_EQ(word & 7u, 3u);
    EXPECT_EQ((word >> 3) & 0x1FFu, 255u);
    EXPECT_EQ((word >> 12) & 0x3FFu, 511u);
    EXPECT_EQ((word >> 22) & 0x3FFu, 511u);
    Quaternionf back;
    ASSERT_TRUE(v.UnpackQuats(&back));
    EXPECT_LT(back.x, 0.0f);
    EXPECT_GT(back.x, -0.01f);
    EXPECT_NEAR(back.w, 1.0f, 1e-5);

    // A negative largest component sets the sign bit; ties go to the earlier.
    const Quaternionf q[2] = {Quaternionf(0.5f, -0.5f, 0.5f, -0.5f), Quaternionf(0.1f, -0.9f, 0.3f, 0.2f)};
    v.PackQuats(q, 2);
    EXPECT_EQ(v.m_Data[0] & 7u, 0u);
    word = uint32_t(v.m_Data[4]);
    EXPECT_EQ(word & 7u, 1u + 4u);
    Quaternionf two[2];
    ASSERT_TRUE(v.UnpackQuats(two));
    EXPECT_NEAR(two[1].y, -std::sqrt(1.0f - 0.01f - 0.09f - 0.04f), 4e-3);
}
} // namespace
