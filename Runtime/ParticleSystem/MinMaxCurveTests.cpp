/*
 * Checks curve evaluation, ranges and integrals, the random factor and the cubic solver against
 * results worked out separately. Most curve tests give a MinMaxCurve its keys through SetKeys,
 * which also rebuilds it, then compare its output with HermiteAt, a double-precision evaluation of
 * the same keys. Simpson integrates that reference for the integrated ranges. The built flag
 * steers evaluation between the two-segment form and the keys, so a test can clear it to run the
 * second path on the same curve. Random inputs come from generators with fixed seeds.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include "Runtime/Utilities/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{
// inSlope shapes the segment that ends at this key and outSlope the one that starts at it, so the
// first key's inSlope and the last key's outSlope do not affect HermiteAt.
Keyframe Key(float time, float value, float inSlope, float outSlope)
{
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

// The rebuild must follow Assign: until then the polynomial form and the built flag still describe
// the previous keys. The getter allocates the holder if the curve has none yet.
void SetKeys(MinMaxCurve& curve, bool minCurve, const std::vector<Keyframe>& keys)
{
    OptimizableCurve& holder = minCurve ? curve.GetMinCurve() : curve.GetMaxCurve();
    holder.editorCurve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetCurvesBuilt(curve.BuildCurves());
}

// Hermite segment between two keys, in double: an oracle independent of the
// curve code.
double HermiteAt(const std::vector<Keyframe>& keys, double t)
{
    // Times outside the keys hold the nearest end value. A curve whose first key is at 0.2
    // therefore has that key's value at time 0.
    if (t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    size_t k = 0;
    // The strict comparison leaves a time equal to an inner key in the earlier segment, and the
    // size test stops at the last segment. With keys at 0, 0.3, 0.6 and 1, time 0.45 passes 0.3
    // but not 0.6, so k ends at 1.
    while (k + 2 < keys.size() && t > keys[k + 1].time)
        ++k;
    const Keyframe& a = keys[k];
    const Keyframe& b = keys[k + 1];
    const double dx = b.time - a.time;
    const double s = (t - a.time) / dx;
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    // Slopes are per unit of time while s runs from 0 to 1 within the segment, so both slope terms
    // are scaled by dx.
    return h00 * a.value + h10 * dx * a.outSlope + h01 * b.value + h11 * dx * b.inSlope;
}

// Gives two or three keys with the ends exactly at 0 and 1, hence one or two segments, which the
// built form can hold. A middle key stays at least about 0.1 from either end, so no segment is
// very short.
std::vector<Keyframe> RandomFittingKeys(std::mt19937& rng)
{
    std::uniform_real_distribution<float> value(-3.0f, 3.0f), mid(0.1f, 0.9f);
    std::vector<Keyframe> keys;
    keys.push_back(Key(0.0f, value(rng), value(rng), value(rng)));
    if (rng() % 2)
        keys.push_back(Key(mid(rng), value(rng), value(rng), value(rng)));
    keys.push_back(Key(1.0f, value(rng), value(rng), value(rng)));
    return keys;
}

// Composite Simpson rule, for which n must be even. With n = 4 the weights are 1, 4, 2, 4, 1,
// times h / 3. An interval of zero width gives 0.
double Simpson(const std::function<double(double)>& f, double a, double b, int n = 2000)
{
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        sum += f(a + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}
} // namespace

TEST(ParticleRandomFactor, IsTheFirstOutputOfTheGeneratorScaled)
{
    Rand zero(0);
    // Pins the state right after seeding, so that a seeding error shows apart from an error in
    // drawing numbers.
    EXPECT_EQ(zero.x, 0U);
    EXPECT_EQ(zero.y, 1U);
    EXPECT_EQ(zero.z, 1812433254U);
    EXPECT_EQ(zero.w, 1900727103U);
    // This is the float just above 2⁻²³. The largest 23-bit value times 2⁻²³ would be 1 − 2⁻²³;
    // the extra last bit lifts the product to 1 − 2⁻⁴⁶, which rounds to 1.
    const float scale = std::bit_cast<float>(0x34000001U);
    for (uint32_t seed = 0; seed < 1000000; ++seed)
    {
        const uint32_t offset = 0x1234567U;
        Rand r(seed + offset);
        // The mask keeps 23 bits, which a float holds exactly, so only the multiplication rounds
        // and the results can be compared for equality.
        const float expected = float(r.Get() & 0x7FFFFFU) * scale;
        ASSERT_EQ(ParticleRandomFactor(seed, offset), expected) << seed;
    }
    // The largest mantissa reaches exactly 1.
    EXPECT_EQ(float(0x7FFFFF) * scale, 1.0f);
}

TEST(MinMaxCurve, ThePartsOwnCases)
{
    MinMaxCurve fresh;
    // A new curve evaluates to 1 without allocating a holder. Its range also takes in 0, unlike
    // that of two constants below.
    EXPECT_EQ(fresh.Evaluate(0.3f, 0.7f), 1.0f);
    EXPECT_EQ(fresh.GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(fresh.maxCurvePtr(), nullptr);
    EXPECT_EQ(fresh.minCurvePtr(), nullptr);

    MinMaxCurve ramp;
    // The ramp is multiplied by the scalar, so time 0.25 gives 0.25 · 5 = 1.25.
    ramp.Reset(kMMCCurve, 5.0f);
    EXPECT_TRUE(ramp.GetCurvesBuilt());
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_NEAR(ramp.Evaluate(t, 0.0f), 5.0f * t, 1e-5f);

    MinMaxCurve two;
    two.Reset(kMMCTwoConstants, 0.0f);
    // No curve is in use here, so the fields can be written without a rebuild. A random factor of
    // 0.5 gives 2 + 0.5 · (4 − 2) = 3, and the range stays ordered when the constants are swapped.
    two.minScalar = 2.0f;
    two.scalar = 4.0f;
    EXPECT_EQ(two.Evaluate(0.0f, 0.5f), 3.0f);
    EXPECT_EQ(two.GetRange(), std::make_pair(2.0f, 4.0f));
    std::swap(two.minScalar, two.scalar);
    EXPECT_EQ(two.GetRange(), std::make_pair(2.0f, 4.0f));

    // Four keys, or a first key away from 0: not built, evaluated by the keys.
    const std::vector<Keyframe> four = {Key(0, 0, 0, 0), Key(0.3f, 1, 0, 0), Key(0.6f, -1, 0, 0), Key(1, 2, 0, 0)};
    const std::vector<Keyframe> late = {Key(0.2f, 1, 0, 0), Key(1, 3, 0, 0)};
    for (const auto& keys : {four, late})
    {
        MinMaxCurve c;
        c.Reset(kMMCCurve, 2.0f);
        SetKeys(c, false, keys);
        EXPECT_FALSE(c.GetCurvesBuilt());
        // The inner times fall in each of the three segments of the four-key curve, and time 0
        // lies before the first key of the late one.
        for (float t : {0.0f, 0.25f, 0.45f, 0.8f, 1.0f})
            EXPECT_NEAR(c.Evaluate(t, 0.0f), 2.0 * HermiteAt(keys, t), 1e-5);
    }

    // At the split time the value comes from segment 0.
    MinMaxCurve split;
    split.Reset(kMMCCurve, 1.0f);
    SetKeys(split, false, {Key(0, 0, 0, 0), Key(0.5f, 1, 0, 0), Key(1, 0, 0, 0)});
    ASSERT_TRUE(split.GetCurvesBuilt());
    // Both segments meet at value 1 at the split, so the result alone would not tell which was
    // used. The reference points at the polynomial that Evaluate reads, so the mark shows it; a
    // rebuild in between would overwrite the mark.
    OptimizedPolynomialCurve& poly = split.GetMaxCurve().polyCurve;
    EXPECT_EQ(poly.splitTime, 0.5f);
    poly.segments[1][3] = 100.0f; // a mark on segment 1
    EXPECT_NEAR(split.Evaluate(0.5f, 0.0f), 1.0f, 1e-6f);

    // Two curves share the scalar; minScalar plays no part; a max curve that
    // does not fit leaves the pair unbuilt.
    MinMaxCurve pair;
    pair.Reset(kMMCTwoCurves, 2.0f);
    SetKeys(pair, true, {Key(0, 1, 0, 0), Key(1, 1, 0, 0)});
    // Random factor 0 picks the min curve alone: flat at 1, times the scalar 2, gives 2.
    const float before = pair.Evaluate(0.5f, 0.0f);
    EXPECT_NEAR(before, 2.0f, 1e-6f);
    pair.minScalar = 50.0f;
    EXPECT_EQ(pair.Evaluate(0.5f, 0.0f), before);
    SetKeys(pair, false, four);
    EXPECT_FALSE(pair.GetCurvesBuilt());

    MinMaxCurve negative;
    // A negative scalar turns the ramp over: values run from 0 to −2, and the range must still
    // list the lower end first.
    negative.Reset(kMMCCurve, -2.0f);
    EXPECT_EQ(negative.GetRange(), std::make_pair(-2.0f, 0.0f));
}

TEST(MinMaxCurve, BuiltFormMatchesTheKeyedCurve)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 500; ++i)
    {
        const bool two = i % 2 == 1;
        MinMaxCurve c;
        c.Reset(two ? kMMCTwoCurves : kMMCCurve, 0.5f + unit(rng) * 3.0f);
        const std::vector<Keyframe> hi = RandomFittingKeys(rng);
        const std::vector<Keyframe> lo = RandomFittingKeys(rng);
        SetKeys(c, false, hi);
        if (two)
            SetKeys(c, true, lo);
        // Without this check a failed build would go unnoticed, because evaluation would use the
        // keys and the test would compare the fallback with itself.
        ASSERT_TRUE(c.GetCurvesBuilt());
        float t[4], r[4], built[4];
        for (int k = 0; k < 4; ++k)
        {
            t[k] = unit(rng);
            r[k] = unit(rng);
        }
        // Each lane has its own time and random factor, so values mixed up between lanes show as
        // errors.
        c.Evaluate4(t, r, built);
        for (int k = 0; k < 4; ++k)
        {
            const double b = HermiteAt(hi, t[k]) * c.scalar;
            // With a single curve both ends are equal and the random factor drops out.
            const double a = two ? HermiteAt(lo, t[k]) * c.scalar : b;
            const double expected = a + r[k] * (b - a);
            EXPECT_NEAR(built[k], expected, 1e-5 * std::max(1.0, std::fabs(expected))) << i;
        }
        // The fallback gives the same values.
        c.SetCurvesBuilt(false);
        // Clearing the flag leaves keys and polynomials as they were and changes only the path
        // taken.
        float fallback[4];
        c.Evaluate4(t, r, fallback);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(fallback[k], built[k], 1e-5 * std::max(1.0f, std::fabs(built[k])));
    }
}

TEST(MinMaxCurve, RangesContainTheSampledValues)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 100; ++i)
    {
        MinMaxCurve c;
        // The scalar runs from −3 to 3, so ranges with swapped ends are covered too.
        c.Reset(kMMCTwoCurves, (unit(rng) - 0.5f) * 6.0f);
        const std::vector<Keyframe> hi = RandomFittingKeys(rng), lo = RandomFittingKeys(rng);
        SetKeys(c, false, hi);
        SetKeys(c, true, lo);
        const auto range = c.GetRange();
        double sampledLo = INFINITY, sampledHi = -INFINITY;
        for (int s = 0; s <= 10000; ++s)
        {
            const double t = s / 10000.0;
            for (const auto* keys : {&hi, &lo})
            {
                const double v = HermiteAt(*keys, t) * c.scalar;
                sampledLo = std::min(sampledLo, v);
                sampledHi = std::max(sampledHi, v);
            }
        }
        // The first two checks demand that the range contains every sample; the next two keep it
        // from being wider than the curves need.
        EXPECT_LE(range.first, sampledLo + 1e-4) << i;
        EXPECT_GE(range.second, sampledHi - 1e-4) << i;
        EXPECT_NEAR(range.first, sampledLo, 1e-4 * std::max(1.0, std::fabs(sampledLo))) << i;
        EXPECT_NEAR(range.second, sampledHi, 1e-4 * std::max(1.0, std::fabs(sampledHi))) << i;

        // Integrated ranges against Simpson integration of the same curves,
        // in both the built and the general form.
        for (bool built : {true, false})
        {
            c.SetCurvesBuilt(built ? c.BuildCurves() : false);
            const auto ir = c.GetIntegratedRange();
            const auto dr = c.GetDoubleIntegratedRange();
            for (const auto* keys : {&hi, &lo})
            {
                auto f = [&](double t) { return HermiteAt(*keys, t) * c.scalar; };
                // Both extremes start at 0 because the integral at time 0 is 0, which the range
                // must contain.
                double integralMin = 0, integralMax = 0;
                for (int s = 1; s <= 50; ++s)
                {
                    // Fifty end points can miss a turning point, so the integrated range is
                    // checked only for containing them, not for being tight.
                    const double v = Simpson(f, 0.0, s / 50.0, 200);
                    integralMin = std::min(integralMin, v);
                    integralMax = std::max(integralMax, v);
                }
                EXPECT_LE(ir.first, integralMin + 1e-3) << i << " built " << built;
                EXPECT_GE(ir.second, integralMax - 1e-3) << i << " built " << built;
                // Double integral at the sample points of the search.
                for (int s = 1; s <= 20; ++s)
                {
                    const double T = s * 0.05;
                    const double v = Simpson([&](double u) { return Simpson(f, 0.0, u, 50); }, 0.0, T, 50);
                    EXPECT_LE(dr.first, v + 1e-3) << i;
                    EXPECT_GE(dr.second, v - 1e-3) << i;
                }
            }
        }
    }

    // Constants: the double-integrated ends are halved.
    MinMaxCurve k;
    // A constant 4 integrates to 4t, which reaches 4 at time 1, and again to 2t², which reaches 2.
    k.Reset(kMMCScalar, 4.0f);
    EXPECT_EQ(k.GetIntegratedRange(), std::make_pair(0.0f, 4.0f));
    EXPECT_EQ(k.GetDoubleIntegratedRange(), std::make_pair(0.0f, 2.0f));
    k.Reset(kMMCTwoConstants, -2.0f);
    k.scalar = 6.0f;
    EXPECT_EQ(k.GetDoubleIntegratedRange(), std::make_pair(-1.0f, 3.0f));
}

TEST(PolynomialCurve, ClipsLeadingKeysAndRefusesTooManySegments)
{
    // Ten keys need nine segments: refused, the range is (0, 0).
    MinMaxCurve many;
    many.Reset(kMMCCurve, 1.0f);
    std::vector<Keyframe> keys;
    for (int i = 0; i < 10; ++i)
        keys.push_back(Key(i / 9.0f, float(i % 3), 0, 0));
    // The two-segment build fails here too, so the range below has to come from the general form,
    // which refuses as well.
    SetKeys(many, false, keys);
    EXPECT_EQ(PolynomialCurve::Check(many.GetMaxCurve().editorCurve), 3);
    PolynomialCurve p;
    EXPECT_FALSE(p.Build(many.GetMaxCurve().editorCurve, 1.0f));
    EXPECT_EQ(many.GetIntegratedRange(), std::make_pair(0.0f, 0.0f));

    // A line from (−1, −1) to (1, 1) integrated from 0: t²/2.
    AnimationCurve line(kMemParticles);
    // Clipping at 0 leaves one segment and starts the integral there. Started at −1 instead, the
    // value at 0.5 would be (0.25 − 1) / 2 = −0.375 rather than 0.125.
    Keyframe lk[2] = {Key(-1, -1, 1, 1), Key(1, 1, 1, 1)};
    line.Assign(lk, lk + 2);
    ASSERT_TRUE(p.Build(line, 1.0f));
    EXPECT_EQ(p.segmentCount, 1);
    p.Integrate();
    EXPECT_NEAR(p.EvaluateIntegrated(0.5f), 0.125f, 1e-6f);
    EXPECT_NEAR(p.EvaluateIntegrated(1.0f), 0.5f, 1e-6f);
}

TEST(SolveCubic, FindsTheRootsThatBisectionFinds)
{
    // Coefficients run from the cubic term down. Roots are listed in ascending order, and a
    // repeated root once.
    struct Case
    {
        float a, b, c, d;
        std::vector<float> roots;
    } cases[] = {
        {1, 0, 0, 1, {-1}},              // x³ + 1
        {1, -3, 3, -1, {1}},             // (x − 1)³, a triple root
        {2, 0, 0, 0, {0}},               // 2x³
        {1, -6, 11, -6, {1, 2, 3}},      // three real roots
        {0, 1, -3, 2, {1, 2}},           // quadratic
        {0, 0, 2, -1, {0.5f}},           // linear
        {0, 0, 0, 1, {}},                // none
    };
    for (const Case& c : cases)
    {
        float roots[3];
        const int n = SolveCubic(c.a, c.b, c.c, c.d, roots);
        std::vector<float> got(roots, roots + n);
        std::sort(got.begin(), got.end());
        // Equal counts make a root returned twice a failure, and stopping here keeps the loop from
        // indexing past the expected roots.
        ASSERT_EQ(got.size(), c.roots.size()) << c.a << " " << c.b << " " << c.c << " " << c.d;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_FALSE(std::isnan(got[i]));
            EXPECT_NEAR(got[i], c.roots[i], 2e-3f);
        }
    }
    // Random cubics: every sign change on a fine grid holds a returned root.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coef(-2.0f, 2.0f);
    for (int i = 0; i < 2000; ++i)
    {
        const float a = coef(rng), b = coef(rng), c = coef(rng), d = coef(rng);
        // As a nears 0 one root moves off towards −b / a: with b = 2 and a = 0.001 it lies near
        // −2000. Such cubics are skipped; the table above covers a equal to 0.
        if (std::fabs(a) < 1e-3f)
            continue;
        auto f = [&](double x) { return ((double(a) * x + b) * x + c) * x + d; };
        float roots[3];
        const int n = SolveCubic(a, b, c, d, roots);
        // Two roots within one step leave the sign unchanged and are not looked for, and surplus
        // returned roots do not fail this part.
        for (double x = -20.0; x < 20.0; x += 0.01)
        {
            if ((f(x) < 0) == (f(x + 0.01) < 0))
                continue;
            double lo = x, hi = x + 0.01;
            // Each halving replaces the end whose sign matches the middle, so the sign change
            // stays between lo and hi; sixty halvings exhaust the precision of a double.
            for (int k = 0; k < 60; ++k)
            {
                const double m = (lo + hi) / 2;
                ((f(lo) < 0) == (f(m) < 0) ? lo : hi) = m;
            }
            bool found = false;
            for (int r = 0; r < n; ++r)
                found = found || std::fabs(roots[r] - lo) < 1e-3 * std::max(1.0, std::fabs(lo));
            EXPECT_TRUE(found) << a << " " << b << " " << c << " " << d << " root " << lo;
        }
    }
}
