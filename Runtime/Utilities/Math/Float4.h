// A four-lane float vector over SSE2, for code that processes four values at
// once (particles, animation values). Plain value type; loads and stores take
// 16-byte-aligned or unaligned pointers as named. Arithmetic is lane-wise and
// exactly that of the scalar operations (no fused multiply-add).
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

struct float4
{
    __m128 v;

    float4() = default;
    explicit float4(__m128 value) : v(value) {}
    explicit float4(float s) : v(_mm_set1_ps(s)) {}
    float4(float x, float y, float z, float w) : v(_mm_setr_ps(x, y, z, w)) {}

    static float4 Load(const float* aligned16) { return float4(_mm_load_ps(aligned16)); }
    static float4 LoadUnaligned(const float* p) { return float4(_mm_loadu_ps(p)); }
    void Store(float* aligned16) const { _mm_store_ps(aligned16, v); }
    void StoreUnaligned(float* p) const { _mm_storeu_ps(p, v); }

    float operator[](int lane) const
    {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, v);
        return lanes[lane & 3];
    }
};

inline float4 operator+(float4 a, float4 b) { return float4(_mm_add_ps(a.v, b.v)); }
inline float4 operator-(float4 a, float4 b) { return float4(_mm_sub_ps(a.v, b.v)); }
inline float4 operator*(float4 a, float4 b) { return float4(_mm_mul_ps(a.v, b.v)); }
inline float4 operator/(float4 a, float4 b) { return float4(_mm_div_ps(a.v, b.v)); }
inline float4& operator+=(float4& a, float4 b) { return a = a + b; }
inline float4& operator*=(float4& a, float4 b) { return a = a * b; }

// Lane masks (all bits set where true).
inline float4 operator<(float4 a, float4 b) { return float4(_mm_cmplt_ps(a.v, b.v)); }
inline float4 operator>(float4 a, float4 b) { return float4(_mm_cmpgt_ps(a.v, b.v)); }
inline float4 operator<=(float4 a, float4 b) { return float4(_mm_cmple_ps(a.v, b.v)); }
inline float4 operator>=(float4 a, float4 b) { return float4(_mm_cmpge_ps(a.v, b.v)); }

// b where the mask is set, else a.
inline float4 Select(float4 a, float4 b, float4 mask)
{
    return float4(_mm_or_ps(_mm_and_ps(mask.v, b.v), _mm_andnot_ps(mask.v, a.v)));
}
// As the SSE instructions: the second operand where either is NaN.
inline float4 Min(float4 a, float4 b) { return float4(_mm_min_ps(a.v, b.v)); }
inline float4 Max(float4 a, float4 b) { return float4(_mm_max_ps(a.v, b.v)); }
// Bit i set when lane i's mask is set.
inline int MoveMask(float4 mask) { return _mm_movemask_ps(mask.v); }
inline bool AnyTrue(float4 mask) { return MoveMask(mask) != 0; }

// 1/sqrt(x): the processor's estimate refined by two Newton steps (about
// full float precision), for x above 0.
inline float4 RsqrtNewton2(float4 x)
{
    const __m128 half = _mm_set1_ps(0.5f), threeHalves = _mm_set1_ps(1.5f);
    __m128 y = _mm_rsqrt_ps(x.v);
    const __m128 hx = _mm_mul_ps(half, x.v);
    for (int step = 0; step < 2; ++step)
        y = _mm_mul_ps(y, _mm_sub_ps(threeHalves, _mm_mul_ps(hx, _mm_mul_ps(y, y))));
    return float4(y);
}
