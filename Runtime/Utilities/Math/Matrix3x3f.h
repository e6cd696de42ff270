// 3x3 float matrix: rotations, normal matrices and the upper part of affine
// transforms.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

class Matrix4x4f;

// Nine floats in column-major order: element (row r, column c) is m_Data[c * 3 + r].
// The matrix acts on column vectors, so A * B applies B first. A
// default-constructed matrix is uninitialised. Plain value type; any thread.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    // The elements in storage order (column 0 first).
    constexpr Matrix3x3f(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8)
        : m_Data{e0, e1, e2, e3, e4, e5, e6, e7, e8}
    {
    }
    // The three vectors become columns 0, 1 and 2.
    Matrix3x3f(const Vector3f& column0, const Vector3f& column1, const Vector3f& column2);
    // The upper-left 3x3 of m.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const { return Vector3f(m_Data[column * 3], m_Data[column * 3 + 1], m_Data[column * 3 + 2]); }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[column * 3] = v.x;
        m_Data[column * 3 + 1] = v.y;
        m_Data[column * 3 + 2] = v.z;
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();

    // this = this * other (other applied first); other may be this.
    Matrix3x3f& operator*=(const Matrix3x3f& other);
    // Multiplies every element by s.
    Matrix3x3f& operator*=(float s);

    Vector3f MultiplyVector3(const Vector3f& v) const;
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }
    // Transposed matrix times v.
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const;

    Matrix3x3f& Transpose();
    float GetDeterminant() const;

    // Inverts in place through the general 4x4 inverse. On failure (an exactly
    // zero pivot) the matrix becomes zero and the result is false.
    bool Invert();
    // Invert, then transpose: the normal matrix of a transform.
    bool InvertTranspose();

    // Rotation by angle radians counter-clockwise about the unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Ry(y) * Rx(x) * Rz(z) for angles in radians: z is applied first, then x,
    // then y.
    Matrix3x3f& SetEulerAngles(const Vector3f& angles);
    // The rotation taking the unit vector from onto the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    // The rotation whose z axis is view (normalised) with y as close to up as
    // possible. A tiny view or a view parallel to up gives the identity and
    // false; a basis that fails to come out orthonormal gives false with out
    // untouched.
    static bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine packed floats");

// a * b: b applied first.
Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// True when every element difference has magnitude at most epsilon.
bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon = 0.00001f);
