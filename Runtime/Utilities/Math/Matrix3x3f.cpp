/*
 * Builds, multiplies, inverts and compares 3x3 matrices through column-major element access. The
 * Set methods overwrite all nine elements, so they work on an uninitialised matrix, and return it
 * for chaining. Euler angles are composed from three axis-angle matrices, and inversion goes
 * through the 4x4 code and back.
 */
#include "Runtime/Utilities/Math/Matrix3x3f.h"

#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cmath>
#include <utility>

// Constant initialisation: both constants are in place before any dynamic
// initialiser of any translation unit runs.
constinit const Matrix3x3f Matrix3x3f::identity(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
constinit const Matrix3x3f Matrix3x3f::zero(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

Matrix3x3f::Matrix3x3f(const Vector3f& column0, const Vector3f& column1, const Vector3f& column2)
{
    SetColumn(0, column0);
    SetColumn(1, column1);
    SetColumn(2, column2);
}

// Keeps rows and columns 0 to 2, so a translation in column 3 is dropped.
Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

// The product is complete in a temporary before the assignment, so no element is overwritten while
// it is still needed.
Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    *this = *this * other;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(float s)
{
    for (float& e : m_Data)
        e *= s;
    return *this;
}

Vector3f Matrix3x3f::MultiplyVector3(const Vector3f& v) const
{
    return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                    m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                    m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
}

// Dotting v with each column multiplies by the transpose without building it. For a pure rotation
// this undoes MultiplyVector3.
Vector3f Matrix3x3f::MultiplyVector3Transpose(const Vector3f& v) const
{
    return Vector3f(Dot(GetColumn(0), v), Dot(GetColumn(1), v), Dot(GetColumn(2), v));
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

// Expands along row 0. Columns (1, 2, 3), (4, 5, 6), (7, 8, 10) give 1 * 2 - 4 * (-4) + 7 * (-3) =
// -3.
float Matrix3x3f::GetDeterminant() const
{
    return Get(0, 0) * (Get(1, 1) * Get(2, 2) - Get(1, 2) * Get(2, 1)) -
           Get(0, 1) * (Get(1, 0) * Get(2, 2) - Get(1, 2) * Get(2, 0)) +
           Get(0, 2) * (Get(1, 0) * Get(2, 1) - Get(1, 1) * Get(2, 0));
}

bool Matrix3x3f::Invert()
{
    // Widening adds a fourth row and column taken from the identity, so the upper 3x3 of the 4x4
    // inverse is the inverse wanted here.
    Matrix4x4f m(*this);
    bool inverted = InvertMatrix4x4_Full(m, m);
    *this = Matrix3x3f(m);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    bool inverted = Invert();
    // Also runs after a failed inversion, where transposing the zero matrix changes nothing.
    Transpose();
    return inverted;
}

// The axis is not normalised here; another length would scale and skew the result. A quarter turn
// about z has c = 0, s = 1, t = 1, so column 0 becomes (0, 1, 0): x turns to y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    float x = axis.x;
    float y = axis.y;
    float z = axis.z;
    SetColumn(0, Vector3f(c + t * x * x, t * x * y + s * z, t * x * z - s * y));
    SetColumn(1, Vector3f(t * x * y - s * z, c + t * y * y, t * y * z + s * x));
    SetColumn(2, Vector3f(t * x * z + s * y, t * y * z - s * x, c + t * z * z));
    return *this;
}

Matrix3x3f& Matrix3x3f::SetEulerAngles(const Vector3f& angles)
{
    Matrix3x3f rx, ry, rz;
    rx.SetAxisAngle(Vector3f::xAxis, angles.x);
    ry.SetAxisAngle(Vector3f::yAxis, angles.y);
    rz.SetAxisAngle(Vector3f::zAxis, angles.z);
    *this = ry * rx * rz;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float e = Dot(from, to);
    // For nearly equal directions the cross product below approaches zero and h would divide by
    // it.
    if (static_cast<double>(e) > 0.999999)
        return SetIdentity();

    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite directions: the half turn about an axis perpendicular to from.
        Vector3f left(0.0f, from.z, -from.y);
        // The first perpendicular vanishes when from lies along x, so a second one, built from x
        // and z, takes over.
        if (left.y * left.y + left.z * left.z < 0.000001f)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        Vector3f up = Cross(left, from);
        // The half turn is 2 * u * u^T - I. For from = (0, 0, 1), left is (0, 1, 0) and up is (1,
        // 0, 0), giving the diagonal (1, -1, -1).
        const float u[3] = {up.x, up.y, up.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = 2.0f * u[r] * u[c] - (r == c ? 1.0f : 0.0f);
        return *this;
    }

    Vector3f v = Cross(from, to);
    // For unit inputs h equals 1 / (1 + e), with e the cosine of the angle. The loop writes the
    // symmetric part, and the six updates after it add the cross-product matrix of v, which sets
    // the turning direction.
    float h = (1.0f - e) / Dot(v, v);
    const float w[3] = {v.x, v.y, v.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = h * w[r] * w[c] + (r == c ? e : 0.0f);
    Get(1, 0) += v.z;
    Get(0, 1) -= v.z;
    Get(2, 0) -= v.y;
    Get(0, 2) += v.y;
    Get(2, 1) += v.x;
    Get(1, 2) -= v.x;
    return *this;
}

bool Matrix3x3f::LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out)
{
    float viewLength = Magnitude(view);
    if (viewLength < 0.00001f)
    {
        out.SetIdentity();
        return false;
    }
    Vector3f z = view / viewLength;

    Vector3f x = Cross(up, z);
    // This length is |up| times the sine of the angle to view, so a very short up fails as well as
    // a parallel one.
    float xLength = Magnitude(x);
    if (xLength < 0.00001f)
    {
        out.SetIdentity();
        return false;
    }
    x /= xLength;

    Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 0.000001f)
        return false;

    out = Matrix3x3f(x, y, z);
    return true;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r.Get(row, c) = a.Get(row, 0) * b.Get(0, c) + a.Get(row, 1) * b.Get(1, c) + a.Get(row, 2) * b.Get(2, c);
    return r;
}

bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon)
{
    for (int i = 0; i < 9; ++i)
    {
        // Written as a negated <= so that a NaN difference counts as unequal.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    }
    return true;
}
