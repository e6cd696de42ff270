#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/MatrixKernels.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <cfloat>
#include <xmmintrin.h>
#include <cmath>
#include <cstring>
#include <utility>

// Constant initialisation: the identity is in place before any dynamic
// initialiser of any translation unit runs.
constinit const Matrix4x4f Matrix4x4f::identity(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);

Matrix4x4f::Matrix4x4f(const float* data)
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
    }
    m_Data[12] = 0.0f;
    m_Data[13] = 0.0f;
    m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
}

void Matrix4x4f::SetColumn(int column, const Vector4f& v)
{
    m_Data[column * 4] = v.x;
    m_Data[column * 4 + 1] = v.y;
    m_Data[column * 4 + 2] = v.z;
    m_Data[column * 4 + 3] = v.w;
}

Vector3f Matrix4x4f::MultiplyPoint3(const Vector3f& p) const
{
    return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                    m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                    m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
}

Vector3f Matrix4x4f::MultiplyVector3(const Vector3f& v) const
{
    return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                    m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                    m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
}

Vector4f Matrix4x4f::MultiplyVector4(const Vector4f& v) const
{
    return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                    m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                    m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                    m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
}

Vector3f Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p) const
{
    Vector4f r = MultiplyVector4(Vector4f(p, 1.0f));
    return Vector3f(r.x / r.w, r.y / r.w, r.z / r.w);
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetColumn(0, Vector4f(x, 0.0f));
    SetColumn(1, Vector4f(y, 0.0f));
    SetColumn(2, Vector4f(z, 0.0f));
    SetColumn(3, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f* rows[3] = {&x, &y, &z};
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = rows[r]->x;
        Get(r, 1) = rows[r]->y;
        Get(r, 2) = rows[r]->z;
        Get(r, 3) = 0.0f;
    }
    m_Data[3] = 0.0f;
    m_Data[7] = 0.0f;
    m_Data[11] = 0.0f;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetBasis(x, y, z);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    *this = identity;
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix(rotation, *this);
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= scale.x;
        m_Data[4 + r] *= scale.y;
        m_Data[8 + r] *= scale.z;
    }
    SetPosition(position);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    float halfAngle = fovYDegrees * 0.5f / 360.0f * 2.0f * 3.1415927f;
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    float depth = zNear - zFar;
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / depth;
    m_Data[11] = -1.0f;
    m_Data[14] = 2.0f * zNear * zFar / depth;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[12] = -(left + right) / (right - left);
    m_Data[13] = -(bottom + top) / (top - bottom);
    m_Data[14] = -(zNear + zFar) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::AdjustDepthRange(float zNear, float zFar)
{
    bool orthographic = m_Data[3] == 0.0f && m_Data[7] == 0.0f && m_Data[11] == 0.0f && m_Data[15] == 1.0f;
    float depth = zFar - zNear;
    if (orthographic)
    {
        m_Data[10] = -2.0f / depth;
        m_Data[14] = -(zNear + zFar) / depth;
    }
    else
    {
        m_Data[10] = -(zNear + zFar) / depth;
        m_Data[14] = -2.0f * zFar * zNear / depth;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    MultiplyMatrices4x4(this, &other, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

bool Matrix4x4f::Invert_Full()
{
    return InvertMatrix4x4_Full(*this, *this);
}

float Matrix4x4f::GetDeterminant() const
{
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = m_Data[i];
    auto e = [&m](int r, int c) { return m[c * 4 + r]; };
    // Expansion by the 2x2 minors of rows 0, 1 and of rows 2, 3.
    double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

int Matrix4x4f::ClassifyScale(float epsilon) const
{
    float a = SqrMagnitude(GetAxisX());
    float b = SqrMagnitude(GetAxisY());
    float c = SqrMagnitude(GetAxisZ());
    float lo = std::min(a, std::min(b, c));
    float hi = std::max(a, std::max(b, c));
    if (lo >= 1.0f - epsilon && hi <= 1.0f + epsilon)
        return kNoScaleTransform;
    if (lo != 0.0f && std::sqrt(hi) / std::sqrt(lo) < 1.0f + epsilon)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(&a, &b, &result);
    return result;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    }
    return true;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& result)
{
    Matrix4x4f r;
    for (int c = 0; c < 4; ++c)
    {
        for (int row = 0; row < 3; ++row)
        {
            float v = a.Get(row, 0) * b.Get(0, c) + a.Get(row, 1) * b.Get(1, c) + a.Get(row, 2) * b.Get(2, c);
            if (c == 3)
                v += a.Get(row, 3);
            r.Get(row, c) = v;
        }
    }
    r.m_Data[3] = 0.0f;
    r.m_Data[7] = 0.0f;
    r.m_Data[11] = 0.0f;
    r.m_Data[15] = 1.0f;
    result = r;
}

namespace
{
bool InvertByElimination(const Matrix4x4f& in, Matrix4x4f& out)
{
    // The augmented matrix [in | identity], one array per row; rows are
    // swapped by swapping the pointers.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto fail = [&out]() {
        out.SetZero();
        return false;
    };
    auto pivotSwap = [](float*& lower, float*& upper, int column) {
        if (std::fabs(lower[column]) > std::fabs(upper[column]))
            std::swap(lower, upper);
    };
    // Subtracts factor times the pivot row's columns from `first` on; right-half
    // columns whose pivot entry is zero are skipped when skipZeros is set.
    auto eliminate = [](float* row, const float* pivotRow, float factor, int first, bool skipZeros) {
        for (int c = first; c < 4; ++c)
            row[c] -= factor * pivotRow[c];
        for (int c = 4; c < 8; ++c)
        {
            if (skipZeros && pivotRow[c] == 0.0f)
                continue;
            row[c] -= factor * pivotRow[c];
        }
    };

    pivotSwap(r3, r2, 0);
    pivotSwap(r2, r1, 0);
    pivotSwap(r1, r0, 0);
    if (r0[0] == 0.0f)
        return fail();
    {
        float m1 = r1[0] / r0[0];
        float m2 = r2[0] / r0[0];
        float m3 = r3[0] / r0[0];
        eliminate(r1, r0, m1, 1, true);
        eliminate(r2, r0, m2, 1, true);
        eliminate(r3, r0, m3, 1, true);
    }

    pivotSwap(r3, r2, 1);
    pivotSwap(r2, r1, 1);
    if (r1[1] == 0.0f)
        return fail();
    {
        float m2 = r2[1] / r1[1];
        float m3 = r3[1] / r1[1];
        eliminate(r2, r1, m2, 2, true);
        eliminate(r3, r1, m3, 2, true);
    }

    pivotSwap(r3, r2, 2);
    if (r2[2] == 0.0f)
        return fail();
    eliminate(r3, r2, r3[2] / r2[2], 3, false);

    if (r3[3] == 0.0f)
        return fail();

    // Back substitution from row 3 up; each row is scaled by 1/pivot once the
    // rows below it have been removed from it.
    float s = 1.0f / r3[3];
    for (int c = 4; c < 8; ++c)
        r3[c] *= s;

    float m = r2[3];
    s = 1.0f / r2[2];
    for (int c = 4; c < 8; ++c)
        r2[c] = s * (r2[c] - r3[c] * m);
    m = r1[3];
    for (int c = 4; c < 8; ++c)
        r1[c] -= r3[c] * m;
    m = r0[3];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r3[c] * m;

    m = r1[2];
    s = 1.0f / r1[1];
    for (int c = 4; c < 8; ++c)
        r1[c] = s * (r1[c] - r2[c] * m);
    m = r0[2];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r2[c] * m;

    m = r0[1];
    s = 1.0f / r0[0];
    for (int c = 4; c < 8; ++c)
        r0[c] = s * (r0[c] - r1[c] * m);

    const float* result[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = result[r][4 + c];
    return true;
}

// The closed form: the adjugate from the twelve 2x2 minors of rows 0, 1 and
// of rows 2, 3, divided by the determinant. It is taken only when the
// elimination above could not meet an exactly zero pivot: the determinant,
// relative to the product of the column lengths (which column scaling leaves
// unchanged and which is 1 for orthogonal columns), is far above the rounding
// that elimination on four columns can accumulate (about 1e-5), and every
// entry comes out finite. Anything closer to singular, and any non-finite
// input, goes through the elimination, which then decides success or failure
// exactly as before.
// In lanes: the columns are loaded and transposed into rows R0..R3; the
// minors come out as (s0, s1, s2, s3) of rows 0, 1, (c0, c1, c2, c3) of rows
// 2, 3 and (s4, s5, c4, c5), where s0 = a00 a11 - a10 a01, s1 uses columns
// 0, 2, s2 0, 3, s3 1, 2, s4 1, 3, s5 2, 3 (and the c's the same on rows 2,
// 3); each column of the inverse is then three lane products.
#define DOROD_LANES(v, a, b, c, d) _mm_shuffle_ps((v), (v), _MM_SHUFFLE(d, c, b, a))
bool InvertClosedForm(const Matrix4x4f& in, Matrix4x4f& out)
{
    const float* m = in.m_Data;
    __m128 r0 = _mm_loadu_ps(m);
    __m128 r1 = _mm_loadu_ps(m + 4);
    __m128 r2 = _mm_loadu_ps(m + 8);
    __m128 r3 = _mm_loadu_ps(m + 12);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);

    __m128 sp = _mm_sub_ps(_mm_mul_ps(DOROD_LANES(r0, 0, 0, 0, 1), DOROD_LANES(r1, 1, 2, 3, 2)),
                           _mm_mul_ps(DOROD_LANES(r1, 0, 0, 0, 1), DOROD_LANES(r0, 1, 2, 3, 2)));
    __m128 cp = _mm_sub_ps(_mm_mul_ps(DOROD_LANES(r2, 0, 0, 0, 1), DOROD_LANES(r3, 1, 2, 3, 2)),
                           _mm_mul_ps(DOROD_LANES(r3, 0, 0, 0, 1), DOROD_LANES(r2, 1, 2, 3, 2)));
    __m128 q = _mm_sub_ps(_mm_mul_ps(_mm_shuffle_ps(r0, r2, _MM_SHUFFLE(2, 1, 2, 1)),
                                     _mm_shuffle_ps(r1, r3, _MM_SHUFFLE(3, 3, 3, 3))),
                          _mm_mul_ps(_mm_shuffle_ps(r1, r3, _MM_SHUFFLE(2, 1, 2, 1)),
                                     _mm_shuffle_ps(r0, r2, _MM_SHUFFLE(3, 3, 3, 3))));

    // det = s0 c5 - s1 c4 + s2 c3 + s3 c2 - s4 c1 + s5 c0, summed across lanes.
    __m128 reversedC = _mm_shuffle_ps(q, cp, _MM_SHUFFLE(2, 3, 2, 3)); // c5 c4 c3 c2
    __m128 terms = _mm_mul_ps(_mm_mul_ps(sp, reversedC), _mm_setr_ps(1.0f, -1.0f, 1.0f, 1.0f));
    __m128 rest = _mm_mul_ps(_mm_mul_ps(q, DOROD_LANES(cp, 1, 0, 0, 0)), _mm_setr_ps(-1.0f, 1.0f, 0.0f, 0.0f));
    __m128 det = _mm_add_ps(terms, rest);
    det = _mm_add_ps(det, DOROD_LANES(det, 1, 0, 3, 2));
    det = _mm_add_ps(det, DOROD_LANES(det, 2, 3, 0, 1));

    // The squared column lengths, multiplied together, in every lane. In
    // float: a product that overflows or underflows only sends the matrix to
    // the elimination.
    __m128 lengths = _mm_add_ps(_mm_add_ps(_mm_mul_ps(r0, r0), _mm_mul_ps(r1, r1)),
                                _mm_add_ps(_mm_mul_ps(r2, r2), _mm_mul_ps(r3, r3)));
    lengths = _mm_mul_ps(lengths, DOROD_LANES(lengths, 1, 0, 3, 2));
    lengths = _mm_mul_ps(lengths, DOROD_LANES(lengths, 2, 3, 0, 1));
    const __m128 kRelativeDeterminantSquared = _mm_set1_ps(1e-6f); // relative determinant 1e-3
    __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), det);
    __m128 usable = _mm_and_ps(_mm_cmple_ps(magnitude, _mm_set1_ps(FLT_MAX)),
                               _mm_cmpgt_ps(_mm_mul_ps(det, det), _mm_mul_ps(kRelativeDeterminantSquared, lengths)));
    if ((_mm_movemask_ps(usable) & 1) == 0)
        return false;

    __m128 d = _mm_div_ps(_mm_set1_ps(1.0f), det);
    __m128 even = _mm_mul_ps(d, _mm_setr_ps(1.0f, -1.0f, 1.0f, -1.0f));
    __m128 odd = _mm_mul_ps(d, _mm_setr_ps(-1.0f, 1.0f, -1.0f, 1.0f));

    __m128 mc = _mm_shuffle_ps(q, cp, _MM_SHUFFLE(3, 1, 3, 2)); // c4 c5 c1 c3
    __m128 ca = DOROD_LANES(mc, 1, 1, 0, 3);                    // c5 c5 c4 c3
    __m128 cb = DOROD_LANES(_mm_shuffle_ps(mc, cp, _MM_SHUFFLE(2, 2, 2, 0)), 0, 2, 3, 1); // c4 c2 c2 c1
    __m128 cc = _mm_shuffle_ps(mc, cp, _MM_SHUFFLE(0, 0, 2, 3)); // c3 c1 c0 c0
    __m128 ms = _mm_shuffle_ps(q, sp, _MM_SHUFFLE(3, 1, 1, 0)); // s4 s5 s1 s3
    __m128 sa = DOROD_LANES(ms, 1, 1, 0, 3);
    __m128 sb = DOROD_LANES(_mm_shuffle_ps(ms, sp, _MM_SHUFFLE(2, 2, 2, 0)), 0, 2, 3, 1);
    __m128 sc = _mm_shuffle_ps(ms, sp, _MM_SHUFFLE(0, 0, 2, 3));

    auto column = [](__m128 row, __m128 a, __m128 b, __m128 c, __m128 scale) {
        __m128 v = _mm_sub_ps(_mm_mul_ps(DOROD_LANES(row, 1, 0, 0, 0), a), _mm_mul_ps(DOROD_LANES(row, 2, 2, 1, 1), b));
        v = _mm_add_ps(v, _mm_mul_ps(DOROD_LANES(row, 3, 3, 3, 2), c));
        return _mm_mul_ps(v, scale);
    };
    __m128 o0 = column(r1, ca, cb, cc, even);
    __m128 o1 = column(r0, ca, cb, cc, odd);
    __m128 o2 = column(r3, sa, sb, sc, even);
    __m128 o3 = column(r2, sa, sb, sc, odd);

    // A NaN or infinity anywhere leaves a non-finite sum.
    __m128 zero = _mm_setzero_ps();
    __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(o0, zero), _mm_mul_ps(o1, zero)),
                            _mm_add_ps(_mm_mul_ps(o2, zero), _mm_mul_ps(o3, zero)));
    if (_mm_movemask_ps(_mm_cmpeq_ps(sum, zero)) != 0xF)
        return false;
    _mm_storeu_ps(out.m_Data, o0);
    _mm_storeu_ps(out.m_Data + 4, o1);
    _mm_storeu_ps(out.m_Data + 8, o2);
    _mm_storeu_ps(out.m_Data + 12, o3);
    return true;
}
#undef DOROD_LANES
}

bool InvertMatrix4x4_Full(const Matrix4x4f& in, Matrix4x4f& out)
{
    return InvertClosedForm(in, out) || InvertByElimination(in, out);
}

bool InvertMatrix4x4_General3D(const Matrix4x4f& in, Matrix4x4f& out)
{
    const float* m = in.m_Data;
    // The six terms of the 3x3 determinant go into a positive and a negative
    // sum, which keeps the cancellation to one final addition.
    float positive = 0.0f;
    float negative = 0.0f;
    auto accumulate = [&positive, &negative](float term) {
        if (term < 0.0f)
            negative += term;
        else
            positive += term;
    };
    accumulate(m[0] * m[5] * m[10]);
    accumulate(m[1] * m[6] * m[8]);
    accumulate(m[2] * m[4] * m[9]);
    accumulate(-m[2] * m[5] * m[8]);
    accumulate(-m[1] * m[4] * m[10]);
    accumulate(-m[0] * m[6] * m[9]);
    float det = positive + negative;

    if (static_cast<double>(det * det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    float r[9];
    r[0] = (m[5] * m[10] - m[9] * m[6]) / det;
    r[1] = -(m[1] * m[10] - m[9] * m[2]) / det;
    r[2] = (m[1] * m[6] - m[5] * m[2]) / det;
    r[3] = -(m[4] * m[10] - m[8] * m[6]) / det;
    r[4] = (m[0] * m[10] - m[8] * m[2]) / det;
    r[5] = -(m[0] * m[6] - m[4] * m[2]) / det;
    r[6] = (m[4] * m[9] - m[8] * m[5]) / det;
    r[7] = -(m[0] * m[9] - m[8] * m[1]) / det;
    r[8] = (m[0] * m[5] - m[4] * m[1]) / det;
    float tx = m[12];
    float ty = m[13];
    float tz = m[14];

    float* o = out.m_Data;
    o[0] = r[0];
    o[1] = r[1];
    o[2] = r[2];
    o[3] = 0.0f;
    o[4] = r[3];
    o[5] = r[4];
    o[6] = r[5];
    o[7] = 0.0f;
    o[8] = r[6];
    o[9] = r[7];
    o[10] = r[8];
    o[11] = 0.0f;
    o[12] = -(r[0] * tx + r[3] * ty + r[6] * tz);
    o[13] = -(r[1] * tx + r[4] * ty + r[7] * tz);
    o[14] = -(r[2] * tx + r[5] * ty + r[8] * tz);
    o[15] = 1.0f;
    return true;
}

namespace
{
template <bool Translate>
void TransformPoints(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    // Byte strides inside interleaved data: the points are copied in and out so
    // that no alignment is assumed.
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    for (size_t i = 0; i < count; ++i)
    {
        Vector3f p;
        std::memcpy(&p, src + i * inStride, sizeof(p));
        Vector3f r = Translate ? m.MultiplyPoint3(p) : m.MultiplyVector3(p);
        std::memcpy(dst + i * outStride, &r, sizeof(r));
    }
}
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    TransformPoints<false>(m, in, inStride, out, outStride, count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    TransformPoints<true>(m, in, inStride, out, outStride, count);
}
