// Four-lane float helpers over SSE for the math kernels. Private to the math
// folder.
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

// Everything here has internal linkage: the vertex loops are compiled once for
// the baseline instruction set and once for AVX2, and an inline function
// shared between the two could otherwise be resolved to the AVX2 copy on a
// processor that lacks it.
namespace simd
{
namespace
{
// The x86-64 baseline has no fused multiply-add, so a multiply-add is a
// multiply followed by an add (one rounding more than a fused one).
inline __m128 MulAdd(__m128 a, __m128 b, __m128 c)
{
    return _mm_add_ps(_mm_mul_ps(a, b), c);
}

inline __m128 Mul(__m128 a, __m128 b)
{
    return _mm_mul_ps(a, b);
}

template <int Lane>
inline __m128 Splat(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

// Exact-size loads and stores: they touch only the bytes named, so that the
// kernels never read or write past the data they were given.
inline __m128 Load1(const void* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return _mm_set_ss(v);
}

inline __m128 Load2(const void* p)
{
    return _mm_castsi128_ps(_mm_loadl_epi64(static_cast<const __m128i_u*>(p)));
}

// (x, y, z, 0) from exactly 12 bytes.
inline __m128 Load3(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return _mm_movelh_ps(Load2(b), Load1(b + 8));
}

inline __m128 Load4(const void* p)
{
    return _mm_loadu_ps(static_cast<const float*>(p));
}

inline void Store1(void* p, __m128 v)
{
    float f = _mm_cvtss_f32(v);
    std::memcpy(p, &f, 4);
}

inline void Store2(void* p, __m128 v)
{
    _mm_storel_epi64(static_cast<__m128i_u*>(p), _mm_castps_si128(v));
}

// Exactly 12 bytes: lanes 0, 1 and 2.
inline void Store3(void* p, __m128 v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    Store2(b, v);
    Store1(b + 8, _mm_movehl_ps(v, v));
}

inline void Store4(void* p, __m128 v)
{
    _mm_storeu_ps(static_cast<float*>(p), v);
}
}
}
