// Rotation quaternion (x, y, z, w) and the conversions between rotation
// representations.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

#include <cmath>

class Matrix3x3f;
class Matrix4x4f;

// Plain value type (16 bytes: x, y, z, w); the identity is (0, 0, 0, 1). The
// product a * b is the Hamilton product: it applies b first, then a. A
// quaternion rotates v as q v q*. Nothing normalises a quaternion unless the
// operation says so. A default-constructed quaternion is uninitialised.
struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    explicit Quaternionf(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 to 3.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Quaternionf& operator+=(const Quaternionf& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
    Quaternionf& operator-=(const Quaternionf& q) { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
    Quaternionf& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Quaternionf& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    // this = this * q (q applied first).
    Quaternionf& operator*=(const Quaternionf& q);

    // Exact comparison of the four components (q and -q compare unequal).
    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const Quaternionf identity;
};

inline constexpr Quaternionf Quaternionf::identity(0.0f, 0.0f, 0.0f, 1.0f);

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is four packed floats, x first");

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator-(const Quaternionf& a) { return Quaternionf(-a.x, -a.y, -a.z, -a.w); }
inline Quaternionf operator*(const Quaternionf& a, float s) { return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& a) { return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Quaternionf operator/(const Quaternionf& a, float s) { return Quaternionf(a.x / s, a.y / s, a.z / s, a.w / s); }

// Hamilton product: (a * b) rotates by b first, then by a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline Quaternionf& Quaternionf::operator*=(const Quaternionf& q)
{
    *this = *this * q;
    return *this;
}

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(SqrMagnitude(q)); }
// Divides by the length: a zero quaternion gives NaNs.
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
// The unit quaternion, or the identity when the length is not above 0.00001.
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float length = Magnitude(q);
    return length > 0.00001f ? q / length : Quaternionf::identity;
}
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// The multiplicative inverse (the conjugate over the squared length).
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) / SqrMagnitude(q); }

// Rotates v by the unit quaternion q (q v q*).
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // v + 2w (u x v) + 2 u x (u x v) with u the vector part: the expanded form
    // of q v q* for a unit q.
    Vector3f u(q.x, q.y, q.z);
    Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// Rotation by angle radians counter-clockwise about the unit axis.
inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// True when a and b are within epsilon of each other, or of each other's
// negation (q and -q are the same rotation).
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 0.00001f)
{
    return SqrMagnitude(a - b) <= epsilon * epsilon || SqrMagnitude(a + b) <= epsilon * epsilon;
}

// Euler rotation orders, named by the order in which the axis rotations are
// applied to a vector.
enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
    // The engine's default: the script conversions and the particles use it.
    kOrderDefault = kOrderZXY
};

// The conversions below are pure functions, safe on any thread.

// The rotation of a rotation matrix, normalised.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);
// The same on the upper-left 3x3 of m.
void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out);

// The rotation matrix of q, without normalising q. The 4x4 form has zero
// translation and bottom row (0, 0, 0, 1).
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);

// Euler angles (radians) to a quaternion for one of the six rotation orders.
// An order outside 0..5 logs an error and returns (0, 0, 0, 0).
Quaternionf EulerToQuaternion(const Vector3f& angles, int order = kOrderDefault);

// A quaternion to Euler angles (radians) of the given order, with the gimbal
// lock handled so that EulerToQuaternion gives the rotation back. An order
// outside 0..5 logs an error and returns (0, 0, 0).
Vector3f QuaternionToEuler(const Quaternionf& q, int order = kOrderDefault);

// The rotation whose z axis looks along view with y as close to up as
// possible. False, with out untouched, when view is tiny or parallel to up.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out);

// The rotation taking direction from onto direction to; the identity when
// either is tiny.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);

// Spherical interpolation along the shorter arc; t is not clamped. Nearly
// equal rotations interpolate linearly and renormalise.
Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t);
