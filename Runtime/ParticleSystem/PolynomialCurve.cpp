/*
 * Turns keyframe curves into piecewise cubics that are integrated once or twice in closed form,
 * then evaluated and bounded from time 0 to 1. Build multiplies the scale into the coefficients;
 * Integrate or DoubleIntegrate then rewrites them in place, so one of the two runs once per Build,
 * and only its own evaluator and min/max search fit afterwards. The divisors of the antiderivative
 * go into the coefficients and the missing powers of x are multiplied back at evaluation. Extremes
 * of a single integral come from roots of the curve itself, those of a double integral from
 * samples.
 */
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Roots come out unsorted, and entries past the returned count are not written. In the cubic case
// a double root beside a simple one is left out: the cubic only touches zero there, so its
// integral has no extreme at that point.
int SolveCubic(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) >= 1e-4f)
    {
        // Monic form x³ + A·x² + B·x + C, in double.
        const double A = double(b) / a, B = double(c) / a, C = double(d) / a;
        const double Q = (A * A - 3.0 * B) / 9.0;
        const double R = (2.0 * A * A * A - 9.0 * A * B + 27.0 * C) / 54.0;
        const double shift = A / 3.0;
        const double Q3 = Q * Q * Q;
        // For x³ − x, Q = 1/3 and R = 0, so theta is a quarter turn and m about −1.155; the three
        // cosines 0.866, −0.866 and 0 give the roots −1, 1 and 0.
        if (R * R < Q3)
        {
            // Three real roots: the trigonometric form.
            const double theta = std::acos(std::clamp(R / std::sqrt(Q3), -1.0, 1.0));
            const double m = -2.0 * std::sqrt(Q);
            const double pi2 = 6.283185307179586;
            roots[0] = float(m * std::cos(theta / 3.0) - shift);
            roots[1] = float(m * std::cos((theta + pi2) / 3.0) - shift);
            roots[2] = float(m * std::cos((theta - pi2) / 3.0) - shift);
            return 3;
        }
        // One real root. The sign choice keeps |R| + sqrt(...) free of
        // cancellation; Q = R = 0 is the triple root −A/3.
        const double S = -std::copysign(std::cbrt(std::fabs(R) + std::sqrt(std::max(R * R - Q3, 0.0))), R);
        const double T = S != 0.0 ? Q / S : 0.0;
        roots[0] = float(S + T - shift);
        return 1;
    }
    if (std::fabs(b) >= 1e-5f)
    {
        const double disc = double(c) * c - 4.0 * double(b) * d;
        if (disc < 0.0)
            return 0;
        // Adding the root with the sign of c avoids subtracting nearly equal numbers; the other
        // root follows from the product d/b. For x² − 3x + 2, q = 2 and the roots are 2 and 1.
        const double q = -0.5 * (c + std::copysign(std::sqrt(disc), double(c)));
        // q is zero only when c and d both are, which leaves the double root 0; d / q below would
        // be 0/0.
        if (q == 0.0)
        {
            roots[0] = 0.0f;
            return 1;
        }
        roots[0] = float(q / b);
        roots[1] = float(d / q);
        return 2;
    }
    if (std::fabs(c) > 1e-5f)
    {
        roots[0] = -d / c;
        return 1;
    }
    // A constant reports no roots, even when it is zero everywhere.
    return 0;
}

bool GetCurveSegment(const AnimationCurve& curve, int index, float coeff[4])
{
    return curve.GetSegment(index, coeff);
}

namespace
{
inline float PolyCubic(const float* c, float x) { return c[3] + x * (c[2] + x * (c[1] + x * c[0])); }

void ScaleCoefficients(float* c, float s0, float s1, float s2, float s3)
{
    c[0] *= s0;
    c[1] *= s1;
    c[2] *= s2;
    c[3] *= s3;
}

// Integral from 0 to x of the cubic c.
inline float CubicIntegral(const float* c, float x)
{
    return x * (c[3] + x * (c[2] / 2.0f + x * (c[1] / 3.0f + x * c[0] / 4.0f)));
}

// The cubic c(x) re-expanded about x + s.
void ShiftCubic(float* c, float s)
{
    // Copied first, because each new coefficient mixes several old ones. Shifting x² by 1 gives x²
    // + 2x + 1.
    const float a = c[0], b = c[1], cc = c[2], d = c[3];
    c[0] = a;
    c[1] = 3.0f * a * s + b;
    c[2] = 3.0f * a * s * s + 2.0f * b * s + cc;
    c[3] = ((a * s + b) * s + cc) * s + d;
}

inline void Widen(std::pair<float, float>& range, float v)
{
    range.first = std::min(range.first, v);
    range.second = std::max(range.second, v);
}
} // namespace

// Starts from the default form, so a rejected curve leaves zeros, and a curve without keys
// succeeds as zero throughout.
bool OptimizedPolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = OptimizedPolynomialCurve();
    const int n = curve.GetKeyCount();
    if (n > 3)
        return false;
    if (n >= 2 && (std::fabs(curve.GetKey(0).time) > 1e-4f || std::fabs(curve.GetKey(n - 1).time - 1.0f) > 1e-4f))
        return false;
    if (n == 1)
    {
        // Both segments hold the constant, so times past splitTime evaluate correctly too.
        segments[0][3] = segments[1][3] = curve.GetKey(0).value;
    }
    else if (n == 2)
    {
        // splitTime stays 1 here, so up to t = 1 only the first segment counts.
        GetCurveSegment(curve, 0, segments[0]);
        std::memcpy(segments[1], segments[0], sizeof(segments[0]));
    }
    else if (n == 3)
    {
        GetCurveSegment(curve, 0, segments[0]);
        GetCurveSegment(curve, 1, segments[1]);
        splitTime = curve.GetKey(1).time;
    }
    for (auto& s : segments)
        for (float& c : s)
            c *= scale;
    return true;
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    // g is the part of t inside the first segment and f the part beyond the split, so the two
    // integrals add up without a branch; before the split f is 0 and the second term vanishes. For
    // a constant 2 split at 0.5, t = 0.8 gives 0.5·2 + 0.3·2 = 1.6.
    const float g = std::min(t, splitTime);
    const float f = std::max(t - splitTime, 0.0f);
    return g * PolyCubic(segments[0], g) + f * PolyCubic(segments[1], f);
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float g = std::min(t, splitTime);
    const float f = std::max(t - splitTime, 0.0f);
    // Past the split, the single integral reached there goes on contributing at a constant rate,
    // hence the term linear in f.
    return g * g * PolyCubic(segments[0], g) + f * integralAtSplit + f * f * PolyCubic(segments[1], f);
}

void OptimizedPolynomialCurve::Integrate()
{
    // c0·x³ integrates to c0/4·x⁴; c0/4 is stored and the extra x is supplied by
    // EvaluateIntegrated.
    for (auto& s : segments)
        ScaleCoefficients(s, 1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f);
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    // Must precede the scaling, since CubicIntegral expects the coefficients of the curve itself.
    integralAtSplit = CubicIntegral(segments[0], splitTime);
    for (auto& s : segments)
        ScaleCoefficients(s, 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f);
}

std::pair<float, float> OptimizedPolynomialCurve::FindMinMaxIntegrated() const
{
    // Starts at 0, the value of the integral at t = 0, so the range always contains 0.
    std::pair<float, float> range(0.0f, 0.0f);
    const float starts[2] = {0.0f, splitTime};
    const float lengths[2] = {splitTime, 1.0f - splitTime};
    for (int s = 0; s < 2; ++s)
    {
        const float* c = segments[s];
        float roots[3];
        // The factors 4, 3, 2 and 1 undo the divisors of Integrate, which gives back the curve:
        // the integral can only turn where the curve is zero.
        const int count = SolveCubic(4.0f * c[0], 3.0f * c[1], 2.0f * c[2], c[3], roots);
        for (int r = 0; r < count; ++r)
            if (roots[r] > 0.0f && roots[r] < lengths[s])
                Widen(range, EvaluateIntegrated(starts[s] + roots[r]));
    }
    Widen(range, EvaluateIntegrated(splitTime));
    Widen(range, EvaluateIntegrated(1.0f));
    return range;
}

std::pair<float, float> OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    std::pair<float, float> range(0.0f, 0.0f);
    // The slope of a double integral is of fourth degree, beyond SolveCubic, so twenty steps of
    // 0.05 are sampled instead.
    for (int i = 1; i <= 20; ++i)
        Widen(range, EvaluateDoubleIntegrated(float(i) * 0.05f));
    return range;
}

void PolynomialCurve::Clear()
{
    std::memset(segments, 0, sizeof(segments));
    std::memset(integrationCache, 0, sizeof(integrationCache));
    std::memset(doubleIntegrationCache, 0, sizeof(doubleIntegrationCache));
    std::memset(segmentEndTimes, 0, sizeof(segmentEndTimes));
    // The end lies a little past 1, so a time that rounding pushes just over 1 still finds a
    // segment.
    segmentEndTimes[0] = 1.01f;
    segmentCount = 1;
}

int PolynomialCurve::Check(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return 0;
    const bool lead = curve.GetKey(0).time != 0.0f;
    const bool tail = curve.GetKey(n - 1).time != 1.0f;
    // Internal wrap numbers 0 (ping-pong) and 1 (repeat) do not clamp.
    auto wraps = [](int mode) { return mode == 0 || mode == 1; };
    if (lead && wraps(curve.GetPreInfinityInternal()))
        return 1;
    if (tail && wraps(curve.GetPostInfinityInternal()))
        return 2;
    // An upper bound on what Build uses. Keys at 0.2, 0.5 and 0.8 need two cubics plus a constant
    // at each end, four in all.
    const int segmentsNeeded = std::max(n - 1, 1) + (lead ? 1 : 0) + (tail ? 1 : 0);
    return segmentsNeeded > kMaxSegments ? 3 : 0;
}

bool PolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    Clear();
    const int n = curve.GetKeyCount();
    if (n == 0)
    {
        // A curve without keys counts as a constant 1, leaving just the scale.
        segments[0][3] = scale;
        return true;
    }
    if (n == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }
    int count = 0;
    auto add = [&](const float* c, float endTime) {
        if (count == kMaxSegments)
            return false;
        std::memcpy(segments[count], c, 4 * sizeof(float));
        segmentEndTimes[count] = endTime;
        ++count;
        return true;
    };
    const float firstTime = curve.GetKey(0).time;
    if (firstTime > 0.0f)
    {
        // Holds the first key's value from 0 up to that key. The result of add is not needed, as
        // the first segment always fits.
        const float lead[4] = {0, 0, 0, curve.GetKey(0).value};
        add(lead, firstTime);
    }
    for (int k = 0; k + 1 < n; ++k)
    {
        const float t0 = curve.GetKey(k).time, t1 = curve.GetKey(k + 1).time;
        if (t1 <= 0.0f)
            continue; // wholly before 0
        float c[4];
        GetCurveSegment(curve, k, c);
        // With t0 = −0.25 the cubic is shifted by 0.25, so that x = 0 falls on time 0, where
        // SegmentStart puts the first segment.
        if (t0 < 0.0f)
            ShiftCubic(c, -t0); // starts at 0 instead
        if (!add(c, t1))
        {
            // Segments already copied must not survive a failure.
            Clear();
            return false;
        }
    }
    if (count == 0)
    {
        // Every key at or before 0: the last key's value throughout.
        segments[0][3] = curve.GetKey(n - 1).value * scale;
        return true;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        const float tail[4] = {0, 0, 0, curve.GetKey(n - 1).value};
        if (!add(tail, 1.01f))
        {
            Clear();
            return false;
        }
    }
    // Stretches the last segment past 1 for the same reason as in Clear.
    segmentEndTimes[count - 1] = 1.01f;
    segmentCount = count;
    // Scaled once at the end, when the clipped, leading and trailing segments all still hold plain
    // curve values.
    for (int i = 0; i < count; ++i)
        for (float& c : segments[i])
            c *= scale;
    return true;
}

void PolynomialCurve::Integrate()
{
    integrationCache[0] = 0.0f;
    // Each entry is the integral reached at its segment's start. This runs before the scaling
    // because CubicIntegral needs the unscaled cubic.
    for (int i = 0; i + 1 < segmentCount; ++i)
        integrationCache[i + 1] = integrationCache[i] + CubicIntegral(segments[i], segmentEndTimes[i] - SegmentStart(i));
    for (int i = 0; i < segmentCount; ++i)
        ScaleCoefficients(segments[i], 1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f);
}

void PolynomialCurve::DoubleIntegrate()
{
    integrationCache[0] = 0.0f;
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        const float len = segmentEndTimes[i] - SegmentStart(i);
        const float* c = segments[i];
        // Double integral over the segment: x²·(c0/20·x³ + c1/12·x² + c2/6·x + c3/2).
        const float di = len * len * (c[3] / 2.0f + len * (c[2] / 6.0f + len * (c[1] / 12.0f + len * c[0] / 20.0f)));
        integrationCache[i + 1] = integrationCache[i] + CubicIntegral(c, len);
        // The integral carried into the segment adds its value times the length. For a constant 2
        // and lengths of 0.5, the second entry is 0.25 and the third 0.25 + 1·0.5 + 0.25 = 1.
        doubleIntegrationCache[i + 1] = doubleIntegrationCache[i] + integrationCache[i] * len + di;
    }
    for (int i = 0; i < segmentCount; ++i)
        ScaleCoefficients(segments[i], 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f);
}

int PolynomialCurve::FindSegment(float t) const
{
    // A time exactly on a boundary belongs to the earlier segment, and times below 0 fall to
    // segment 0.
    for (int i = 0; i < segmentCount; ++i)
        if (segmentEndTimes[i] >= t)
            return i;
    return -1;
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    return integrationCache[i] + x * PolyCubic(segments[i], x);
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    return doubleIntegrationCache[i] + integrationCache[i] * x + x * x * PolyCubic(segments[i], x);
}

void PolynomialCurve::EvaluateIntegrated(const float t[4], float out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = EvaluateIntegrated(t[i]);
}

void PolynomialCurve::EvaluateDoubleIntegrated(const float t[4], float out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = EvaluateDoubleIntegrated(t[i]);
}

std::pair<float, float> PolynomialCurve::FindMinMaxIntegrated() const
{
    std::pair<float, float> range(0.0f, 0.0f);
    for (int i = 0; i < segmentCount; ++i)
    {
        const float* c = segments[i];
        const float start = SegmentStart(i);
        const float len = segmentEndTimes[i] - start;
        float roots[3];
        const int count = SolveCubic(4.0f * c[0], 3.0f * c[1], 2.0f * c[2], c[3], roots);
        for (int r = 0; r < count; ++r)
            if (roots[r] > 0.0f && roots[r] < len)
                Widen(range, EvaluateIntegrated(start + roots[r]));
        // Segment ends are needed because an extreme may lie where no root does. The last end is
        // normally 1.01, so the range reaches slightly past 1.
        Widen(range, EvaluateIntegrated(segmentEndTimes[i]));
    }
    return range;
}

std::pair<float, float> PolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    std::pair<float, float> range(0.0f, 0.0f);
    for (int i = 1; i <= 20; ++i)
        Widen(range, EvaluateDoubleIntegrated(float(i) * 0.05f));
    return range;
}
