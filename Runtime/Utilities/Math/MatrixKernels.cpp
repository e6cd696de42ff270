/*
 * Copies and multiplies 4x4 matrices with each one held in four SSE registers, one per column. A
 * kernel loads the matrices of one product completely before it stores that product, and this
 * order is what permits the output to alias an input. Loads and stores are the unaligned kind, so
 * matrices need no 16-byte alignment.
 */
#include "Runtime/Utilities/Math/MatrixKernels.h"

#include "Runtime/Utilities/Math/Internal/Simd.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

namespace
{
struct Columns
{
    __m128 c0, c1, c2, c3;
};

inline Columns LoadColumns(const float* m)
{
    return Columns{_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

inline void StoreColumns(float* m, const Columns& c)
{
    _mm_storeu_ps(m, c.c0);
    _mm_storeu_ps(m + 4, c.c1);
    _mm_storeu_ps(m + 8, c.c2);
    _mm_storeu_ps(m + 12, c.c3);
}

// a * (column of b): the matrix a stays in four registers and each element of
// b's column scales one of them.
inline __m128 TransformColumn(const Columns& a, __m128 b)
{
    // The sum starts with column 1 and then adds columns 0, 2 and 3; another order could change
    // the last bits of the result.
    __m128 r = simd::MulAdd(a.c0, simd::Splat<0>(b), simd::Mul(a.c1, simd::Splat<1>(b)));
    r = simd::MulAdd(a.c2, simd::Splat<2>(b), r);
    return simd::MulAdd(a.c3, simd::Splat<3>(b), r);
}

inline Columns Multiply(const Columns& a, const Columns& b)
{
    return Columns{TransformColumn(a, b.c0), TransformColumn(a, b.c1), TransformColumn(a, b.c2), TransformColumn(a, b.c3)};
}
}

void CopyMatrix4x4(const float* src, float* dst)
{
    Columns c = LoadColumns(src);
    StoreColumns(dst, c);
}

void CopyMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    CopyMatrix4x4(src->m_Data, dst->m_Data);
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* result)
{
    Columns ca = LoadColumns(a->m_Data);
    Columns cb = LoadColumns(b->m_Data);
    StoreColumns(result->m_Data, Multiply(ca, cb));
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* result, size_t count)
{
    // Loaded once, so the loop never reads base from memory again.
    Columns cbase = LoadColumns(base->m_Data);
    for (size_t i = 0; i < count; ++i)
    {
        Columns ca = LoadColumns(a[i].m_Data);
        Columns cb = LoadColumns(b[i].m_Data);
        // Keep the grouping: float products are not associative, so base * (a * b) could round
        // differently.
        StoreColumns(result[i].m_Data, Multiply(Multiply(cbase, ca), cb));
    }
}
