// Pieces every emission shape shares: the four-lane draws and the finishing
// step (direction blending, the shape matrix, alignment and rotation axes).
#pragma once

#include "Runtime/ParticleSystem/Internal/ParticleTrigonometry.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace ShapeEmit
{
constexpr float kTwoPi = 6.2831853071795864f;

// One draw of the four lanes: the raw values and as uniform numbers in 0..1,
// both ends included.
struct LaneDraw
{
    alignas(16) float u[4];
    alignas(16) uint32_t raw[4];
    // One step of the four generators in SSE lanes, as Rand4::Get.
    void Next(Rand4& random)
    {
#if !defined(NDEBUG)
        for (int i = 0; i < 4; ++i)
            if ((random.x[i] | random.y[i] | random.z[i] | random.w[i]) == 0)
                Rand::ReportUnseeded();
#endif
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(random.x));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(random.y));
        const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(random.z));
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(random.w));
        const __m128i t = _mm_xor_si128(x, _mm_slli_epi32(x, 11));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(random.x), y);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(random.y), z);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(random.z), w);
        w = _mm_xor_si128(_mm_xor_si128(w, _mm_srli_epi32(w, 19)), _mm_xor_si128(t, _mm_srli_epi32(t, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(random.w), w);
        _mm_store_si128(reinterpret_cast<__m128i*>(raw), w);
        const __m128 bits = _mm_cvtepi32_ps(_mm_and_si128(w, _mm_set1_epi32(0x7FFFFF)));
        _mm_store_ps(u, _mm_div_ps(bits, _mm_set1_ps(8388607.0f)));
    }
};

// 1 / sqrt(a) of four lanes: the estimate refined by two Newton steps.
inline __m128 ReciprocalSqrt4(__m128 a)
{
    const __m128 half = _mm_set1_ps(0.5f), threeHalves = _mm_set1_ps(1.5f);
    __m128 y = _mm_rsqrt_ps(a);
    y = _mm_mul_ps(y, _mm_sub_ps(threeHalves, _mm_mul_ps(_mm_mul_ps(half, a), _mm_mul_ps(y, y))));
    y = _mm_mul_ps(y, _mm_sub_ps(threeHalves, _mm_mul_ps(_mm_mul_ps(half, a), _mm_mul_ps(y, y))));
    return y;
}

// Cube roots of four positive lanes as 2^(log2(x) / 3): log2 from the
// exponent and a cubic of the mantissa fraction (floored at -127), 2^f of
// the fractional part by a quadratic, which is within about half a percent;
// then one Newton step, r + (x / r² - r) / 3, which brings it within about
// 4e-5 (the bare estimate skews the sphere's volume law visibly) and keeps
// the root of 1 exactly 1.
inline void CubeRoot4(const float x[4], float out[4])
{
    const __m128i bits = _mm_castps_si128(_mm_loadu_ps(x));
    const __m128 exponent = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127)));
    const __m128 m = _mm_sub_ps(
        _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x7FFFFF)), _mm_set1_epi32(0x3F800000))),
        _mm_set1_ps(1.0f));
    const __m128 poly = _mm_add_ps(
        _mm_mul_ps(m, _mm_set1_ps(1.4379071f)),
        _mm_mul_ps(_mm_mul_ps(m, m), _mm_sub_ps(_mm_mul_ps(m, _mm_set1_ps(0.19438113f)), _mm_set1_ps(0.6322882f))));
    const __m128 log2x = _mm_max_ps(_mm_add_ps(exponent, poly), _mm_set1_ps(-127.0f));
    const __m128 y = _mm_mul_ps(log2x, _mm_set1_ps(1.0f / 3.0f));
    // floor through truncation, one down for negative non-integers
    __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(y));
    whole = _mm_sub_ps(whole, _mm_and_ps(_mm_cmpgt_ps(whole, y), _mm_set1_ps(1.0f)));
    const __m128 f = _mm_sub_ps(y, whole);
    const __m128 fraction = _mm_add_ps(
        _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(f, _mm_set1_ps(0.6822701f))), _mm_mul_ps(_mm_mul_ps(f, f), _mm_set1_ps(0.31772992f)));
    const __m128i scale = _mm_slli_epi32(_mm_add_epi32(_mm_cvtps_epi32(whole), _mm_set1_epi32(127)), 23);
    const __m128 r = _mm_mul_ps(fraction, _mm_castsi128_ps(scale));
    const __m128 step = _mm_sub_ps(_mm_div_ps(_mm_loadu_ps(x), _mm_mul_ps(r, r)), r);
    _mm_storeu_ps(out, _mm_add_ps(r, _mm_mul_ps(step, _mm_set1_ps(1.0f / 3.0f))));
}

// Cosines and sines of four angles in radians (the polynomial in turns).
inline void SinCos4(const float angle[4], float cosines[4], float sines[4])
{
    __m128 c, s;
    particle_geometry::SinCos4(_mm_loadu_ps(angle), c, s);
    _mm_storeu_ps(cosines, c);
    _mm_storeu_ps(sines, s);
}

inline Vector3f NormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float lengthSq = Dot(v, v);
    return lengthSq > 1e-30f ? v / std::sqrt(lengthSq) : fallback;
}

// A random unit vector from two uniform numbers.
inline Vector3f RandomUnit(float u1, float u2)
{
    const float z = 1.0f - 2.0f * u1;
    const float psi = kTwoPi * (1.0f - u2);
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(s * std::cos(psi), s * std::sin(psi), z);
}

// The shape matrix and the emitter basis of one emission call.
struct Frame
{
    Matrix4x4f shape;
    Vector3f b0, b1, b2;
    float randomDirection;
    float sphericalDirection;
    float randomPosition;
    bool alignRotation;
    bool writeAxes;

    Frame(const ShapeModule& module, const ParticleSystemParticles& ps, const Matrix4x4f& frame,
          const Vector3f& shapeScale, float finishRandom, bool assignAxes)
    {
        const float degToRad = 0.017453292f;
        shape.SetTRS(module.m_Position, EulerToQuaternion(module.m_Rotation * degToRad),
                     Vector3f(module.m_Scale.x * shapeScale.x, module.m_Scale.y * shapeScale.y,
                              module.m_Scale.z * shapeScale.z));
        b0 = frame.GetAxisX();
        b1 = frame.GetAxisY();
        b2 = frame.GetAxisZ();
        randomDirection = finishRandom;
        sphericalDirection = module.sphericalDirectionAmount;
        randomPosition = module.randomPositionAmount;
        alignRotation = ps.has3DRotation && module.alignToDirection;
        writeAxes = assignAxes && ps.hasRotationAxis;
    }
};

// Unit vectors of four lanes in place, (0, 0, 1) where the squared length
// is 1e-30 or less.
inline void NormalizeOrZ4(__m128& x, __m128& y, __m128& z)
{
    const __m128 lengthSq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
    const __m128 valid = _mm_cmpgt_ps(lengthSq, _mm_set1_ps(1e-30f));
    const __m128 inv = ReciprocalSqrt4(_mm_max_ps(lengthSq, _mm_set1_ps(1e-30f)));
    x = _mm_and_ps(valid, _mm_mul_ps(x, inv));
    y = _mm_and_ps(valid, _mm_mul_ps(y, inv));
    z = _mm_or_ps(_mm_and_ps(valid, _mm_mul_ps(z, inv)), _mm_andnot_ps(valid, _mm_set1_ps(1.0f)));
}

// Finishes one group of four: all lanes draw, the first `lanes` are written
// to the particles from q. The transforms run in four SSE lanes.
inline void FinishGroup(const Frame& f, Rand4& random, ParticleSystemParticles& ps, size_t q, size_t lanes,
                        Vector3f p[4], Vector3f d[4])
{
    const bool blends = f.randomDirection > 0.0f || f.sphericalDirection > 0.0f || f.randomPosition > 0.0f;
    if (blends)
    {
        for (int i = 0; i < 4; ++i)
            d[i] = NormalizedOr(d[i], Vector3f(0.0f, 0.0f, 1.0f));
        if (f.randomDirection > 0.0f)
        {
            LaneDraw u1, u2;
            u1.Next(random);
            u2.Next(random);
            for (int i = 0; i < 4; ++i)
                d[i] = d[i] + (RandomUnit(u1.u[i], u2.u[i]) - d[i]) * f.randomDirection;
        }
        if (f.sphericalDirection > 0.0f)
            for (int i = 0; i < 4; ++i)
            {
                const Vector3f n = NormalizedOr(p[i], Vector3f(0.0f, 0.0f, 1.0f));
                d[i] = d[i] + (n - d[i]) * f.sphericalDirection;
            }
        if (f.randomPosition > 0.0f)
        {
            LaneDraw u1, u2;
            u1.Next(random);
            u2.Next(random);
            for (int i = 0; i < 4; ++i)
                p[i] = p[i] + RandomUnit(u1.u[i], u2.u[i]) * f.randomPosition;
        }
    }
    const __m128 px = _mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x);
    const __m128 py = _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y);
    const __m128 pz = _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z);
    __m128 dx = _mm_setr_ps(d[0].x, d[1].x, d[2].x, d[3].x);
    __m128 dy = _mm_setr_ps(d[0].y, d[1].y, d[2].y, d[3].y);
    __m128 dz = _mm_setr_ps(d[0].z, d[1].z, d[2].z, d[3].z);
    const bool needsUnit = f.alignRotation || f.writeAxes;
    if (!blends && needsUnit)
        NormalizeOrZ4(dx, dy, dz);
    else if (!blends)
    {
        // Only the direction through the shape matrix is used, normalized
        // after it: a zero direction still becomes the shape's z.
        const __m128 lengthSq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        const __m128 valid = _mm_cmpgt_ps(lengthSq, _mm_set1_ps(1e-30f));
        dx = _mm_and_ps(valid, dx);
        dy = _mm_and_ps(valid, dy);
        dz = _mm_or_ps(_mm_and_ps(valid, dz), _mm_andnot_ps(valid, _mm_set1_ps(1.0f)));
    }
    const Matrix4x4f& m = f.shape;
    auto row = [&](int r, __m128 x, __m128 y, __m128 z, bool point) {
        __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m.Get(r, 0)), x), _mm_mul_ps(_mm_set1_ps(m.Get(r, 1)), y)),
                              _mm_mul_ps(_mm_set1_ps(m.Get(r, 2)), z));
        return point ? _mm_add_ps(v, _mm_set1_ps(m.Get(r, 3))) : v;
    };
    const __m128 lx = row(0, px, py, pz, true), ly = row(1, px, py, pz, true), lz = row(2, px, py, pz, true);
    __m128 ex = row(0, dx, dy, dz, false), ey = row(1, dx, dy, dz, false), ez = row(2, dx, dy, dz, false);
    NormalizeOrZ4(ex, ey, ez);
    auto basis = [&](float b0, float b1, float b2, __m128 x, __m128 y, __m128 z) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(b0), x), _mm_mul_ps(_mm_set1_ps(b1), y)),
                          _mm_mul_ps(_mm_set1_ps(b2), z));
    };
    alignas(16) float P[3][4], D[3][4];
    _mm_store_ps(P[0], basis(f.b0.x, f.b1.x, f.b2.x, lx, ly, lz));
    _mm_store_ps(P[1], basis(f.b0.y, f.b1.y, f.b2.y, lx, ly, lz));
    _mm_store_ps(P[2], basis(f.b0.z, f.b1.z, f.b2.z, lx, ly, lz));
    _mm_store_ps(D[0], basis(f.b0.x, f.b1.x, f.b2.x, ex, ey, ez));
    _mm_store_ps(D[1], basis(f.b0.y, f.b1.y, f.b2.y, ex, ey, ez));
    _mm_store_ps(D[2], basis(f.b0.z, f.b1.z, f.b2.z, ex, ey, ez));
    for (int axis = 0; axis < 3; ++axis)
    {
        float* position = ps.position[axis].data() + q;
        float* velocity = ps.velocity[axis].data() + q;
        if (lanes == 4)
        {
            _mm_storeu_ps(position, _mm_add_ps(_mm_loadu_ps(position), _mm_load_ps(P[axis])));
            _mm_storeu_ps(velocity, _mm_load_ps(D[axis]));
        }
        else
            for (size_t i = 0; i < lanes; ++i)
            {
                position[i] += P[axis][i];
                velocity[i] = D[axis][i];
            }
    }
    if (!f.alignRotation && !f.writeAxes)
        return;
    alignas(16) float S[3][4];
    _mm_store_ps(S[0], dx);
    _mm_store_ps(S[1], dy);
    _mm_store_ps(S[2], dz);
    if (blends)
        for (int i = 0; i < 4; ++i)
        {
            S[0][i] = d[i].x;
            S[1][i] = d[i].y;
            S[2][i] = d[i].z;
        }
    for (size_t i = 0; i < lanes; ++i)
    {
        const size_t k = q + i;
        const Vector3f s(S[0][i], S[1][i], S[2][i]);
        if (f.alignRotation)
        {
            const float h = std::sqrt(s.x * s.x + s.z * s.z);
            ps.rotation[0][k] += std::atan2(-s.y, h);
            ps.rotation[1][k] += h * h > 1e-30f ? std::atan2(s.x, -s.z) : (-s.y < 0.0f ? -1.5707964f : 1.5707964f);
        }
        if (f.writeAxes)
        {
            Vector3f axis(-s.y, s.x, 0.0f);
            if (Dot(axis, axis) <= 0.01f)
                axis = Vector3f(-P[1][i], P[0][i], 0.0f);
            if (Dot(axis, axis) <= 0.01f)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
            else
                axis = axis / std::sqrt(Dot(axis, axis));
            ps.rotationAxis[0][k] = axis.x;
            ps.rotationAxis[1][k] = axis.y;
            ps.rotationAxis[2][k] = axis.z;
        }
    }
}
} // namespace ShapeEmit
