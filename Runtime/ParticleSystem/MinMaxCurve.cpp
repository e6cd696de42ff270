/*
 * Evaluates and bounds a value that is a constant, a random pick between two constants, a curve,
 * or a random blend between two curves. Curve holders are allocated on first use and carry the
 * editable keys along with a polynomial of at most two segments built from them. A flag records
 * whether those polynomials are valid; it decides between the fast path and the slower one over
 * the keys. The polynomials already contain the scalar while the keys do not, so changing keys or
 * scalar calls for a new build before the fast path is used.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Math/Float4.h"

#include <algorithm>
#include <cmath>
#include <new>

OptimizableCurve::OptimizableCurve() : editorCurve(kMemParticles) {}

MinMaxCurve::MinMaxCurve() : minMaxState(kMMCScalar), minScalar(1.0f), scalar(1.0f), m_Flags(0), m_MinCurve(nullptr), m_MaxCurve(nullptr)
{
    Reset(kMMCScalar, 1.0f);
}

MinMaxCurve::~MinMaxCurve() { Destroy(); }

// Both pointers start as null because the assignment goes through the getters, which allocate only
// when they find null.
MinMaxCurve::MinMaxCurve(const MinMaxCurve& other)
    : minMaxState(kMMCScalar), minScalar(1.0f), scalar(1.0f), m_Flags(0), m_MinCurve(nullptr), m_MaxCurve(nullptr)
{
    *this = other;
}

MinMaxCurve& MinMaxCurve::operator=(const MinMaxCurve& other)
{
    if (this == &other)
        return *this;
    minMaxState = other.minMaxState;
    minScalar = other.minScalar;
    scalar = other.scalar;
    m_Flags = other.m_Flags;
    // The getter provides a holder of our own and the contents are copied into it, so the two
    // objects never share a curve.
    if (other.m_MinCurve != nullptr)
        *&GetMinCurve() = *other.m_MinCurve;
    if (other.m_MaxCurve != nullptr)
        *&GetMaxCurve() = *other.m_MaxCurve;
    return *this;
}

// Holders are built by placement new in a raw block, so the destructor is called by hand before
// the block goes back under the same label. Nulling the pointers lets the getters allocate again.
void MinMaxCurve::Destroy()
{
    if (m_MinCurve != nullptr)
    {
        m_MinCurve->~OptimizableCurve();
        MemoryFree(m_MinCurve, kMemParticles);
        m_MinCurve = nullptr;
    }
    if (m_MaxCurve != nullptr)
    {
        m_MaxCurve->~OptimizableCurve();
        MemoryFree(m_MaxCurve, kMemParticles);
        m_MaxCurve = nullptr;
    }
}

// Fills a curve with a flat 1, or a flat 0 for a scalar of practically zero. Since evaluation
// multiplies by the scalar, a flat max curve with scalar 5 still yields 5.
void MinMaxCurve::FlatKeys(OptimizableCurve& holder, float matchingScalar)
{
    const float v = std::fabs(matchingScalar) > 1e-6f ? 1.0f : 0.0f;
    Keyframe keys[2] = {Keyframe(0.0f, v), Keyframe(1.0f, v)};
    holder.editorCurve.Assign(keys, keys + 2);
}

OptimizableCurve* MinMaxCurve::Allocate(float matchingScalar)
{
    void* block = MemoryAllocateAligned(sizeof(OptimizableCurve), kMemParticles, 16, __FILE__, __LINE__);
    OptimizableCurve* holder = new (block) OptimizableCurve();
    FlatKeys(*holder, matchingScalar);
    return holder;
}

// Creates the holder on first use. Const code reads the pointer instead and has to allow for null.
OptimizableCurve& MinMaxCurve::GetMaxCurve()
{
    if (m_MaxCurve == nullptr)
        m_MaxCurve = Allocate(scalar);
    return *m_MaxCurve;
}

OptimizableCurve& MinMaxCurve::GetMinCurve()
{
    if (m_MinCurve == nullptr)
        m_MinCurve = Allocate(minScalar);
    return *m_MinCurve;
}

// Sets both scalars and brings existing holders back to flat keys without freeing them. The curve
// modes then get a ramp from 0 to 1.
void MinMaxCurve::Reset(MinMaxCurveState state, float value)
{
    minMaxState = state;
    // Cleared before the keys change, since the old polynomials no longer match them. The last
    // line sets the flag from the new build.
    SetCurvesBuilt(false);
    scalar = minScalar = value;
    if (m_MinCurve != nullptr)
        FlatKeys(*m_MinCurve, minScalar);
    if (m_MaxCurve != nullptr)
        FlatKeys(*m_MaxCurve, scalar);
    if (state == kMMCCurve || state == kMMCTwoCurves)
    {
        Keyframe ramp[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
        // Only the slopes facing the single segment are set; a slope of 1 at both ends makes it a
        // straight line.
        ramp[0].outSlope = 1.0f;
        ramp[1].inSlope = 1.0f;
        GetMaxCurve().editorCurve.Assign(ramp, ramp + 2);
        if (state == kMMCTwoCurves)
            GetMinCurve().editorCurve.Assign(ramp, ramp + 2);
    }
    SetCurvesBuilt(BuildCurves());
}

// Returns true only in a curve mode whose curves all fit the polynomial form. The caller has to
// store the result in the flag, as this method does not.
bool MinMaxCurve::BuildCurves()
{
    if (minMaxState != kMMCCurve && minMaxState != kMMCTwoCurves)
        return false;
    OptimizableCurve& maxHolder = GetMaxCurve();
    const bool fits = maxHolder.polyCurve.Build(maxHolder.editorCurve, scalar);
    if (minMaxState == kMMCCurve)
        return fits;
    // Fetched before the fit is tested, so in two-curve mode both holders exist even when the max
    // curve does not fit.
    OptimizableCurve& minHolder = GetMinCurve();
    if (!fits)
        return false;
    // The min curve is scaled by scalar too; minScalar plays no part in the curve's polynomial.
    return minHolder.polyCurve.Build(minHolder.editorCurve, scalar);
}

void MinMaxCurve::Evaluate4(const float times[4], const float randoms[4], float out[4]) const
{
    switch (minMaxState)
    {
    case kMMCScalar:
        for (int i = 0; i < 4; ++i)
            out[i] = scalar;
        return;
    case kMMCTwoConstants:
        // Constants 2 and 6 with a random of 0.25 give 2 + 0.25 × 4 = 3.
        for (int i = 0; i < 4; ++i)
            out[i] = minScalar + randoms[i] * (scalar - minScalar);
        return;
    default:
        break;
    }
    const bool two = minMaxState == kMMCTwoCurves;
    if (GetCurvesBuilt() && m_MaxCurve != nullptr && (!two || m_MinCurve != nullptr))
    {
        // A select between the two segments' cubics, four lanes at once.
        const float4 t = float4::LoadUnaligned(times);
        auto evaluate = [&t](const OptimizedPolynomialCurve& p) {
            const float4 split(p.splitTime);
            const float4 second = t > split;
            // The second segment counts time from the split. A time exactly on the split still
            // belongs to the first.
            const float4 x = Select(t, t - split, second);
            float4 c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = Select(float4(p.segments[0][k]), float4(p.segments[1][k]), second);
            return c[3] + x * (c[2] + x * (c[1] + x * c[0]));
        };
        const float4 b = evaluate(m_MaxCurve->polyCurve);
        if (!two)
        {
            b.StoreUnaligned(out);
            return;
        }
        // One random per lane blends between the curves: 0 gives the min curve and 1 the max
        // curve.
        const float4 a = evaluate(m_MinCurve->polyCurve);
        (a + float4::LoadUnaligned(randoms) * (b - a)).StoreUnaligned(out);
        return;
    }
    // The key search through each curve's own evaluation, with caches of our
    // own so that concurrent evaluators share nothing.
    AnimationCurve::Cache hiCache, loCache;
    for (int i = 0; i < 4; ++i)
    {
        // The keys are unscaled, so the scalar is applied here, unlike on the polynomial path. A
        // missing curve counts as 0.
        const float b = m_MaxCurve != nullptr ? m_MaxCurve->editorCurve.Evaluate(times[i], &hiCache) * scalar : 0.0f;
        if (!two)
        {
            out[i] = b;
            continue;
        }
        const float a = m_MinCurve != nullptr ? m_MinCurve->editorCurve.Evaluate(times[i], &loCache) * scalar : 0.0f;
        out[i] = a + randoms[i] * (b - a);
    }
}

float MinMaxCurve::Evaluate(float time, float random) const
{
    // Runs the four-lane code with equal lanes, so single and batched evaluation agree.
    float t[4] = {time, time, time, time}, r[4] = {random, random, random, random}, out[4];
    Evaluate4(t, r, out);
    return out[0];
}

namespace
{
// Widens the range by the unscaled curve, including peaks between keys. A segment with
// coefficients 0, -1, 1, 0 and length 1 is 0 at both ends, but its slope vanishes at 0.5 and adds
// the value 0.25.
void WidenRangeOverCurve(const AnimationCurve& curve, std::pair<float, float>& range)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    auto widen = [&range](float v) {
        range.first = std::min(range.first, v);
        range.second = std::max(range.second, v);
    };
    widen(curve.GetKey(0).value);
    for (int k = 0; k + 1 < n; ++k)
    {
        float c[4];
        GetCurveSegment(curve, k, c);
        const float length = curve.GetKey(k + 1).time - curve.GetKey(k).time;
        auto value = [&c](float x) { return c[3] + x * (c[2] + x * (c[1] + x * c[0])); };
        // Coefficients of the slope, the derivative of the cubic.
        const float qa = 3.0f * c[0], qb = 2.0f * c[1], qc = c[2];
        float roots[2];
        int count = 0;
        // With almost no quadratic part the slope is treated as linear, which avoids dividing by
        // nearly zero. If that part vanishes too, the ends suffice.
        if (std::fabs(qa) < 1e-5f)
        {
            if (std::fabs(qb) > 1e-5f)
                roots[count++] = -qc / qb;
        }
        else
        {
            // A negative discriminant means the slope never reaches zero, so the segment's
            // extremes are at its ends.
            const float disc = qb * qb - 4.0f * qa * qc;
            if (disc >= 0.0f)
            {
                const float s = std::sqrt(disc);
                roots[count++] = (-qb + s) / (2.0f * qa);
                roots[count++] = (-qb - s) / (2.0f * qa);
            }
        }
        // Roots are measured from the segment's start, and those outside it belong to no part of
        // the curve.
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0f && roots[r] < length)
                widen(value(roots[r]));
        widen(value(length));
    }
}

// The range of a constant always includes 0: 3 gives 0 to 3, and -2 gives -2 to 0.
std::pair<float, float> ConstantRange(float v)
{
    return v > 0.0f ? std::make_pair(0.0f, v) : std::make_pair(v, 0.0f);
}

std::pair<float, float> Combine(std::pair<float, float> a, std::pair<float, float> b)
{
    return {std::min(a.first, b.first), std::max(a.second, b.second)};
}
} // namespace

std::pair<float, float> MinMaxCurve::GetRange() const
{
    if (minMaxState == kMMCTwoConstants)
        return {std::min(minScalar, scalar), std::max(minScalar, scalar)};
    if (minMaxState == kMMCScalar)
        return ConstantRange(scalar);
    // Starts inverted, so the first value widened in becomes both ends.
    std::pair<float, float> range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    if (m_MaxCurve != nullptr)
        WidenRangeOverCurve(m_MaxCurve->editorCurve, range);
    if (minMaxState == kMMCTwoCurves && m_MinCurve != nullptr)
        WidenRangeOverCurve(m_MinCurve->editorCurve, range);
    float lo = range.first * scalar, hi = range.second * scalar;
    // A negative scalar turns the range round: 0.2 to 1 times -2 gives -0.4 and -2, which are then
    // swapped.
    if (scalar < 0.0f)
        std::swap(lo, hi);
    return {lo, hi};
}

std::pair<float, float> MinMaxCurve::GetIntegratedRange() const
{
    if (minMaxState == kMMCTwoConstants)
        return {std::min(minScalar, scalar), std::max(minScalar, scalar)};
    if (minMaxState == kMMCScalar)
        return ConstantRange(scalar);
    if (GetCurvesBuilt() && m_MaxCurve != nullptr)
    {
        // Works on copies, because integration changes the polynomials in place and evaluation
        // still needs the originals.
        OptimizedMinMaxCurve forms;
        forms.Build(*this);
        forms.Integrate();
        return Combine(forms.max.FindMinMaxIntegrated(), forms.min.FindMinMaxIntegrated());
    }
    MinMaxPolynomialCurves forms;
    // Keys that do not fit this form either give an empty range at 0.
    if (!forms.Build(*this))
        return {0.0f, 0.0f};
    forms.Integrate();
    return Combine(forms.max.FindMinMaxIntegrated(), forms.min.FindMinMaxIntegrated());
}

std::pair<float, float> MinMaxCurve::GetDoubleIntegratedRange() const
{
    // Integrating a constant c twice over a life from 0 to 1 gives c / 2.
    if (minMaxState == kMMCTwoConstants)
        return {std::min(minScalar, scalar) * 0.5f, std::max(minScalar, scalar) * 0.5f};
    if (minMaxState == kMMCScalar)
        return ConstantRange(scalar * 0.5f);
    if (GetCurvesBuilt() && m_MaxCurve != nullptr)
    {
        OptimizedMinMaxCurve forms;
        forms.Build(*this);
        forms.DoubleIntegrate();
        return Combine(forms.max.FindMinMaxDoubleIntegrated(), forms.min.FindMinMaxDoubleIntegrated());
    }
    MinMaxPolynomialCurves forms;
    if (!forms.Build(*this))
        return {0.0f, 0.0f};
    forms.DoubleIntegrate();
    return Combine(forms.max.FindMinMaxDoubleIntegrated(), forms.min.FindMinMaxDoubleIntegrated());
}

void OptimizedMinMaxCurve::Build(const MinMaxCurve& curve)
{
    max = curve.maxCurvePtr() != nullptr ? curve.maxCurvePtr()->polyCurve : OptimizedPolynomialCurve();
    // In single-curve mode min repeats max, so callers can combine both without asking for the
    // mode.
    if (curve.minMaxState == kMMCTwoCurves && curve.minCurvePtr() != nullptr)
        min = curve.minCurvePtr()->polyCurve;
    else
        min = max;
}

void OptimizedMinMaxCurve::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void OptimizedMinMaxCurve::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

bool MinMaxPolynomialCurves::Build(const MinMaxCurve& curve)
{
    // Stands in for a holder that was never allocated.
    const AnimationCurve empty(kMemParticles);
    const AnimationCurve& hi = curve.maxCurvePtr() != nullptr ? curve.maxCurvePtr()->editorCurve : empty;
    if (!max.Build(hi, curve.scalar))
        return false;
    if (curve.minMaxState == kMMCTwoCurves)
    {
        // Both curves take the same scalar, as in the two-segment build.
        const AnimationCurve& lo = curve.minCurvePtr() != nullptr ? curve.minCurvePtr()->editorCurve : empty;
        return min.Build(lo, curve.scalar);
    }
    min = max;
    return true;
}

void MinMaxPolynomialCurves::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void MinMaxPolynomialCurves::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}
