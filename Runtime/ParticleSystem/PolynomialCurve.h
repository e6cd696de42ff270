// Polynomial forms of particle curves: a two-segment cubic that evaluates
// without a key search, and a general form of up to eight segments for the
// integrations that bounds need. Coefficients c0..c3 are those of
// c0·x³ + c1·x² + c2·x + c3, x measured from the segment start.
#pragma once

#include "Runtime/Utilities/Math/AnimationCurve.h"

#include <bit>
#include <cstdint>
#include <utility>

// Up to three real roots of a·x³ + b·x² + c·x + d, written to roots; returns
// their number. Cubic when |a| ≥ 1e-4 (a triple root comes out once, as
// −b/(3a)), else quadratic (|b| ≥ 1e-5) or linear (|c| > 1e-5).
int SolveCubic(float a, float b, float c, float d, float roots[3]);

// The cubic of segment index (keys index and index + 1) of curve, x measured
// from key index's time; false (and zeros) for an index outside the keys.
bool GetCurveSegment(const AnimationCurve& curve, int index, float coeff[4]);

struct OptimizedPolynomialCurve
{
    float segments[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    float splitTime = 1.0f;
    float integralAtSplit = 0.0f;

    // True when the curve fits: at most three keys, and with two or three
    // keys the first key's time within 1e-4 of 0 and the last's within 1e-4
    // of 1. The scale is folded into the coefficients.
    bool Build(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const
    {
        const bool second = t > splitTime;
        const float* c = segments[second ? 1 : 0];
        const float x = second ? t - splitTime : t;
        return c[3] + x * (c[2] + x * (c[1] + x * c[0]));
    }
    // After Integrate: the integral from 0 to t.
    float EvaluateIntegrated(float t) const;
    // After DoubleIntegrate: the double integral from 0 to t.
    float EvaluateDoubleIntegrated(float t) const;

    void Integrate();
    void DoubleIntegrate();
    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;
};

struct PolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    float segments[kMaxSegments][4];
    float integrationCache[kMaxSegments];
    float doubleIntegrationCache[kMaxSegments];
    float segmentEndTimes[kMaxSegments];
    int32_t segmentCount;

    PolynomialCurve() { Clear(); }
    void Clear();

    // 0 when the curve fits eight segments with clamping ends; 1 when a first
    // key not at 0 meets a repeating or ping-pong pre-wrap, 2 likewise after a
    // last key not at 1; 3 when more than eight segments would be needed.
    static int Check(const AnimationCurve& curve);

    // False (and a zero curve) when the curve needs more than eight segments.
    // Keys before time 0 are clipped: the form starts at 0.
    bool Build(const AnimationCurve& curve, float scale);

    void Integrate();
    void DoubleIntegrate();
    // Four times at once; a time past every segment gives 1.
    void EvaluateIntegrated(const float t[4], float out[4]) const;
    void EvaluateDoubleIntegrated(const float t[4], float out[4]) const;
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    std::pair<float, float> FindMinMaxIntegrated() const;
    std::pair<float, float> FindMinMaxDoubleIntegrated() const;

private:
    int FindSegment(float t) const;
    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEndTimes[i - 1]; }
};

// The per-particle random factor in [0, 1] of a seed and the constant of its
// use: the first output of Rand(seed + offset), its low 23 bits scaled by the
// float just above 2^-23 (so 0x7FFFFF gives exactly 1.0f).
inline float ParticleRandomFactor(uint32_t seed, uint32_t offset)
{
    const uint32_t x = seed + offset;
    const uint32_t w = x * 1790253981U + 1900727103U;
    const uint32_t s = x ^ (x << 11);
    const uint32_t r = w ^ (w >> 19) ^ s ^ (s >> 8);
    return static_cast<float>(r & 0x7FFFFFU) * std::bit_cast<float>(0x34000001U);
}
