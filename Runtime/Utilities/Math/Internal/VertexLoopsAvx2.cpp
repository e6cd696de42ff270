// The vertex loops for processors with AVX2 and FMA: the vector components are
// broadcast straight from memory (exact four-byte reads) and combined with
// fused multiply-adds. Only this file is compiled for AVX2, and nothing in it
// has external linkage but the table, so no AVX2 code can reach a processor
// that lacks it; the table is only handed out after the processor check.

#include "Runtime/Utilities/Math/Internal/VertexLoops.h"

#include <immintrin.h>

#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#include "Runtime/Utilities/Math/Internal/Simd.h"

namespace
{
namespace isa
{
struct Matrix
{
    __m128 c0, c1, c2, c3;
};

inline Matrix LoadMatrix(const float* m)
{
    return Matrix{_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

// Records need not be four-byte aligned: the value is read through memcpy
// (a plain unaligned load the compiler folds into the broadcast) rather than
// through a float pointer that would be misaligned.
inline __m128 Broadcast(const uint8_t* p)
{
    float value;
    memcpy(&value, p, sizeof(value));
    return _mm_set1_ps(value);
}

// The broadcasts read exactly the 12 bytes of the vector, so the last record
// needs no separate path.
template <bool Last>
inline __m128 TransformPoint(const Matrix& m, const uint8_t* p)
{
    __m128 r = _mm_fmadd_ps(m.c0, Broadcast(p), m.c3);
    r = _mm_fmadd_ps(m.c1, Broadcast(p + 4), r);
    return _mm_fmadd_ps(m.c2, Broadcast(p + 8), r);
}

template <bool Last>
inline __m128 TransformDirection(const Matrix& m, const uint8_t* p)
{
    __m128 r = _mm_mul_ps(m.c0, Broadcast(p));
    r = _mm_fmadd_ps(m.c1, Broadcast(p + 4), r);
    return _mm_fmadd_ps(m.c2, Broadcast(p + 8), r);
}

// xyz from a, w from b.
inline __m128 SelectXYZ(__m128 a, __m128 b)
{
    return _mm_blend_ps(a, b, 0x8);
}

// The tangent's xyz as a direction, its w copied.
inline __m128 TransformTangent(const Matrix& m, const uint8_t* p)
{
    return SelectXYZ(TransformDirection<true>(m, p), simd::Load4(p));
}
}
}

#include "Runtime/Utilities/Math/Internal/VertexLoops.inl"

constinit const VertexLoopTable kVertexLoopsAvx2Fma = kLoops;

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
