// How the motion modules evaluate their curves: one path chosen per call from
// the state of the first axis, the per-particle random streams, and the
// integrated forms of the closed-form passes, built once per call.
#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Utilities/Math/Float4.h"
#include "Runtime/Utilities/Rand.h"

#include <bit>
#include <cstdint>

// The first count outputs of one xorshift128 stream seeded with seed + salt,
// each mapped to [0, 1] by its low 23 bits.
inline void ParticleRandomValues(uint32_t seed, uint32_t salt, int count, float* out)
{
    Rand stream(seed + salt);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<float>(stream.Get() & 0x7FFFFFU) * std::bit_cast<float>(0x34000001U);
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

inline float4 EvaluateTwoSegment4(const OptimizedPolynomialCurve& p, float4 t)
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
inline float4 EvaluateCurvePath4(CurvePath p, const MinMaxCurve& c, const float t[4], float4 r)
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
