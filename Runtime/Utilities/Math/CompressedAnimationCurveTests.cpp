// Compressed rotation curves: key times in truncated hundredths, the packed
// identity bit by bit, out-slopes kept only beside a NaN in-slope,
// quaternions within their 9- and 10-bit steps, and records that do not hold
// together refused.
#include "Runtime/Utilities/Math/CompressedAnimationCurve.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
// One identity key per time, with equal slopes on both sides. The slope values run from -0.25 to
// 1, and the slope test expects exactly these two ends back after packing.
AnimationCurveQuat RotationCurveOf(const std::vector<float>& times)
{
    AnimationCurveQuat curve;
    std::vector<AnimationCurveQuat::Keyframe> keys;
    for (float t : times)
    {
        AnimationCurveQuat::Keyframe key(t, Quaternionf(0, 0, 0, 1));
        key.inSlope = key.outSlope = Quaternionf(0.5f, -0.25f, 0, 1);
        keys.push_back(key);
    }
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

// Reads bits one at a time, least significant first, independently of the
// packer's word reader.
struct BitReader
{
    // Held by reference: the packed vector must outlive the reader and stay unchanged while it is
    // read.
    const dynamic_array<uint8_t>& data;
    uint64_t position = 0;
    // Takes the next bits (at most 32) and moves on, so fields must be read in the order they were
    // packed. There is no bounds check. Reading 0 bits returns 0 without touching data, which the
    // all-zero times case relies on.
    uint32_t Read(uint32_t bits)
    {
        uint32_t value = 0;
        for (uint32_t b = 0; b < bits; ++b, ++position)
            value |= uint32_t((data[size_t(position / 8)] >> (position % 8)) & 1u) << b;
        return value;
    }
};

TEST(CompressedAnimationCurve, KeyTimesAreTruncatedHundredthsFromTheEarlierOfZeroAndTheFirstKey)
{
    struct Case
    {
        // At least two per case, as the failure message below prints times[1].
        std::vector<float> times;
        // Differences between successive hundredths, the first counted from 0. For -0.5, 0 and 1
        // the base is -0.5, the hundredths are 0, 50 and 150, and the deltas 0, 50 and 100.
        std::vector<uint32_t> stored;
        // Width of the largest delta: 100 needs 7 bits, 50 and 52 need 6, and all zeros need none.
        int bitSize;
        // Running sums of the deltas in seconds, so a curve starting at -0.5 comes back half a
        // second later while one starting at 0.5 keeps its times.
        std::vector<float> decoded;
    };
    const Case cases[] = {
        {{-0.5f, 0.0f, 1.0f}, {0, 50, 100}, 7, {0.0f, 0.5f, 1.5f}},
        // 0.53 is held a little below: 52 hundredths.
        {{0.0f, 0.53f}, {0, 52}, 6, {0.0f, 0.52f}},
        {{0.5f, 0.75f, 1.0f}, {50, 25, 25}, 6, {0.5f, 0.75f, 1.0f}},
        {{0.0f, 0.0f}, {0, 0}, 0, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        CompressedAnimationCurve packed;
        AnimationCurveQuat curve = RotationCurveOf(c.times);
        curve.SetPreInfinityInternal(kWrapPingPong);
        packed.CompressRotationCurve(curve, core::string("Root/Arm", kMemString));
        EXPECT_EQ(packed.m_Times.m_BitSize, c.bitSize) << c.times[1];
        EXPECT_EQ(packed.m_Times.m_Data.size(), PackedBitBytes(c.times.size(), uint32_t(c.bitSize)));
        BitReader reader{packed.m_Times.m_Data};
        std::vector<uint32_t> stored;
        for (size_t i = 0; i < c.times.size(); ++i)
            stored.push_back(reader.Read(uint32_t(c.bitSize)));
        EXPECT_EQ(stored, c.stored);

        AnimationCurveQuat back;
        core::string path(kMemString);
        ASSERT_TRUE(packed.DecompressRotationCurve(back, path));
        EXPECT_TRUE(path == "Root/Arm");
        EXPECT_EQ(back.GetPreInfinityInternal(), int(kWrapPingPong));
        ASSERT_EQ(size_t(back.GetKeyCount()), c.decoded.size());
        for (size_t i = 0; i < c.decoded.size(); ++i)
            EXPECT_NEAR(back.GetKey(int(i)).time, c.decoded[i], 1e-6f);
    }
}

// The header and three components take 3 + 9 + 10 + 10 = 32 bits, the four bytes expected here.
// Zero lies halfway between two codes in both widths (255.5 of 511 and 511.5 of 1023) and is
// stored as the lower one.
TEST(CompressedAnimationCurve, TheIdentityPacksItsHeaderAndThreeComponents)
{
    CompressedAnimationCurve packed;
    packed.CompressRotationCurve(RotationCurveOf({0.0f}), core::string(kMemString));
    ASSERT_EQ(packed.m_Values.m_Data.size(), 4u);
    BitReader reader{packed.m_Values.m_Data};
    EXPECT_EQ(reader.Read(3), 3u);
    EXPECT_EQ(reader.Read(9), 255u); // x follows w
    EXPECT_EQ(reader.Read(10), 511u);
    EXPECT_EQ(reader.Read(10), 511u);
    AnimationCurveQuat back;
    core::string path(kMemString);
    ASSERT_TRUE(packed.DecompressRotationCurve(back, path));
    const Quaternionf q = back.GetKey(0).value;
    // A code c comes back as c * 2 / 511 - 1 in nine bits, so 255 gives -0.00196; in ten bits 511
    // * 2 / 1023 - 1 gives -0.00098. w is not stored but rebuilt as the square root of 1 minus the
    // other squares, hence slightly below 1.
    EXPECT_FLOAT_EQ(q.x, -0.0019569471f);
    EXPECT_FLOAT_EQ(q.y, -0.00097751711f);
    EXPECT_FLOAT_EQ(q.z, -0.00097751711f);
    EXPECT_FLOAT_EQ(q.w, 0.99999714f);
}

TEST(CompressedAnimationCurve, OutSlopesAreStoredOnlyWhenAnInSlopeHoldsANaN)
{
    CompressedAnimationCurve packed;
    AnimationCurveQuat curve = RotationCurveOf({0.0f, 0.1f, 0.2f});
    const core::string path(kMemString);
    std::vector<AnimationCurveQuat::Keyframe> keys(curve.GetKeys().begin(), curve.GetKeys().end());

    // Differing out-slopes alone are not kept: the keys read back with
    // their in-slopes on both sides.
    keys[1].outSlope = Quaternionf(1, 1, 1, 1);
    curve.Assign(keys.data(), keys.data() + keys.size());
    packed.CompressRotationCurve(curve, path);
    // Three keys of four in-slope floats; with out-slopes the count doubles to 24, the eight per
    // key at which decompression treats the two sides as separate.
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 12u);
    EXPECT_EQ(packed.m_Slopes.m_BitSize, 6);
    AnimationCurveQuat back;
    core::string out(kMemString);
    ASSERT_TRUE(packed.DecompressRotationCurve(back, out));
    EXPECT_EQ(back.GetKey(1).outSlope.x, back.GetKey(1).inSlope.x);

    // The NaN sits in key 2 alone, and the checks below read keys 0 and 1. Key 1 still has the
    // out-slope of ones set above.
    keys[2].inSlope.z = std::numeric_limits<float>::quiet_NaN();
    curve.Assign(keys.data(), keys.data() + keys.size());
    packed.CompressRotationCurve(curve, path);
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 24u);
    ASSERT_TRUE(packed.DecompressRotationCurve(back, out));
    EXPECT_EQ(back.GetKey(1).outSlope.x, 1.0f);
    EXPECT_EQ(back.GetKey(0).inSlope.y, -0.25f);

    // Equal slopes pack in 0 bits and read back as the start value.
    keys = std::vector<AnimationCurveQuat::Keyframe>(3, AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    for (auto& key : keys)
        key.inSlope = key.outSlope = Quaternionf(0.5f, 0.5f, 0.5f, 0.5f);
    curve.Assign(keys.data(), keys.data() + keys.size());
    packed.CompressRotationCurve(curve, path);
    EXPECT_EQ(packed.m_Slopes.m_BitSize, 0);
    EXPECT_TRUE(packed.m_Slopes.m_Data.empty());
    ASSERT_TRUE(packed.DecompressRotationCurve(back, out));
    EXPECT_EQ(back.GetKey(2).outSlope.w, 0.5f);
}

TEST(CompressedAnimationCurve, RandomRotationsComeBackWithinTheirSteps)
{
    // A fixed seed repeats the same rotations on each run. Four normal values scaled to unit
    // length spread evenly over all rotations.
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    std::vector<AnimationCurveQuat::Keyframe> keys;
    for (int i = 0; i < 500; ++i)
    {
        Quaternionf q(normal(random), normal(random), normal(random), normal(random));
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
        keys.push_back(AnimationCurveQuat::Keyframe(float(i) * 0.1f, q));
    }
    AnimationCurveQuat curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    CompressedAnimationCurve packed;
    core::string path(kMemString);
    packed.CompressRotationCurve(curve, path);
    AnimationCurveQuat back;
    ASSERT_TRUE(packed.DecompressRotationCurve(back, path));
    ASSERT_EQ(back.GetKeyCount(), 500);
    // The coarser of the two steps over [-1, 1], about 0.0039; ten-bit components have steps half
    // as large and fit the same bound.
    const float nineBitStep = 2.0f / 511.0f;
    for (int i = 0; i < 500; ++i)
    {
        const Quaternionf& a = keys[size_t(i)].value;
        const Quaternionf& b = back.GetKey(i).value;
        const float in[4] = {a.x, a.y, a.z, a.w}, out[4] = {b.x, b.y, b.z, b.w};
        // Finds the component that packing drops. None of the others exceeds it in size, so its
        // error is at most about the sum of their three errors, hence the three steps allowed
        // below.
        int largest = 0;
        for (int c = 1; c < 4; ++c)
            largest = std::fabs(in[c]) > std::fabs(in[largest]) ? c : largest;
        for (int c = 0; c < 4; ++c)
        {
            // The stored three lose at most one step; the rebuilt largest,
            // at least 0.5 in size, moves by less than the others' steps.
            const float allowed = c == largest ? 3.0f * nineBitStep : nineBitStep + 1e-6f;
            // Compares component by component, so a rotation returned as its negated quaternion
            // would fail although it turns the same way.
            EXPECT_LE(std::fabs(in[c] - out[c]), allowed) << i << " " << c;
        }
    }
}

TEST(CompressedAnimationCurve, RecordsWithoutAValuePerKeyAreRefused)
{
    CompressedAnimationCurve packed;
    core::string path(kMemString);
    packed.CompressRotationCurve(RotationCurveOf({0.0f, 1.0f, 2.0f}), path);
    // A single key at 5 s, unlike the packed three, shows whether a refused record touched the
    // curve.
    AnimationCurveQuat kept = RotationCurveOf({5.0f});
    CompressedAnimationCurve broken = packed;
    // Two values for three key times: the count check refuses it.
    broken.m_Values.m_NumItems = 2;
    LogCapture log;
    EXPECT_FALSE(broken.DecompressRotationCurve(kept, path));
    broken = packed;
    // The three packed values fall short of this count, so the record is refused before any array
    // is sized by it.
    broken.m_Times.m_NumItems = 4000000000u; // zero-bit items cost no bytes
    broken.m_Times.m_BitSize = 0;
    EXPECT_FALSE(broken.DecompressRotationCurve(kept, path));
    EXPECT_EQ(log.Count(LogType_Error, "Corrupt compressed rotation curve"), 2u);
    EXPECT_EQ(kept.GetKeyCount(), 1);

    // More slopes than eight per key, or fewer than four: nothing past the keys.
    broken = packed;
    const float many[40] = {1};
    // Forty floats where three keys use 24: the rest are ignored.
    broken.m_Slopes.PackFloats(many, 1, 4, 40, 6, false);
    ASSERT_TRUE(broken.DecompressRotationCurve(kept, path));
    EXPECT_EQ(kept.GetKeyCount(), 3);
    // Five floats fill only key 0's in-slope. Key 2 would need floats 8 to 11, so it gets zeros.
    broken.m_Slopes.PackFloats(many, 1, 4, 5, 6, false);
    ASSERT_TRUE(broken.DecompressRotationCurve(kept, path));
    EXPECT_EQ(kept.GetKey(2).inSlope.x, 0.0f);
    // Billions of zero-bit slopes: only the keys' are decoded (all the
    // vector's start value).
    broken.m_Slopes.m_NumItems = 3000000000u;
    broken.m_Slopes.m_BitSize = 0;
    broken.m_Slopes.m_Start = 0.25f;
    broken.m_Slopes.m_Data.clear();
    ASSERT_TRUE(broken.DecompressRotationCurve(kept, path));
    // The count is cut to 3 * 8 = 24 floats. This is the last of them, index (3 + 2) * 4 + 3 = 23.
    EXPECT_EQ(kept.GetKey(2).outSlope.w, 0.25f);
}
} // namespace
