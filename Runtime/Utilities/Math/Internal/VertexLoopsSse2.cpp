// The vertex loops for the x86-64 baseline: SSE2, a multiply and an add in
// place of each fused multiply-add, the matrix columns scaled by lanes
// splatted from one load.

#include "Runtime/Utilities/Math/Internal/VertexLoops.h"

#include "Runtime/Utilities/Math/Internal/Simd.h"

#include <cstring>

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

// Three floats at p: a 16-byte load inside the stream, exactly 12 bytes for the
// last record.
template <bool Last>
inline __m128 LoadXYZ(const uint8_t* p)
{
    if constexpr (Last)
        return simd::Load3(p);
    else
        return simd::Load4(p);
}

inline __m128 MultiplyDirection(const Matrix& m, __m128 v)
{
    __m128 r = simd::MulAdd(m.c0, simd::Splat<0>(v), simd::Mul(m.c1, simd::Splat<1>(v)));
    return simd::MulAdd(m.c2, simd::Splat<2>(v), r);
}

template <bool Last>
inline __m128 TransformPoint(const Matrix& m, const uint8_t* p)
{
    return _mm_add_ps(MultiplyDirection(m, LoadXYZ<Last>(p)), m.c3);
}

template <bool Last>
inline __m128 TransformDirection(const Matrix& m, const uint8_t* p)
{
    return MultiplyDirection(m, LoadXYZ<Last>(p));
}

// xyz from a, w from b.
inline __m128 SelectXYZ(__m128 a, __m128 b)
{
    const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// The tangent's xyz as a direction, its w copied.
inline __m128 TransformTangent(const Matrix& m, const uint8_t* p)
{
    __m128 t = simd::Load4(p);
    return SelectXYZ(MultiplyDirection(m, t), t);
}
}
}

#include "Runtime/Utilities/Math/Internal/VertexLoops.inl"

constinit const VertexLoopTable kVertexLoopsSse2 = kLoops;

bool CpuHasAvx2Fma()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

const VertexLoopTable& GetVertexLoops()
{
    static const VertexLoopTable* const s_Loops = CpuHasAvx2Fma() ? &kVertexLoopsAvx2Fma : &kVertexLoopsSse2;
    return *s_Loops;
}
