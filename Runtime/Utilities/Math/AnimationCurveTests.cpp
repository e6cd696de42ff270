/*
 * Checks the float curve by evaluating the same keys through the cached and uncached paths and
 * comparing the results with a cubic written independently in double, or with values worked out by
 * hand. Small helpers build keys and curves, so a test mostly states its keys, its wrap modes and
 * the expected numbers. Cache behaviour is observed through a caller's record or the curve's own
 * one, whose start time shows whether a lookup hit, rebuilt or left it invalid. Later tests cover
 * key edits and rejected arguments, where the logged text is compared word for word.
 */
#include "Runtime/Utilities/Math/AnimationCurve.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Serves three purposes here: a bad key time or value, the slope that turns a segment into a step,
// and the start time by which an invalid cache is recognised.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

// Keys go through Assign, so they must be listed in time order, and a key with a non-finite time
// or value would vanish. Infinite slopes survive, which the step test relies on. Two keys may
// share one time, which AddKey would refuse.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys, int pre = kWrapClamp, int post = kWrapClamp)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    curve.SetPreInfinityInternal(pre);
    curve.SetPostInfinityInternal(post);
    return curve;
}

// The cubic Hermite segment between two keys at t, in double: an oracle
// independent of both evaluation paths.
double Hermite(const Keyframe& a, const Keyframe& b, double t)
{
    // The basis polynomials work on s from 0 to 1, so slopes per unit of time are multiplied by
    // the width dx. For keys (0, 1, out 2) and (1, 3, in -1) at t = 0.5 the sum is 0.5 + 0.25 +
    // 0.125 + 1.5 = 2.375.
    double dx = static_cast<double>(b.time) - a.time;
    double s = (t - a.time) / dx;
    double m0 = a.outSlope * dx;
    double m1 = b.inSlope * dx;
    return a.value * (2 * s * s * s - 3 * s * s + 1) + m0 * (s * s * s - 2 * s * s + s) + m1 * (s * s * s - s * s) +
           b.value * (3 * s * s - 2 * s * s * s);
}
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(empty.EvaluateWithoutCache(0.5f), 0.0f);
    EXPECT_EQ(empty.GetRange().first, kInf);
    // The empty range is inverted, first above last, so it cannot be mistaken for a curve that has
    // a key at time 0.
    EXPECT_EQ(empty.GetRange().second, -kInf);

    AnimationCurve one = MakeCurve({Key(2.0f, 7.0f)});
    // With one key no time arithmetic may reach the result: even NaN and infinity must give
    // exactly 7.
    for (float t : {-100.0f, 2.0f, 50.0f, kNaN, kInf})
    {
        EXPECT_EQ(one.Evaluate(t), 7.0f);
        EXPECT_EQ(one.EvaluateWithoutCache(t), 7.0f);
    }
    EXPECT_EQ(one.GetRange().first, 2.0f);
}

TEST(AnimationCurve, SegmentsMatchTheHermiteOracleOnBothPaths)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 1.0f, 0.0f, 2.0f), Key(1.0f, 3.0f, -1.0f, 0.5f), Key(3.0f, 0.0f, 4.0f, 0.0f)});
    const Keyframe* k = curve.GetKeys().data();
    for (float t : {0.0f, 0.25f, 0.5f, 0.99f, 1.0f, 1.5f, 2.9f})
    {
        // A time equal to a key belongs to the segment that starts there, so t = 1 is checked
        // against segment 1. The last key's time is left out of the loop because clamping takes
        // over there.
        int seg = t < 1.0f ? 0 : 1;
        double expected = Hermite(k[seg], k[seg + 1], t);
        EXPECT_NEAR(curve.Evaluate(t), expected, 1e-5) << t;
        EXPECT_NEAR(curve.EvaluateWithoutCache(t), expected, 1e-5) << t;
    }
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f); // clamp after the end
}

TEST(AnimationCurve, CachedAndUncachedEvaluationAgreeOverRandomCurves)
{
    // The fixed seed repeats the same curves on each run with a given standard library, so the
    // curve number and t in a failure message can be reproduced.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int curveIndex = 0; curveIndex < 200; ++curveIndex)
    {
        std::vector<Keyframe> keys;
        float time = unit(random) * 4.0f - 2.0f;
        int count = 2 + static_cast<int>(unit(random) * 8);
        for (int i = 0; i < count; ++i)
        {
            keys.push_back(Key(time, unit(random) * 10.0f - 5.0f, unit(random) * 6.0f - 3.0f, unit(random) * 6.0f - 3.0f));
            // Steps of at least 0.05 keep the keys sorted, which Assign does not do itself, and
            // keep segments far wider than the 0.0001 floor below which the two paths differ by
            // design.
            time += 0.05f + unit(random) * 2.0f;
        }
        AnimationCurve curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        const int modes[] = {kWrapClamp, kWrapRepeat};
        // The two index expressions walk through all four pairs of modes: curve 0 clamps on both
        // sides, 1 repeats before, 2 repeats after, 3 repeats on both. Ping-pong is left out
        // because it bypasses the cache.
        curve.SetPreInfinityInternal(modes[curveIndex % 2]);
        curve.SetPostInfinityInternal(modes[(curveIndex / 2) % 2]);

        std::pair<float, float> range = curve.GetRange();
        float length = range.second - range.first;
        // Declared per curve because a cache may serve one curve only, and kept across the samples
        // so that old segments and index hints are exercised too.
        AnimationCurve::Cache own;
        for (int sample = 0; sample < 200; ++sample)
        {
            // Samples reach 2.5 lengths beyond either end, so repeat has to wrap more than once.
            // For keys from 0 to 2 that is -5 to 7.
            float t = range.first - 2.5f * length + unit(random) * 6.0f * length;
            float uncached = curve.EvaluateWithoutCache(t);
            float cached = curve.Evaluate(t);
            float external = curve.Evaluate(t, &own);
            // Part absolute, part relative: a value of 9 allows 0.02, while a value near 0 still
            // allows 0.002.
            float tolerance = 2e-3f * (1.0f + std::fabs(uncached));
            ASSERT_NEAR(cached, uncached, tolerance) << "curve " << curveIndex << " t " << t;
            // Exact equality is fair here because both caches see the same times in the same order
            // and so hold the same segment at each step.
            ASSERT_EQ(cached, external) << "curve " << curveIndex << " t " << t;
        }
    }
}

TEST(AnimationCurve, RepeatAndClampAreServedFromTheCache)
{
    AnimationCurve curve = MakeCurve({Key(1.0f, 10.0f), Key(2.0f, 20.0f, 10.0f, 10.0f), Key(3.0f, 30.0f)}, kWrapClamp,
                                     kWrapRepeat);

    // Repeat after the end: the last key's time wraps to the first key.
    AnimationCurve::Cache cache;
    EXPECT_EQ(curve.Evaluate(3.0f, &cache), 10.0f);
    // Time 3 wraps to 1, so segment 1..2 is stored shifted by one length of 2 and covers 3 to 4.
    // Later times in that span can then be evaluated without wrapping.
    EXPECT_EQ(cache.time, 3.0f);
    EXPECT_EQ(cache.timeEnd, 4.0f);
    EXPECT_EQ(cache.index, 0);
    // 4.5 lies 3.5 after the first key; removing one length of 2 leaves 1.5, which is time 2.5.
    EXPECT_NEAR(curve.Evaluate(4.5f, &cache), curve.Evaluate(2.5f), 1e-4);

    // Clamp before the start serves [t - 1000, first key time).
    AnimationCurve::Cache before;
    EXPECT_EQ(curve.Evaluate(-5.0f, &before), 10.0f);
    EXPECT_EQ(before.time, -1005.0f);
    EXPECT_EQ(before.timeEnd, 1.0f);
    EXPECT_EQ(curve.Evaluate(-1004.0f, &before), 10.0f);
    EXPECT_EQ(before.time, -1005.0f); // a hit
    EXPECT_EQ(curve.Evaluate(-2000.0f, &before), 10.0f);
    EXPECT_EQ(before.time, -3000.0f); // a miss rebuilt it

    // Clamp at infinite times gives the end values, not 0 × infinity.
    AnimationCurve clamped = MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 2.0f)});
    EXPECT_EQ(clamped.Evaluate(kInf), 2.0f);
    EXPECT_EQ(clamped.Evaluate(-kInf), 1.0f);
}

TEST(AnimationCurve, PingPongDefaultAndUnknownModesTakeTheUncachedPath)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(2.0f, 2.0f, 1.0f, 1.0f)}, kWrapPingPong, kWrapPingPong);
    // A straight line: the value is the wrapped time, worked out by hand.
    EXPECT_NEAR(curve.Evaluate(3.0f), 1.0f, 1e-6);
    // Over keys 0 to 2 a full ping-pong period is 4: 3 runs back to 4 - 3 = 1, 5.5 becomes 1.5,
    // and negative times mirror around 0, so -3 acts like 3.
    EXPECT_NEAR(curve.Evaluate(5.5f), 1.5f, 1e-6);
    EXPECT_NEAR(curve.Evaluate(-0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(curve.Evaluate(-3.0f), 1.0f, 1e-6);
    EXPECT_EQ(curve.GetCache().time, kInf); // nothing was cached outside the keys

    for (int mode : {static_cast<int>(kWrapDefault), 7})
    {
        AnimationCurve other = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(2.0f, 2.0f, 1.0f, 1.0f)}, mode, mode);
        AnimationCurve::Cache cache;
        EXPECT_NEAR(other.Evaluate(3.0f, &cache), 1.0f, 1e-6) << mode;   // repeat: 3 → 1
        EXPECT_NEAR(other.Evaluate(-0.5f, &cache), 1.5f, 1e-6) << mode;  // repeat: -0.5 → 1.5
        EXPECT_EQ(cache.time, kInf) << mode;
    }

    struct Case
    {
        int internal;
        int managed;
    };
    // The setters store any number unchanged, so the conversion must cope with unknown ones: 7 and
    // -1 report the same managed value as clamp.
    const Case table[] = {{0, 4}, {1, 2}, {2, 8}, {3, 0}, {7, 8}, {-1, 8}};
    for (const Case& c : table)
    {
        AnimationCurve wrap;
        wrap.SetPreInfinityInternal(c.internal);
        wrap.SetPostInfinityInternal(c.internal);
        EXPECT_EQ(wrap.GetPreInfinity(), c.managed);
        EXPECT_EQ(wrap.GetPostInfinity(), c.managed);
    }
}

TEST(AnimationCurve, NonFiniteEndKeysEvaluateToZero)
{
    for (float bad : {kInf, -kInf, kNaN})
    {
        AnimationCurve curve;
        // AddKey is used because Assign would strip the bad key. With only two keys, the bad one
        // is first or last wherever it is inserted, which is the case that evaluates to 0.
        curve.AddKey(Key(0.0f, 5.0f));
        curve.AddKey(Key(bad, 6.0f));
        ASSERT_EQ(curve.GetKeyCount(), 2);
        EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
        EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
    }
}

TEST(AnimationCurve, CloseKeysAndSteps)
{
    // Two keys 0.00001 apart: the cache floors the width at 0.0001 (by hand:
    // s = 0.05, 3s² - 2s³ = 0.00725), the uncached path uses the true width.
    AnimationCurve close = MakeCurve({Key(0.0f, 0.0f), Key(0.00001f, 1.0f)});
    EXPECT_NEAR(close.Evaluate(0.000005f), 0.00725f, 1e-5f);
    // The true width puts t at s = 0.5, and 3·0.25 - 2·0.125 = 0.5.
    EXPECT_NEAR(close.EvaluateWithoutCache(0.000005f), 0.5f, 1e-3f);

    // +infinity on the left key's out slope or the right key's in slope holds
    // the left value up to the right key; -infinity is no step.
    AnimationCurve outStep = MakeCurve({Key(0.0f, 1.0f, 0.0f, kInf), Key(1.0f, 3.0f)});
    AnimationCurve inStep = MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 3.0f, kInf, 0.0f)});
    for (const AnimationCurve* curve : {&outStep, &inStep})
    {
        for (float t : {0.0f, 0.5f, 0.9999f})
        {
            EXPECT_EQ(curve->Evaluate(t), 1.0f) << t;
            EXPECT_EQ(curve->EvaluateWithoutCache(t), 1.0f) << t;
        }
        // The right key's own time is already past the held segment, so the value jumps to 3
        // there.
        EXPECT_EQ(curve->Evaluate(1.0f), 3.0f);
    }
    AnimationCurve negative = MakeCurve({Key(0.0f, 1.0f, 0.0f, -kInf), Key(1.0f, 3.0f)});
    // Pins only that the left value is not held; the result itself is left open.
    EXPECT_NE(negative.Evaluate(0.5f), 1.0f);
}

TEST(AnimationCurve, KeysSharingOneTimeEvaluateAsClamp)
{
    for (int mode : {kWrapPingPong, kWrapRepeat, kWrapClamp, kWrapDefault})
    {
        // The key range has length 0, so repeat and ping-pong have no period to reduce a time by;
        // a remainder by 0 would be NaN. Times before the shared one must give the first key's
        // value, and times from it onwards the second's.
        AnimationCurve curve = MakeCurve({Key(1.0f, 2.0f), Key(1.0f, 5.0f)}, mode, mode);
        ASSERT_EQ(curve.GetKeyCount(), 2);
        AnimationCurve::Cache cache;
        EXPECT_EQ(curve.Evaluate(0.0f, &cache), 2.0f) << mode;
        EXPECT_EQ(curve.Evaluate(1.0f, &cache), 5.0f) << mode;
        EXPECT_EQ(curve.Evaluate(3.0f, &cache), 5.0f) << mode;
        EXPECT_EQ(curve.EvaluateWithoutCache(0.0f), 2.0f) << mode;
        EXPECT_EQ(curve.EvaluateWithoutCache(3.0f), 5.0f) << mode;
        EXPECT_EQ(curve.WrapTime(-4.0f), 1.0f) << mode;
    }
}

TEST(AnimationCurve, FindIndexMatchesAnUpperBoundForAnyHint)
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < 12; ++i)
        keys.push_back(Key(i * 0.5f, static_cast<float>(i)));
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    const int n = curve.GetKeyCount();

    // Hints inside the keys, -1, and stale ones past the end or below -1.
    for (int hintIndex : {-7, -1, 0, 3, 5, 11, 12, 40, 1 << 30})
    {
        AnimationCurve::Cache hint;
        hint.index = hintIndex;
        // Steps of 0.125 are exact in binary, so t lands precisely on the key times, where an
        // off-by-one between "before" and "at" a key would show.
        for (float t = -0.75f; t <= 6.25f; t += 0.125f)
        {
            // The first key later than t gives the expected pair without any hint. For t = 0.625
            // it is key 2, so the pair is 1 and 2; for t = 6 there is none, so both are the last
            // key, 11.
            const Keyframe* upper = std::upper_bound(keys.data(), keys.data() + n, t,
                                                     [](float value, const Keyframe& k) { return value < k.time; });
            int expectedLhs = std::max(static_cast<int>(upper - keys.data()) - 1, 0);
            int expectedRhs = std::min(static_cast<int>(upper - keys.data()), n - 1);
            expectedRhs = std::max(expectedRhs, expectedLhs);
            // Values no valid result can have, so an output that is never written fails the
            // comparison.
            int lhs = -99, rhs = -99;
            curve.FindIndex(hint, t, lhs, rhs);
            EXPECT_EQ(lhs, expectedLhs) << "hint " << hintIndex << " t " << t;
            EXPECT_EQ(rhs, expectedRhs) << "hint " << hintIndex << " t " << t;
        }
    }

    // A caller's cache left over from a longer curve still evaluates right.
    AnimationCurve::Cache stale;
    // Only the index is stale; the time is still +infinity, so the first evaluation must miss,
    // ignore 9 as a hint for two keys, and store segment 0.
    stale.index = 9;
    AnimationCurve shortCurve = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f)});
    EXPECT_NEAR(shortCurve.Evaluate(0.25f, &stale), 0.25f, 1e-6);
    EXPECT_EQ(stale.index, 0);
}

TEST(AnimationCurve, KeyEditing)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Key(1.0f, 1.0f)), 0);
    EXPECT_EQ(curve.AddKey(Key(3.0f, 3.0f)), 1);
    // Time 2 goes between 1 and 3 and gets index 1; time 0 then goes in front and gets index 0,
    // moving the others up.
    EXPECT_EQ(curve.AddKey(Key(2.0f, 2.0f)), 1);
    EXPECT_EQ(curve.AddKey(Key(0.0f, 0.0f)), 0);
    EXPECT_EQ(curve.AddKey(Key(2.0f, 99.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).value, static_cast<float>(i));

    // Every change of keys invalidates the curve's cache.
    curve.Evaluate(0.5f);
    // Confirms that the cache was filled; otherwise the check after RemoveKeys would pass without
    // proving anything.
    EXPECT_NE(curve.GetCache().time, kInf);
    curve.RemoveKeys(1, 3);
    EXPECT_EQ(curve.GetCache().time, kInf);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 3.0f);

    // Assign keeps the given order and drops non-finite keys.
    Keyframe keys[] = {Key(5.0f, 1.0f), Key(kNaN, 2.0f), Key(1.0f, kInf), Key(2.0f, 3.0f), Key(-kInf, 4.0f)};
    curve.Assign(keys, keys + 5);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(0).time, 5.0f);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    // The source range points into the curve's own storage, so the keys must not be lost before
    // they are copied.
    curve.Assign(curve.GetKeys().begin() + 1, curve.GetKeys().end());
    ASSERT_EQ(curve.GetKeyCount(), 1);
    EXPECT_EQ(curve.GetKey(0).value, 3.0f);
    curve.AddKey(Key(5.0f, 1.0f));

    LogCapture log;
    // The range starts inside the two keys but ends beyond them; the overlapping key must survive
    // too, since the call is all or nothing.
    curve.RemoveKeys(1, 5);
    EXPECT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(log.Count(LogType_Error, "AnimationCurve::RemoveKeys: range 1..5 is outside the curve's 2 keys"), 1u);
}

TEST(AnimationCurve, ScaleTimeAndLinearTangents)
{
    AnimationCurve curve = MakeCurve({Key(1.0f, 0.0f, 2.0f, 4.0f), Key(3.0f, 6.0f, -2.0f, 8.0f)});
    float before = curve.Evaluate(2.0f);
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetKey(0).time, 2.0f);
    EXPECT_EQ(curve.GetKey(1).time, 6.0f);
    EXPECT_EQ(curve.GetKey(0).inSlope, 1.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 4.0f);
    // Doubling the times and halving the slopes keeps slope times width unchanged (4·2 = 2·4), so
    // the old value at 2, which is 4.5, now appears at 4.
    EXPECT_NEAR(curve.Evaluate(4.0f), before, 1e-5);

    LogCapture log;
    for (float bad : {0.0f, -1.0f, kNaN})
        curve.ScaleTime(bad);
    EXPECT_EQ(curve.GetKey(1).time, 6.0f);
    EXPECT_EQ(log.Count(LogType_Error, "AnimationCurve::ScaleTime: the factor 0 must be greater than 0"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "AnimationCurve::ScaleTime: the factor -1 must be greater than 0"), 1u);
    // The total also covers the NaN factor, whose message is not matched by text. NaN fails every
    // ordered comparison, so it has to be rejected as "not above 0" and not as "0 or below".
    EXPECT_EQ(log.Count(), 3u);

    AnimationCurve line = MakeCurve({Key(0.0f, 0.0f), Key(1.0f, 2.0f), Key(3.0f, 0.0f)});
    line.SetAllLinearTangents();
    EXPECT_EQ(line.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(line.GetKey(1).inSlope, 2.0f);
    // The middle key gets a different slope on each side: (2 - 0)/1 = 2 arriving and (0 - 2)/(3 -
    // 1) = -1 leaving.
    EXPECT_EQ(line.GetKey(1).outSlope, -1.0f);
    EXPECT_EQ(line.GetKey(2).inSlope, -1.0f);
    EXPECT_NEAR(line.Evaluate(2.0f), 1.0f, 1e-6);
    // Three keys form segments 0 and 1 only, so 2 is the first index to be refused.
    line.SetLinearTangents(2);
    EXPECT_EQ(log.Count(LogType_Error, "AnimationCurve::SetLinearTangents: segment 2 is outside the curve's 3 keys"), 1u);
}

TEST(AnimationCurve, CalculateCacheDataRejectsSegmentsOutsideTheKeys)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 2.0f)});
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, 0, 1, 10.0f);
    EXPECT_EQ(cache.time, 10.0f);
    EXPECT_EQ(cache.timeEnd, 11.0f);
    // The offset moves only the time span; the constant term stays the left key's value, as the
    // polynomial is measured from the segment's start.
    EXPECT_EQ(cache.coeff[3], 1.0f);

    LogCapture log;
    // Reuses the cache filled above, so the infinite time shows that a rejected call clears old
    // contents.
    curve.CalculateCacheData(cache, 1, 2, 0.0f);
    EXPECT_EQ(cache.time, kInf);
    EXPECT_EQ(log.Count(LogType_Error, "AnimationCurve::CalculateCacheData: segment 1..2 is outside the curve's 2 keys"),
              1u);
}

TEST(AnimationCurve, OtherValueTypesKeepTheirLayout)
{
    AnimationCurveVec3 vectors;
    EXPECT_EQ(vectors.GetRange().first, kInf);
    vectors.InvalidateCache();
    EXPECT_EQ(vectors.GetCache().time, kInf);
    KeyframeTpl<Quaternionf> key(1.0f, Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(key.inSlope.x, 0.0f);
    // A default slope is zero in all four components, unlike the identity rotation, whose w is 1.
    EXPECT_EQ(key.outSlope.w, 0.0f);
    // 4 bytes of time plus 3·12 bytes leave no room for padding. A changed layout stops the build
    // here.
    static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "time and three Vector3f");
    static_assert(sizeof(Keyframe) == 16, "four floats");
}

TEST(AnimationCurve, GetSegmentGivesTheHermiteCubic)
{
    // Keys (1, 2, slope 0) and (3, 6, slope 4): with dx = 2, dy = 4 the cubic
    // from key 0 is c0 = (0·2 + 2·4 − 8)/8 = 0, c1 = (12 − 0 − 8)/4 = 1,
    // c2 = 0, c3 = 2.
    Keyframe keys[2] = {Keyframe(1.0f, 2.0f), Keyframe(3.0f, 6.0f)};
    keys[1].inSlope = 4.0f;
    AnimationCurve curve;
    curve.Assign(keys, keys + 2);
    float c[4];
    ASSERT_TRUE(curve.GetSegment(0, c));
    EXPECT_FLOAT_EQ(c[0], 0.0f);
    EXPECT_FLOAT_EQ(c[1], 1.0f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    // Check at the right key, x = 2: 1·4 + 2 = 6 is its value, and the derivative 2·1·2 = 4 is its
    // arriving slope.
    EXPECT_FLOAT_EQ(c[3], 2.0f);
    EXPECT_FALSE(curve.GetSegment(1, c));
    // The array held 2 here from the call before, so 0 shows that a refused index overwrites the
    // output.
    EXPECT_EQ(c[3], 0.0f);
}
