// How the motion modules evaluate their curves: one path chosen per call from
// the state of the first axis, the per-particle random streams, and the
// integrated forms of the closed-form passes, built once per call.
#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Utilities/Math/Float4.h"
#include "Runtime/Utilities/Rand.h"

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <type_traits>

#define DOROD_PARTICLE_INLINE inline __attribute__((always_inline))

// The first count outputs of one xorshift128 stream seeded with seed + salt,
// each mapped to [0, 1] by its low 23 bits.
inline void ParticleRandomValues(uint32_t seed, uint32_t salt, int count, float* out)
{
    Rand stream(seed + salt);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<float>(stream.Get() & 0x7FFFFFU) * std::bit_cast<float>(0x34000001U);
}

namespace ParticleLanes
{
// The low 32 bits of four products (SSE2 has no such multiply).
DOROD_PARTICLE_INLINE __m128i MulLo32(__m128i a, __m128i b)
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

DOROD_PARTICLE_INLINE float4 ToUnitFloat(__m128i r)
{
    const __m128i low = _mm_and_si128(r, _mm_set1_epi32(0x7FFFFF));
    return float4(_mm_mul_ps(_mm_cvtepi32_ps(low), _mm_set1_ps(std::bit_cast<float>(0x34000001U))));
}
} // namespace ParticleLanes

// ParticleRandomFactor of four consecutive seeds at once.
DOROD_PARTICLE_INLINE float4 ParticleRandomFactor4(const uint32_t* seeds, uint32_t salt)
{
    using namespace ParticleLanes;
    const __m128i x = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(seeds)),
                                    _mm_set1_epi32(static_cast<int>(salt)));
    const __m128i w = _mm_add_epi32(MulLo32(x, _mm_set1_epi32(1790253981)), _mm_set1_epi32(1900727103));
    const __m128i t = _mm_xor_si128(x, _mm_slli_epi32(x, 11));
    const __m128i r = _mm_xor_si128(_mm_xor_si128(w, _mm_srli_epi32(w, 19)), _mm_xor_si128(t, _mm_srli_epi32(t, 8)));
    return ToUnitFloat(r);
}

// ParticleRandomValues (three outputs) of four consecutive seeds at once, one
// vector per output.
DOROD_PARTICLE_INLINE void ParticleRandomValues4x3(const uint32_t* seeds, uint32_t salt, float4 out[3])
{
    using namespace ParticleLanes;
    const __m128i s = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(seeds)),
                                    _mm_set1_epi32(static_cast<int>(salt)));
    __m128i x = s;
    __m128i y = _mm_add_epi32(MulLo32(s, _mm_set1_epi32(1812433253)), _mm_set1_epi32(1));
    __m128i z = _mm_add_epi32(MulLo32(s, _mm_set1_epi32(88293849)), _mm_set1_epi32(1812433254));
    __m128i w = _mm_add_epi32(MulLo32(s, _mm_set1_epi32(1790253981)), _mm_set1_epi32(1900727103));
    for (int k = 0; k < 3; ++k)
    {
        const __m128i t = _mm_xor_si128(x, _mm_slli_epi32(x, 11));
        x = y;
        y = z;
        z = w;
        w = _mm_xor_si128(_mm_xor_si128(w, _mm_srli_epi32(w, 19)), _mm_xor_si128(t, _mm_srli_epi32(t, 8)));
        out[k] = ToUnitFloat(w);
    }
}

enum class CurvePath : uint8_t
{
    kConstant,
    kTwoConstants,
    kTwoCurvesOptimized,
    kOneCurveOptimized,
    kKeys,
};

// The path a curve's own state gives.
inline CurvePath OwnCurvePath(const MinMaxCurve& c)
{
    switch (c.GetState())
    {
    case kMMCScalar:
        return CurvePath::kConstant;
    case kMMCTwoConstants:
        return CurvePath::kTwoConstants;
    default:
        break;
    }
    if (c.GetCurvesBuilt() && c.maxCurvePtr() != nullptr)
    {
        if (c.GetState() == kMMCTwoCurves)
            return c.minCurvePtr() != nullptr ? CurvePath::kTwoCurvesOptimized : CurvePath::kKeys;
        return CurvePath::kOneCurveOptimized;
    }
    return CurvePath::kKeys;
}

// The path that the first of count axes selects for all of them: its state,
// with the optimized forms only when every axis has them.
inline CurvePath SharedCurvePath(const MinMaxCurve* const* axes, int count)
{
    const MinMaxCurveState state = axes[0]->GetState();
    if (state == kMMCScalar)
        return CurvePath::kConstant;
    if (state == kMMCTwoConstants)
        return CurvePath::kTwoConstants;
    bool usable = true;
    for (int a = 0; a < count; ++a)
        usable = usable && axes[a]->GetCurvesBuilt();
    if (!usable)
        return CurvePath::kKeys;
    return state == kMMCTwoCurves ? CurvePath::kTwoCurvesOptimized : CurvePath::kOneCurveOptimized;
}

// The path one axis takes under the shared one: an axis that lacks what the
// shared path reads (a min curve outside the two-curve state, or any curve)
// is evaluated by its own state instead.
inline CurvePath AxisCurvePath(CurvePath shared, const MinMaxCurve& axis)
{
    switch (shared)
    {
    case CurvePath::kTwoCurvesOptimized:
        return axis.GetState() == kMMCTwoCurves && axis.GetCurvesBuilt() && axis.minCurvePtr() != nullptr &&
                       axis.maxCurvePtr() != nullptr
                   ? shared
                   : OwnCurvePath(axis);
    case CurvePath::kOneCurveOptimized:
        return axis.GetCurvesBuilt() && axis.maxCurvePtr() != nullptr ? shared : OwnCurvePath(axis);
    case CurvePath::kKeys:
        return axis.maxCurvePtr() != nullptr ? shared : OwnCurvePath(axis);
    default:
        return shared;
    }
}

DOROD_PARTICLE_INLINE float4 EvaluateTwoSegment4(const OptimizedPolynomialCurve& p, float4 t)
{
    const float4 split(p.splitTime);
    const float4 second = t > split;
    const float4 x = Select(t, t - split, second);
    float4 c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = Select(float4(p.segments[0][k]), float4(p.segments[1][k]), second);
    return c[3] + x * (c[2] + x * (c[1] + x * c[0]));
}

// The value of curve c by path p at four times with four random factors.
DOROD_PARTICLE_INLINE float4 EvaluateCurvePath4(CurvePath p, const MinMaxCurve& c, const float t[4], float4 r)
{
    switch (p)
    {
    case CurvePath::kConstant:
        return float4(c.scalar);
    case CurvePath::kTwoConstants:
        return float4(c.minScalar) + r * float4(c.scalar - c.minScalar);
    case CurvePath::kTwoCurvesOptimized: {
        const float4 time = float4::LoadUnaligned(t);
        const float4 lo = EvaluateTwoSegment4(c.minCurvePtr()->polyCurve, time);
        const float4 hi = EvaluateTwoSegment4(c.maxCurvePtr()->polyCurve, time);
        return lo + r * (hi - lo);
    }
    case CurvePath::kOneCurveOptimized:
        return EvaluateTwoSegment4(c.maxCurvePtr()->polyCurve, float4::LoadUnaligned(t));
    case CurvePath::kKeys:
        break;
    }
    // The key search, with caches of our own so that concurrent evaluators
    // share nothing.
    float out[4], rs[4];
    r.StoreUnaligned(rs);
    AnimationCurve::Cache hiCache, loCache;
    const bool mix = c.GetState() == kMMCTwoCurves && c.minCurvePtr() != nullptr;
    for (int i = 0; i < 4; ++i)
    {
        const float hi = c.maxCurvePtr() != nullptr ? c.maxCurvePtr()->editorCurve.Evaluate(t[i], &hiCache) * c.scalar : 0.0f;
        if (!mix)
        {
            out[i] = hi;
            continue;
        }
        const float lo = c.minCurvePtr()->editorCurve.Evaluate(t[i], &loCache) * c.scalar;
        out[i] = lo + rs[i] * (hi - lo);
    }
    return float4::LoadUnaligned(out);
}

// A two-segment form with its coefficients broadcast once, for loops.
struct TwoSegment4
{
    float4 split;
    float4 first[4];
    float4 second[4];
    void Set(const OptimizedPolynomialCurve& p)
    {
        split = float4(p.splitTime);
        for (int k = 0; k < 4; ++k)
        {
            first[k] = float4(p.segments[0][k]);
            second[k] = float4(p.segments[1][k]);
        }
    }
    DOROD_PARTICLE_INLINE float4 Evaluate(float4 t) const
    {
        const float4 late = t > split;
        const float4 x = Select(t, t - split, late);
        float4 c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = Select(first[k], second[k], late);
        return c[3] + x * (c[2] + x * (c[1] + x * c[0]));
    }
};

// EvaluateCurvePath4 with the path fixed at compile time, for loops that
// choose it once.
template <CurvePath P>
DOROD_PARTICLE_INLINE float4 EvaluateCurveAs4(const MinMaxCurve& c, const float t[4], float4 r)
{
    if constexpr (P == CurvePath::kConstant)
        return float4(c.scalar);
    else if constexpr (P == CurvePath::kTwoConstants)
        return float4(c.minScalar) + r * float4(c.scalar - c.minScalar);
    else if constexpr (P == CurvePath::kOneCurveOptimized)
        return EvaluateTwoSegment4(c.maxCurvePtr()->polyCurve, float4::LoadUnaligned(t));
    else
        return EvaluateCurvePath4(P, c, t, r);
}

// Calls f with the path as a std::integral_constant.
template <class F>
DOROD_PARTICLE_INLINE void WithCurvePath(CurvePath p, F&& f)
{
    switch (p)
    {
    case CurvePath::kConstant:
        f(std::integral_constant<CurvePath, CurvePath::kConstant>());
        return;
    case CurvePath::kTwoConstants:
        f(std::integral_constant<CurvePath, CurvePath::kTwoConstants>());
        return;
    case CurvePath::kTwoCurvesOptimized:
        f(std::integral_constant<CurvePath, CurvePath::kTwoCurvesOptimized>());
        return;
    case CurvePath::kOneCurveOptimized:
        f(std::integral_constant<CurvePath, CurvePath::kOneCurveOptimized>());
        return;
    case CurvePath::kKeys:
        f(std::integral_constant<CurvePath, CurvePath::kKeys>());
        return;
    }
}

constexpr bool PathNeedsRandoms(CurvePath p)
{
    return p == CurvePath::kTwoConstants || p == CurvePath::kTwoCurvesOptimized || p == CurvePath::kKeys;
}

// The first (or, with twice, the second) integral over normalized age of one
// axis's curve by its path, built once per call: constants in closed form,
// the optimized paths from copies of the two-segment forms, the key path from
// the piecewise forms (the min form a copy of the max one outside the
// two-curve state).
struct IntegratedCurvePath
{
    CurvePath path = CurvePath::kConstant;
    bool twice = false;
    float minScalar = 0.0f;
    float scalar = 0.0f;
    OptimizedPolynomialCurve optMax, optMin;
    PolynomialCurve pieceMax, pieceMin;

    void Prepare(CurvePath p, const MinMaxCurve& c, bool doubleIntegral)
    {
        path = p;
        twice = doubleIntegral;
        minScalar = c.minScalar;
        scalar = c.scalar;
        if (p == CurvePath::kTwoCurvesOptimized || p == CurvePath::kOneCurveOptimized)
        {
            optMax = c.maxCurvePtr()->polyCurve;
            optMin = p == CurvePath::kTwoCurvesOptimized ? c.minCurvePtr()->polyCurve : optMax;
            if (twice)
            {
                optMax.DoubleIntegrate();
                optMin.DoubleIntegrate();
            }
            else
            {
                optMax.Integrate();
                optMin.Integrate();
            }
        }
        else if (p == CurvePath::kKeys)
        {
            const AnimationCurve empty(kMemParticles);
            pieceMax.Build(c.maxCurvePtr() != nullptr ? c.maxCurvePtr()->editorCurve : empty, c.scalar);
            if (c.GetState() == kMMCTwoCurves && c.minCurvePtr() != nullptr)
                pieceMin.Build(c.minCurvePtr()->editorCurve, c.scalar);
            else
                pieceMin = pieceMax;
            if (twice)
            {
                pieceMax.DoubleIntegrate();
                pieceMin.DoubleIntegrate();
            }
            else
            {
                pieceMax.Integrate();
                pieceMin.Integrate();
            }
        }
    }

    // Four lanes at once.
    float4 Evaluate4(float4 t, float4 r) const
    {
        switch (path)
        {
        case CurvePath::kConstant:
            return twice ? t * t * float4(scalar * 0.5f) : t * float4(scalar);
        case CurvePath::kTwoConstants:
            if (twice)
            {
                const float4 tt = t * t;
                const float4 lo = tt * float4(minScalar * 0.5f), hi = tt * float4(scalar * 0.5f);
                return lo + r * (hi - lo);
            }
            return t * (float4(minScalar) + r * float4(scalar - minScalar));
        case CurvePath::kOneCurveOptimized:
            // The min form is a copy of the max one.
            return twice ? DoubleIntegrated4(optMax, t) : Integrated4(optMax, t);
        case CurvePath::kTwoCurvesOptimized: {
            const float4 lo = twice ? DoubleIntegrated4(optMin, t) : Integrated4(optMin, t);
            const float4 hi = twice ? DoubleIntegrated4(optMax, t) : Integrated4(optMax, t);
            return lo + r * (hi - lo);
        }
        case CurvePath::kKeys:
            break;
        }
        float ts[4], rs[4], out[4];
        t.StoreUnaligned(ts);
        r.StoreUnaligned(rs);
        for (int i = 0; i < 4; ++i)
            out[i] = Evaluate(ts[i], rs[i]);
        return float4::LoadUnaligned(out);
    }

    static DOROD_PARTICLE_INLINE float4 Cubic(const float c[4], float4 x)
    {
        return float4(c[3]) + x * (float4(c[2]) + x * (float4(c[1]) + x * float4(c[0])));
    }
    static DOROD_PARTICLE_INLINE float4 Integrated4(const OptimizedPolynomialCurve& p, float4 t)
    {
        const float4 split(p.splitTime);
        const float4 u = Min(t, split);
        const float4 w = Max(t - split, float4(0.0f));
        return u * Cubic(p.segments[0], u) + w * Cubic(p.segments[1], w);
    }
    static DOROD_PARTICLE_INLINE float4 DoubleIntegrated4(const OptimizedPolynomialCurve& p, float4 t)
    {
        const float4 split(p.splitTime);
        const float4 u = Min(t, split);
        const float4 w = Max(t - split, float4(0.0f));
        return u * u * Cubic(p.segments[0], u) + w * float4(p.integralAtSplit) + w * w * Cubic(p.segments[1], w);
    }

    // One lane: the integral from 0 to t with the random factor r.
    float Evaluate(float t, float r) const
    {
        switch (path)
        {
        case CurvePath::kConstant:
            return twice ? t * t * (scalar * 0.5f) : t * scalar;
        case CurvePath::kTwoConstants:
            if (twice)
            {
                const float lo = t * t * (minScalar * 0.5f), hi = t * t * (scalar * 0.5f);
                return lo + r * (hi - lo);
            }
            return t * (minScalar + r * (scalar - minScalar));
        case CurvePath::kTwoCurvesOptimized:
        case CurvePath::kOneCurveOptimized: {
            const float lo = twice ? optMin.EvaluateDoubleIntegrated(t) : optMin.EvaluateIntegrated(t);
            const float hi = twice ? optMax.EvaluateDoubleIntegrated(t) : optMax.EvaluateIntegrated(t);
            return lo + r * (hi - lo);
        }
        case CurvePath::kKeys:
            break;
        }
        const float lo = twice ? pieceMin.EvaluateDoubleIntegrated(t) : pieceMin.EvaluateIntegrated(t);
        const float hi = twice ? pieceMax.EvaluateDoubleIntegrated(t) : pieceMax.EvaluateIntegrated(t);
        return lo + r * (hi - lo);
    }
};
