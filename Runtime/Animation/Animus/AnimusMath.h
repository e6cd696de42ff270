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

// a * b (the fourth lanes of t and s come out 0): t = a.t + rotate(a.q, a.s b.t), q = a.q b.q, s = a.s b.s.
inline xform XFormMul(const xform& a, const xform& b)
{
    const float3 moved = QuatRotate(a.q, Mul3(a.s, b.t));
    xform result;
    result.t = float3{a.t.x + moved.x, a.t.y + moved.y, a.t.z + moved.z, 0.0f};
    result.q = QuatMul(a.q, b.q);
    result.s = float3{a.s.x * b.s.x, a.s.y * b.s.y, a.s.z * b.s.z, 0.0f};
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
