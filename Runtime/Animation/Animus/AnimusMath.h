// The arithmetic of the animation runtime on its stored vectors: four-lane
// sums and products, the quaternion helpers every blend and pose operation
// uses, vector rotation and the transform product with its inverse step.
//
// Quaternions are (x, y, z, w), w last. Rotations are blended as weighted
// sums brought onto one half-sphere (QuatSigned) and normalized once,
// never by spherical interpolation. Normalizing and the safe reciprocal use
// the processor's estimate refined by two Newton steps, not a division or a
// square root; a quaternion of zero length normalizes to the identity, and
// the safe reciprocal of a lane below 1e-9 in magnitude is 0.
//
// Everything is inline, allocation-free and callable from any thread.
#pragma once

#include "Runtime/Animation/Animus/BlobArray.h"

#include <cmath>
#include <xmmintrin.h>

namespace animus
{
// The sign rows of the two products that compose a quaternion from Euler
// half angles, one pair per rotation order (the clip curves' orders; the
// humanoid Euler axes use the first).
inline constexpr float kEulerOrderSigns[6][2][4] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}}, {{1, 1, 1, 1}, {1, 1, -1, -1}}, {{1, -1, 1, 1}, {-1, 1, 1, 1}},
    {{1, 1, 1, 1}, {-1, 1, 1, -1}}, {{1, -1, 1, 1}, {1, 1, -1, 1}}, {{1, -1, 1, 1}, {1, 1, 1, -1}},
};
inline float4 Add4(const float4& a, const float4& b)
{
    return float4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline float4 Sub4(const float4& a, const float4& b)
{
    return float4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline float4 Scale4(const float4& a, float w)
{
    return float4{a.x * w, a.y * w, a.z * w, a.w * w};
}
inline float4 Mul4(const float4& a, const float4& b)
{
    return float4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

// float3 arithmetic keeps the first operand's fourth lane.
inline float3 Add3(const float3& a, const float3& b)
{
    return float3{a.x + b.x, a.y + b.y, a.z + b.z, a.unused};
}
inline float3 Sub3(const float3& a, const float3& b)
{
    return float3{a.x - b.x, a.y - b.y, a.z - b.z, a.unused};
}
inline float3 Scale3(const float3& a, float w)
{
    return float3{a.x * w, a.y * w, a.z * w, a.unused};
}
inline float3 Mul3(const float3& a, const float3& b)
{
    return float3{a.x * b.x, a.y * b.y, a.z * b.z, a.unused};
}
inline float3 Cross3(const float3& a, const float3& b)
{
    return float3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// 1/sqrt(x) for x > 0: the estimate and two Newton steps.
inline float RsqrtNewton(float x)
{
    float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return y;
}

// 1/x by the estimate and two Newton steps; 0 where |x| < 1e-9.
inline float SafeRcp(float x)
{
    if (!(std::fabs(x) >= 1e-9f))
        return 0.0f;
    float y = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
    y = y * (2.0f - x * y);
    y = y * (2.0f - x * y);
    return y;
}
inline float3 SafeRcp3(const float3& v)
{
    return float3{SafeRcp(v.x), SafeRcp(v.y), SafeRcp(v.z), SafeRcp(v.unused)};
}

inline float QuatDot(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// b on a's half-sphere: negated when the sign bit of their dot product is
// set (a dot product of -0 negates too).
inline float4 QuatSigned(const float4& b, const float4& a)
{
    return std::signbit(QuatDot(a, b)) ? Scale4(b, -1.0f) : b;
}

inline float4 QuatNormalize(const float4& q)
{
    const float length2 = QuatDot(q, q);
    if (!(length2 > 0.0f))
        return float4{0.0f, 0.0f, 0.0f, 1.0f};
    return Scale4(q, RsqrtNewton(length2));
}

// The Hamilton product a * b.
inline float4 QuatMul(const float4& a, const float4& b)
{
    return float4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline float4 QuatConjugate(const float4& q)
{
    return float4{-q.x, -q.y, -q.z, q.w};
}

// A rotation scaled towards the identity by w: w = 1 keeps q, w = 0 gives
// the identity.
inline float4 QuatWeighted(const float4& q, float w)
{
    return QuatNormalize(float4{w * q.x, w * q.y, w * q.z, q.w});
}

// v + 2 w (u x v) + 2 u x (u x v), u the vector part; q is not normalized.
inline float3 QuatRotate(const float4& q, const float3& v)
{
    const float3 u{q.x, q.y, q.z, 0.0f};
    const float3 uv = Cross3(u, v);
    const float3 uuv = Cross3(u, uv);
    return float3{v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
                  v.z + 2.0f * (q.w * uv.z + uuv.z), v.unused};
}

inline xform XFormIdentity()
{
    return xform{float3{0.0f, 0.0f, 0.0f, 0.0f}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
}

namespace detail
{
inline __m128 Load4(const float3& v)
{
    return _mm_load_ps(&v.x);
}
inline __m128 Load4(const float4& v)
{
    return _mm_load_ps(&v.x);
}
template <int X, int Y, int Z, int W>
inline __m128 Swizzle(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(W, Z, Y, X));
}
inline __m128 Splat(__m128 v, int lane)
{
    switch (lane)
    {
        case 0: return Swizzle<0, 0, 0, 0>(v);
        case 1: return Swizzle<1, 1, 1, 1>(v);
        case 2: return Swizzle<2, 2, 2, 2>(v);
        default: return Swizzle<3, 3, 3, 3>(v);
    }
}
// a.yzx b.zxy - a.zxy b.yzx, the scalar Cross3 lane by lane.
inline __m128 Cross(__m128 a, __m128 b)
{
    return _mm_sub_ps(_mm_mul_ps(Swizzle<1, 2, 0, 3>(a), Swizzle<2, 0, 1, 3>(b)),
                      _mm_mul_ps(Swizzle<2, 0, 1, 3>(a), Swizzle<1, 2, 0, 3>(b)));
}
// The Hamilton product with the scalar QuatMul's terms in its order.
inline __m128 QuatMul(__m128 a, __m128 b)
{
    const __m128 t0 = _mm_mul_ps(Splat(a, 3), b);
    const __m128 t1 = _mm_mul_ps(_mm_mul_ps(Splat(a, 0), Swizzle<3, 2, 1, 0>(b)), _mm_setr_ps(1, -1, 1, -1));
    const __m128 t2 = _mm_mul_ps(_mm_mul_ps(Splat(a, 1), Swizzle<2, 3, 0, 1>(b)), _mm_setr_ps(1, 1, -1, -1));
    const __m128 t3 = _mm_mul_ps(_mm_mul_ps(Splat(a, 2), Swizzle<1, 0, 3, 2>(b)), _mm_setr_ps(-1, 1, 1, -1));
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(t0, t1), t2), t3);
}
// rotate(q, v) as QuatRotate, lane by lane.
inline __m128 Rotate(__m128 q, __m128 v)
{
    const __m128 u = _mm_and_ps(q, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
    const __m128 uv = Cross(u, v);
    const __m128 uuv = Cross(u, uv);
    return _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(2.0f), _mm_add_ps(_mm_mul_ps(Splat(q, 3), uv), uuv)));
}
inline __m128 ZeroW(__m128 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}
} // namespace detail

// a * b (the fourth lanes of t and s come out 0): t = a.t + rotate(a.q,
// a.s b.t), q = a.q b.q, s = a.s b.s. Four lanes at a time, with the
// scalar helpers' operations in their order.
inline void XFormMul(const xform& a, const xform& b, xform& result)
{
    const __m128 aq = detail::Load4(a.q);
    const __m128 as = detail::Load4(a.s);
    const __m128 moved = detail::Rotate(aq, _mm_mul_ps(as, detail::Load4(b.t)));
    const __m128 t = detail::ZeroW(_mm_add_ps(detail::Load4(a.t), moved));
    const __m128 q = detail::QuatMul(aq, detail::Load4(b.q));
    const __m128 s = detail::ZeroW(_mm_mul_ps(as, detail::Load4(b.s)));
    _mm_store_ps(&result.t.x, t);
    _mm_store_ps(&result.q.x, q);
    _mm_store_ps(&result.s.x, s);
}
inline xform XFormMul(const xform& a, const xform& b)
{
    xform result;
    XFormMul(a, b, result);
    return result;
}

// a^-1 * b with the safe reciprocal of a's scale.
inline xform XFormInvMul(const xform& a, const xform& b)
{
    const float4 inverse = QuatConjugate(a.q);
    const float3 back = QuatRotate(inverse, Sub3(b.t, a.t));
    const float3 rcp{SafeRcp(a.s.x), SafeRcp(a.s.y), SafeRcp(a.s.z), 0.0f};
    xform result;
    result.t = float3{back.x * rcp.x, back.y * rcp.y, back.z * rcp.z, 0.0f};
    result.q = QuatMul(inverse, b.q);
    result.s = float3{b.s.x * rcp.x, b.s.y * rcp.y, b.s.z * rcp.z, 0.0f};
    return result;
}
} // namespace animus
