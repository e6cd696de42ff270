#include "Runtime/Utilities/Math/NearestRotation.h"

#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

// The 3x3 singular value decomposition A = U * S * V^T with minimal branching
// (McAdams et al. 2011): Jacobi conjugations by approximate Givens rotations
// diagonalise A^T A into V, the columns of A * V are sorted by length, and a
// QR factorisation by Givens rotations gives U. Both rotations are kept as
// quaternions so that they stay proper rotations; R = U * V^T.

namespace
{
const float kGamma = 5.8284273f;     // 3 + 2 sqrt(2)
const float kCosPiOver8 = 0.9238795f;
const float kSinPiOver8 = 0.38268343f;
const float kSqrtHalf = 0.70710677f;
const float kQREpsilon = 1e-15f;
const int kJacobiSweeps = 5;

typedef float Matrix3[3][3]; // [row][column]

// The hardware estimate refined by two Newton-Raphson steps. At 0 the estimate
// (infinity) is kept: a refinement step would turn it into a NaN.
float ReciprocalSqrt(float x)
{
    float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
    if (x == 0.0f)
        return y;
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return y;
}

// The quaternion of a rotation by the angle whose half has cosine ch and sine
// sh, in the plane of axes p and q, turning p towards q. k is the third axis;
// (p, q, k) is a cyclic order of (0, 1, 2) when sign is 1 and the other
// order when sign is -1.
Quaternionf PlaneRotation(int k, float ch, float sh, float sign)
{
    Quaternionf r(0.0f, 0.0f, 0.0f, ch);
    r[k] = sign * sh;
    return r;
}

// m = m * G where G turns axis p towards axis q by the angle of (c, s):
// column p becomes c * p + s * q, column q becomes -s * p + c * q.
void RotateColumns(Matrix3& m, int p, int q, float c, float s)
{
    for (int r = 0; r < 3; ++r)
    {
        float mp = m[r][p];
        float mq = m[r][q];
        m[r][p] = c * mp + s * mq;
        m[r][q] = -s * mp + c * mq;
    }
}

// m = G^T * m for the same G: row p becomes c * p + s * q, row q becomes
// -s * p + c * q.
void RotateRows(Matrix3& m, int p, int q, float c, float s)
{
    for (int col = 0; col < 3; ++col)
    {
        float mp = m[p][col];
        float mq = m[q][col];
        m[p][col] = c * mp + s * mq;
        m[q][col] = -s * mp + c * mq;
    }
}

// One Jacobi step on the symmetric S in the (p, q) plane: an approximate Givens
// rotation reduces S(p, q), S becomes G^T S G and V accumulates G.
void JacobiConjugation(Matrix3& s, Quaternionf& v, int p, int q, int k)
{
    float ch = 2.0f * (s[p][p] - s[q][q]);
    float sh = s[p][q];
    bool accurate = kGamma * sh * sh < ch * ch;
    float w = ReciprocalSqrt(ch * ch + sh * sh);
    ch = accurate ? w * ch : kCosPiOver8;
    sh = accurate ? w * sh : kSinPiOver8;
    float c = ch * ch - sh * sh;
    float sn = 2.0f * sh * ch;
    RotateColumns(s, p, q, c, sn);
    RotateRows(s, p, q, c, sn);
    v = v * PlaneRotation(k, ch, sh, 1.0f);
}

// Swaps columns i and j of B when column i is shorter, negating one of them so
// that V stays a proper rotation (a quarter turn about the third axis).
void SortColumns(Matrix3& b, Quaternionf& v, float rho[3], int i, int j, int k, float sign)
{
    if (!(rho[i] < rho[j]))
        return;
    for (int r = 0; r < 3; ++r)
    {
        float bi = b[r][i];
        b[r][i] = b[r][j];
        b[r][j] = -bi;
    }
    std::swap(rho[i], rho[j]);
    v = v * PlaneRotation(k, kSqrtHalf, kSqrtHalf, sign);
}

// One Givens rotation of the QR factorisation: zeroes B(q, p) against the
// pivot B(p, p) and accumulates the rotation into U.
void QRGivens(Matrix3& b, Quaternionf& u, int p, int q, int k, float sign)
{
    float a1 = b[p][p];
    float a2 = b[q][p];
    float rho = std::sqrt(a1 * a1 + a2 * a2);
    float sh = rho > kQREpsilon ? a2 : 0.0f;
    float ch = std::fabs(a1) + std::max(rho, kQREpsilon);
    if (a1 < 0.0f)
        std::swap(sh, ch);
    float w = ReciprocalSqrt(ch * ch + sh * sh);
    ch *= w;
    sh *= w;
    float c = ch * ch - sh * sh;
    float s = 2.0f * sh * ch;
    RotateRows(b, p, q, c, s);
    u = u * PlaneRotation(k, ch, sh, sign);
}

Quaternionf NormalizeFast(const Quaternionf& q)
{
    return q * ReciprocalSqrt(SqrMagnitude(q));
}
}

Quaternionf NearestRotation(const Matrix4x4f& m)
{
    Matrix3 a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = m.Get(r, c);

    // S = A^T A.
    Matrix3 s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s[r][c] = a[0][r] * a[0][c] + a[1][r] * a[1][c] + a[2][r] * a[2][c];

    Quaternionf qV = Quaternionf::identity;
    for (int sweep = 0; sweep < kJacobiSweeps; ++sweep)
    {
        JacobiConjugation(s, qV, 0, 1, 2);
        JacobiConjugation(s, qV, 1, 2, 0);
        JacobiConjugation(s, qV, 2, 0, 1);
    }
    qV = NormalizeFast(qV);

    Matrix3x3f v;
    QuaternionToMatrix(qV, v);

    // B = A V.
    Matrix3 b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            b[r][c] = a[r][0] * v.Get(0, c) + a[r][1] * v.Get(1, c) + a[r][2] * v.Get(2, c);

    float rho[3];
    for (int c = 0; c < 3; ++c)
        rho[c] = b[0][c] * b[0][c] + b[1][c] * b[1][c] + b[2][c] * b[2][c];
    SortColumns(b, qV, rho, 0, 1, 2, 1.0f);
    SortColumns(b, qV, rho, 0, 2, 1, -1.0f);
    SortColumns(b, qV, rho, 1, 2, 0, 1.0f);

    Quaternionf qU = Quaternionf::identity;
    QRGivens(b, qU, 0, 1, 2, 1.0f);
    QRGivens(b, qU, 0, 2, 1, -1.0f);
    QRGivens(b, qU, 1, 2, 0, 1.0f);
    qU = NormalizeFast(qU);

    Matrix3x3f u;
    QuaternionToMatrix(qU, u);
    QuaternionToMatrix(qV, v);
    Matrix3x3f rotation = u * v.Transpose();

    Quaternionf result;
    MatrixToQuaternion(rotation, result);
    return result;
}
