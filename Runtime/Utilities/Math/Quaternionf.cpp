/*
 * Converts rotations between quaternions, matrices and Euler angles, and builds or blends
 * quaternions. The matrix conversions run through two templates that take an element accessor, so
 * the 3x3 and 4x4 overloads share their arithmetic. Rotations built from directions are first made
 * as a 3x3 matrix and then pass through the same matrix conversion. The two Euler functions must
 * agree on what each order means, because one undoes the other.
 */
#include "Runtime/Utilities/Math/Quaternionf.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cmath>
#include <cstdio>

namespace
{
// m(r, c) read through a callable, so that the 3x3 and the upper-left 3x3 of a
// 4x4 share one conversion.
template <class Element>
Quaternionf RotationMatrixToQuaternion(Element m)
{
    Quaternionf q;
    float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0.0f)
    {
        // For a unit quaternion the trace is 4w² - 1, so s is 2w and each difference of mirrored
        // elements is 4w times one component. The identity has trace 3, giving s = 2 and w = 1. A
        // positive trace keeps s above 1, so the division below is well conditioned.
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        float f = 0.5f / s;
        q.x = f * (m(2, 1) - m(1, 2));
        q.y = f * (m(0, 2) - m(2, 0));
        q.z = f * (m(1, 0) - m(0, 1));
    }
    else
    {
        // Build from the largest diagonal element, where the square root is
        // well away from zero.
        static const int kNext[3] = {1, 2, 0};
        int i = m(1, 1) > m(0, 0) ? 1 : 0;
        if (m(2, 2) > m(i, i))
            i = 2;
        int j = kNext[i];
        int k = kNext[j];
        // Here s is twice component i. A half turn about y has diagonal (-1, 1, -1): i = 1, j = 2,
        // k = 0 and s = 2, so y = 1 and the rest are 0. The cyclic order of i, j, k is what gives
        // w its right sign.
        float s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
        float* v = &q.x;
        v[i] = s * 0.5f;
        float f = 0.5f / s;
        q.w = f * (m(k, j) - m(j, k));
        v[j] = f * (m(j, i) + m(i, j));
        v[k] = f * (m(k, i) + m(i, k));
    }
    // Removes the length error left by rounding or by a slightly non-orthogonal matrix.
    return q / Magnitude(q);
}

template <class Element>
void FillRotationMatrix(const Quaternionf& q, Element m)
{
    float x = q.x, y = q.y, z = q.z, w = q.w;
    // Column c is where axis c lands: a quarter turn about z has z = w = 0.7071, so m(0, 0) = 0
    // and m(1, 0) = 1.
    m(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    m(1, 0) = 2.0f * (x * y + w * z);
    m(2, 0) = 2.0f * (x * z - w * y);
    m(0, 1) = 2.0f * (x * y - w * z);
    m(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    m(2, 1) = 2.0f * (y * z + w * x);
    m(0, 2) = 2.0f * (x * z + w * y);
    m(1, 2) = 2.0f * (y * z - w * x);
    m(2, 2) = 1.0f - 2.0f * (x * x + y * y);
}

void LogInvalidRotationOrder(const char* function, int order)
{
    char message[128];
    std::snprintf(message, sizeof(message), "%s: invalid rotation order %d (valid orders are 0 to 5)", function, order);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// The arcsine of v clamped to [-1, 1], taken in double precision.
float ClampedAsin(float v)
{
    // Rounding can push a doubled product just past 1, where the arcsine is NaN. A NaN input fails
    // both comparisons and passes through.
    double d = v < -1.0f ? -1.0 : (v > 1.0f ? 1.0 : static_cast<double>(v));
    return static_cast<float>(std::asin(d));
}
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out)
{
    out = RotationMatrixToQuaternion([&m](int r, int c) { return m.Get(r, c); });
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out)
{
    out = RotationMatrixToQuaternion([&m](int r, int c) { return m.Get(r, c); });
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    FillRotationMatrix(q, [&out](int r, int c) -> float& { return out.Get(r, c); });
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    FillRotationMatrix(q, [&out](int r, int c) -> float& { return out.Get(r, c); });
    // The shared fill writes only the nine rotation elements, so the other seven are set here and
    // out may arrive uninitialised.
    out.m_Data[3] = 0.0f;
    out.m_Data[7] = 0.0f;
    out.m_Data[11] = 0.0f;
    out.m_Data[12] = 0.0f;
    out.m_Data[13] = 0.0f;
    out.m_Data[14] = 0.0f;
    out.m_Data[15] = 1.0f;
}

Quaternionf EulerToQuaternion(const Vector3f& angles, int order)
{
    Quaternionf qX(std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f));
    Quaternionf qY(0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f));
    Quaternionf qZ(0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f));
    // The rightmost factor acts first, so each product reads backwards from the name of its order.
    switch (order)
    {
        case kOrderXYZ: return qZ * qY * qX;
        case kOrderXZY: return qY * qZ * qX;
        case kOrderYZX: return qX * qZ * qY;
        case kOrderYXZ: return qZ * qX * qY;
        case kOrderZXY: return qY * qX * qZ;
        case kOrderZYX: return qX * qY * qZ;
        default:
            LogInvalidRotationOrder("EulerToQuaternion", order);
            return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

Vector3f QuaternionToEuler(const Quaternionf& q, int order)
{
    // Assumes a unit q. The doubled products and the sums of squares are then elements of its
    // rotation matrix; for kOrderZXY, 2K is m(1, 2) = -sin(x), so a 30 degree turn about x gives K
    // = -0.25 and x = asin(0.5). The middle angle stays within a quarter turn either way, so the
    // angles can differ from those that built q while the rotation is the same.
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float A = x * z + y * w;
    float B = x * y + z * w;
    float C = z * w - x * y;
    float D = x * z - y * w;
    float I = x * w - y * z;
    float K = y * z - x * w;
    float L = y * z + x * w;
    float N = x * y - z * w;
    float U = y * w - x * z;
    float xx = x * x, yy = y * y, zz = z * z, ww = w * w;

    // Outside the lock band the normal formulas apply; at or beyond it (and for
    // a NaN) one angle is fixed at 0 and the other two are read together.
    auto unlocked = [](float lock) { return std::fabs(lock) < 0.499999f; };

    switch (order)
    {
        case kOrderXYZ:
            if (unlocked(D))
                return Vector3f(std::atan2(2.0f * L, ww - xx - yy + zz), -ClampedAsin(2.0f * D), std::atan2(2.0f * B, ww + xx - yy - zz));
            return Vector3f(0.0f, -ClampedAsin(2.0f * D), std::atan2(D * I + L * A, I * L - A * D));
        case kOrderXZY:
            if (unlocked(B))
                return Vector3f(std::atan2(2.0f * I, ww - xx + yy - zz), std::atan2(2.0f * U, ww + xx - yy - zz), ClampedAsin(2.0f * B));
            return Vector3f(0.0f, std::atan2(B * L + I * N, I * L - B * N), ClampedAsin(2.0f * B));
        case kOrderYZX:
            if (unlocked(N))
                return Vector3f(std::atan2(2.0f * L, ww - xx + yy - zz), std::atan2(2.0f * A, ww + xx - yy - zz), -ClampedAsin(2.0f * N));
            return Vector3f(std::atan2(N * U + A * B, A * U - B * N), 0.0f, -ClampedAsin(2.0f * N));
        case kOrderYXZ:
            if (unlocked(L))
                return Vector3f(ClampedAsin(2.0f * L), std::atan2(2.0f * U, ww - xx - yy + zz), std::atan2(2.0f * C, ww - xx + yy - zz));
            return Vector3f(ClampedAsin(2.0f * L), 0.0f, std::atan2(L * A + U * K, A * U - L * K));
        case kOrderZXY:
            if (unlocked(K))
                return Vector3f(-ClampedAsin(2.0f * K), std::atan2(2.0f * A, ww - xx - yy + zz), std::atan2(2.0f * B, ww - xx + yy - zz));
            // At lock both arguments of the normal arctangents shrink to zero. These products
            // reduce to atan2(2yw, ww - yy), scaled by xx + zz, which is twice the angle of (w,
            // y): the whole remaining turn about y once z is 0. The other orders do the same with
            // their free axis.
            return Vector3f(-ClampedAsin(2.0f * K), std::atan2(B * L + I * N, I * L - B * N), 0.0f);
        case kOrderZYX:
            if (unlocked(A))
                return Vector3f(std::atan2(2.0f * I, ww - xx - yy + zz), ClampedAsin(2.0f * A), std::atan2(2.0f * C, ww + xx - yy - zz));
            return Vector3f(std::atan2(A * B + C * D, C * B - A * D), ClampedAsin(2.0f * A), 0.0f);
        default:
            LogInvalidRotationOrder("QuaternionToEuler", order);
            return Vector3f(0.0f, 0.0f, 0.0f);
    }
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!Matrix3x3f::LookRotationToMatrix(view, up, m))
        return false;
    MatrixToQuaternion(m, out);
    return true;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    float fromLength = Magnitude(from);
    float toLength = Magnitude(to);
    // Must come before the divisions below, which need non-zero lengths.
    if (fromLength < 0.00001f || toLength < 0.00001f)
        return Quaternionf::identity;
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    float dot = Dot(q1, q2);
    Quaternionf target = q2;
    // q and -q are the same rotation: take the shorter arc.
    if (dot < 0.0f)
    {
        dot = -dot;
        target = -q2;
    }
    if (dot < 0.95f)
    {
        // For unit inputs dot is now in [0, 0.95), so the angle lies between about 0.318 and a
        // quarter turn and its sine stays above 0.31. With dot = 0 and t = 0.5 both weights are
        // 0.7071.
        float angle = std::acos(dot);
        return (q1 * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) / std::sin(angle);
    }
    // Close rotations: the sine ratio loses precision, so interpolate linearly
    // and renormalise.
    return Normalize(q1 + (target - q1) * t);
}
