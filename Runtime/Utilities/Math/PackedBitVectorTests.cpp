// Packed bit vectors against values worked out by hand from the format.
#include "Runtime/Utilities/Math/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Copies into a vector so that whole streams compare with a literal list of bytes.
std::vector<uint8_t> BytesOf(const dynamic_array<uint8_t>& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Value i of a stream, read one bit at a time from the format's definition.
uint32_t BitByBit(const dynamic_array<uint8_t>& data, uint64_t i, uint32_t bits)
{
    // Bit b of value i lies at i * bits + b. Value 2 at three bits takes bits 6, 7 and 8, the last
    // of them in the next byte. It shares no code with the reader under test, so a common mistake
    // cannot hide.
    uint32_t value = 0;
    for (uint32_t b = 0; b < bits; ++b)
    {
        const uint64_t at = i * bits + b;
        value |= uint32_t((data[size_t(at / 8)] >> (at % 8)) & 1u) << b;
    }
    return value;
}

// Random bits also fill the unused end of the last byte, so a reader that fails to mask its last
// value shows up.
void FillRandomStream(dynamic_array<uint8_t>& data, uint64_t count, uint32_t bits, std::mt19937& random)
{
    data.resize_initialized(size_t(PackedBitBytes(count, bits)), 0);
    for (uint8_t& byte : data)
        byte = uint8_t(random());
}

TEST(PackedBitVector, FloatsQuantiseAndDecodeByHand)
{
    const float values[3] = {0.0f, 0.5f, 1.0f};
    PackedBitVector v;
    // Start 0, range 1 and three steps: 0.5 gives 3 * 0.5 + 0.5 = 2, which decodes to 2/3, and 1.0
    // gives 3.5, cut to 3.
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
    // log2(300) = 8.23 rounds up to 9, so 8 becomes 17. log2(0.001) = -9.97 rounds up to -9, so 16
    // becomes 7, while 8 would become -1 and is raised to 1.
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
        // The upper end takes the highest level and must decode exactly at every width. At 24 bits
        // this depends on the clamp after rounding.
        EXPECT_EQ(back[1], c.values[1]);
    }
}

TEST(PackedBitVector, IntegersUseTheBitLengthOfTheLargest)
{
    PackedIntVector v;
    const uint32_t two[2] = {0, 5};
    v.PackInts(two, 2);
    EXPECT_EQ(v.m_BitSize, 3);
    // 5 starts at bit 3: 5 << 3 = 40 = 0x28.
    EXPECT_EQ(BytesOf(v.m_Data), (std::vector<uint8_t>{0x28}));
    const uint16_t three[3] = {0, 5, 3};
    v.PackInts(three, 3);
    // 5 << 3 plus 3 << 6 is 40 + 192 = 0xE8. Nine bits need a second byte, which holds the clear
    // top bit of the 3.
    EXPECT_EQ(BytesOf(v.m_Data), (std::vector<uint8_t>{0xE8, 0x00}));
    uint16_t back[3];
    ASSERT_TRUE(v.UnpackInts(back));
    EXPECT_EQ(back[2], 3);

    for (auto [largest, bits] : {std::pair<uint32_t, int>{255, 8}, {256, 9}, {65535, 16}, {0, 0}, {0xFFFFFFFFu, 32}})
    {
        // The mask keeps the first value no larger than the second; in the case of 0 both must be
        // zero for a width of 0.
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
    // Four values of three bits fill 2 bytes, eight would need 3.
    ints.m_NumItems = 8; // more items than bytes
    EXPECT_FALSE(ints.UnpackInts(out));
    ints.m_NumItems = 4;
    ints.m_BitSize = 33;
    EXPECT_FALSE(ints.UnpackInts(out));
    // The untouched 9 shows that a refused call writes nothing.
    EXPECT_EQ(out[0], 9u);

    PackedBitVector floats;
    const float f[4] = {0, 1, 2, 3};
    floats.PackFloats(f, 1, 4, 4, 8, false);
    float back[4] = {};
    // 2 + 2 * 2 = 6 items are asked for and 4 are stored. One chunk from item 2 ends exactly at
    // the last item and is accepted.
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
    // w is the largest, index 3 with no sign bit. x follows it and gets 9 bits, so its zero is
    // stored as 255; y and z get 10 bits and store 511.
    EXPECT_EQ(word & 7u, 3u);
    EXPECT_EQ((word >> 3) & 0x1FFu, 255u);
    EXPECT_EQ((word >> 12) & 0x3FFu, 511u);
    EXPECT_EQ((word >> 22) & 0x3FFu, 511u);
    Quaternionf back;
    ASSERT_TRUE(v.UnpackQuats(&back));
    // Truncation brings a zero back slightly negative, 255 / 255.5 - 1 = -0.00196, never as
    // exactly 0.
    EXPECT_LT(back.x, 0.0f);
    EXPECT_GT(back.x, -0.01f);
    EXPECT_NEAR(back.w, 1.0f, 1e-5);

    // A negative largest component sets the sign bit; ties go to the earlier.
    const Quaternionf q[2] = {Quaternionf(0.5f, -0.5f, 0.5f, -0.5f), Quaternionf(0.1f, -0.9f, 0.3f, 0.2f)};
    v.PackQuats(q, 2);
    EXPECT_EQ(v.m_Data[0] & 7u, 0u);
    // The second quaternion starts at byte 4, and its low byte is enough for the three flag bits.
    word = uint32_t(v.m_Data[4]);
    EXPECT_EQ(word & 7u, 1u + 4u);
    Quaternionf two[2];
    ASSERT_TRUE(v.UnpackQuats(two));
    // The input is not of unit length, so y comes back as -sqrt(0.86), about -0.927, and not as
    // the -0.9 put in.
    EXPECT_NEAR(two[1].y, -std::sqrt(1.0f - 0.01f - 0.09f - 0.04f), 4e-3);
}
// Streams of every width, read whole and from every offset modulo eight,
// up to their last byte (no padding after it): the unpacked values equal a
// bit-by-bit read and the floats start + value * range / (2^bits - 1) in
// double precision.
TEST(PackedBitVector, EveryWidthAndOffsetUnpacksAsReadBitByBit)
{
    // A fixed seed repeats the same streams on every run.
    std::mt19937 random(11);
    for (uint32_t bits = 1; bits <= 32; ++bits)
    {
        SCOPED_TRACE(bits);
        // More than two blocks of 256 values, with a remainder modulo eight that changes with the
        // width, so block borders and tails of different lengths are covered.
        const uint32_t count = 600 + bits;
        PackedIntVector ints;
        ints.m_NumItems = count;
        ints.m_BitSize = uint8_t(bits);
        FillRandomStream(ints.m_Data, count, bits, random);
        std::vector<uint32_t> wide(count);
        std::vector<uint16_t> narrow(count);
        ASSERT_TRUE(ints.UnpackInts(wide.data()));
        ASSERT_TRUE(ints.UnpackInts(narrow.data()));
        for (uint32_t i = 0; i < count; ++i)
        {
            ASSERT_EQ(wide[i], BitByBit(ints.m_Data, i, bits)) << i;
            ASSERT_EQ(narrow[i], uint16_t(wide[i])) << i;
        }

        PackedBitVector floats;
        floats.m_NumItems = count;
        floats.m_BitSize = uint8_t(bits);
        floats.m_Start = -3.25f;
        floats.m_Range = 7.5f;
        FillRandomStream(floats.m_Data, count, bits, random);
        // Divides before multiplying, as UnpackFloats does; the comparison below is exact and
        // needs the same rounding.
        const double step = 7.5 / double((uint64_t(1) << bits) - 1);
        for (uint32_t items = 1; items <= 4; ++items)
            for (uint32_t first = 0; first < 8; ++first)
            {
                // Chunks one float wider than their items, the last chunk
                // ending at the stream's last item.
                const uint32_t chunks = (count - first) / items;
                // Left-over items are skipped at the front so that the last chunk reaches the end:
                // 601 items in chunks of 4 from item 0 give 150 chunks and a skip of 1.
                const uint32_t skip = (count - first) % items;
                std::vector<float> out(size_t(chunks) * (items + 1), 99.0f);
                // The stride is one float wider than the chunk, so this takes the per-chunk stores
                // for 1 to 4 items and not the single copy of a block.
                ASSERT_TRUE(floats.UnpackFloats(out.data(), items, (items + 1) * sizeof(float), first + skip,
                                                int64_t(chunks)));
                for (uint32_t c = 0; c < chunks; ++c)
                {
                    for (uint32_t k = 0; k < items; ++k)
                    {
                        const uint64_t i = first + skip + uint64_t(c) * items + k;
                        const float expected = float(-3.25 + double(BitByBit(floats.m_Data, i, bits)) * step);
                        ASSERT_EQ(out[size_t(c) * (items + 1) + k], expected) << items << " " << first << " " << i;
                    }
                    // The gap after each chunk must keep its fill value.
                    ASSERT_EQ(out[size_t(c) * (items + 1) + items], 99.0f);
                }
            }
    }
}
} // namespace
