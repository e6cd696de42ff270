// Compressed rotation curves: key times in hundredths, slopes stored once when
// equal, quaternions within their 9- and 10-bit steps, and records that do
// not hold together refused.
#include "Runtime/Utilities/Math/CompressedAnimationCurve.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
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

std::vector<uint32_t> Deltas(const CompressedAnimationCurve& c)
{
    std::vector<uint32_t> d(c.m_Times.m_NumItems);
    c.m_Times.UnpackInts(d.data());
    return d;
}

TEST(CompressedAnimationCurve, KeyTimesAreHundredthsThatComeBackExactly)
{
    CompressedAnimationCurve packed;
    AnimationCurveQuat curve = RotationCurveOf({0.5f, 0.75f, 1.0f});
    curve.SetPreInfinityInternal(kWrapPingPong);
    ASSERT_TRUE(packed.CompressRotationCurve(curve, core::string("Root/Arm", kMemString)));
    EXPECT_EQ(Deltas(packed), (std::vector<uint32_t>{50, 25, 25}));
    AnimationCurveQuat back;
    core::string path(kMemString);
    ASSERT_TRUE(packed.DecompressRotationCurve(back, path));
    EXPECT_TRUE(path == "Root/Arm");
    ASSERT_EQ(back.GetKeyCount(), 3);
    EXPECT_EQ(back.GetKey(1).time, 0.75f);
    EXPECT_EQ(back.GetPreInfinityInternal(), int(kWrapPingPong));

    // Every hundredth up to 100 s, 0.53 s and 2.1 s among them.
    std::vector<float> all;
    for (int k = 0; k <= 10000; ++k)
        all.push_back(float(double(k) * 0.01));
    ASSERT_TRUE(packed.CompressRotationCurve(RotationCurveOf(all), path));
    ASSERT_TRUE(packed.DecompressRotationCurve(back, path));
    ASSERT_EQ(back.GetKeyCount(), 10001);
    for (int k = 0; k <= 10000; ++k)
        ASSERT_EQ(back.GetKey(k).time, all[size_t(k)]) << k;

    // A negative first time has no place in the record.
    LogCapture log;
    EXPECT_FALSE(packed.CompressRotationCurve(RotationCurveOf({-0.25f, 0.0f}), path));
    EXPECT_EQ(log.Count(LogType_Warning,
                        "A rotation curve whose first key is at a negative time is kept uncompressed"),
              1u);
}

TEST(CompressedAnimationCurve, EqualSlopesAreStoredOnce)
{
    CompressedAnimationCurve packed;
    AnimationCurveQuat curve = RotationCurveOf({0.0f, 0.1f, 0.2f});
    const core::string path(kMemString);
    ASSERT_TRUE(packed.CompressRotationCurve(curve, path));
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 12u);
    EXPECT_EQ(packed.m_Slopes.m_BitSize, 6);

    std::vector<AnimationCurveQuat::Keyframe> keys(curve.GetKeys().begin(), curve.GetKeys().end());
    keys[1].outSlope = Quaternionf(1, 1, 1, 1);
    curve.Assign(keys.data(), keys.data() + keys.size());
    ASSERT_TRUE(packed.CompressRotationCurve(curve, path));
    EXPECT_EQ(packed.m_Slopes.m_NumItems, 24u);
    AnimationCurveQuat back;
    core::string out(kMemString);
    ASSERT_TRUE(packed.DecompressRotationCurve(back, out));
    EXPECT_EQ(back.GetKey(1).outSlope.x, 1.0f);
    EXPECT_NEAR(back.GetKey(2).outSlope.x, 0.5f, 1.25f / 63.0f); // six bits over -0.25..1
    EXPECT_EQ(back.GetKey(0).inSlope.y, -0.25f);
}

TEST(CompressedAnimationCurve, RandomRotationsComeBackWithinTheirSteps)
{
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
    ASSERT_TRUE(packed.CompressRotationCurve(curve, path));
    AnimationCurveQuat back;
    ASSERT_TRUE(packed.DecompressRotationCurve(back, path));
    ASSERT_EQ(back.GetKeyCount(), 500);
    const float nineBitStep = 2.0f / 511.0f;
    for (int i = 0; i < 500; ++i)
    {
        const Quaternionf& a = keys[size_t(i)].value;
        const Quaternionf& b = back.GetKey(i).value;
        const float in[4] = {a.x, a.y, a.z, a.w}, out[4] = {b.x, b.y, b.z, b.w};
        int largest = 0;
        for (int c = 1; c < 4; ++c)
            largest = std::fabs(in[c]) > std::fabs(in[largest]) ? c : largest;
        for (int c = 0; c < 4; ++c)
        {
            // The stored three lose at most one step; the rebuilt largest,
            // at least 0.5 in size, moves by less than the others' steps.
            const float allowed = c == largest ? 3.0f * nineBitStep : nineBitStep + 1e-6f;
            EXPECT_LE(std::fabs(in[c] - out[c]), allowed) << i << " " << c;
        }
    }
}

TEST(CompressedAnimationCurve, RecordsWithoutAValuePerKeyAreRefused)
{
    CompressedAnimationCurve packed;
    core::string path(kMemString);
    ASSERT_TRUE(packed.CompressRotationCurve(RotationCurveOf({0.0f, 1.0f, 2.0f}), path));
    AnimationCurveQuat kept = RotationCurveOf({5.0f});
    CompressedAnimationCurve broken = packed;
    broken.m_Values.m_NumItems = 2;
    LogCapture log;
    EXPECT_FALSE(broken.DecompressRotationCurve(kept, path));
    broken = packed;
    broken.m_Times.m_NumItems = 4000000000u; // zero-bit items cost no bytes
    broken.m_Times.m_BitSize = 0;
    EXPECT_FALSE(broken.DecompressRotationCurve(kept, path));
    EXPECT_EQ(log.Count(LogType_Error, "Corrupt compressed rotation curve"), 2u);
    EXPECT_EQ(kept.GetKeyCount(), 1);

    // More slopes than eight per key, or fewer than four: nothing past the keys.
    broken = packed;
    const float many[40] = {1};
    broken.m_Slopes.PackFloats(many, 1, 4, 40, 6, false);
    ASSERT_TRUE(broken.DecompressRotationCurve(kept, path));
    EXPECT_EQ(kept.GetKeyCount(), 3);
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
    EXPECT_EQ(kept.GetKey(2).outSlope.w, 0.25f);
}
} // namespace
