// Three-component float vector: positions, directions, scales, Euler angles.
#pragma once

#include "Runtime/Utilities/Math/MathUtils.h"

#include <cmath>

// Plain value type (12 bytes, x, y, z), copied by value. A default-constructed
// vector is uninitialised; Vector3f{} is zero.
struct Vector3f
{
    float x, y, z;

    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0, 1 or 2.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    // Exact comparison; see CompareApproximately for a tolerance.
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
inline constexpr Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
inline constexpr Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);

static_assert(sizeof(Vector3f) == 12, "Vector3f is three packed floats");

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator-(const Vector3f& a) { return Vector3f(-a.x, -a.y, -a.z); }
inline Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed cross product: Cross(xAxis, yAxis) is zAxis.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& a) { return Dot(a, a); }
inline float Magnitude(const Vector3f& a) { return std::sqrt(SqrMagnitude(a)); }
// Divides by the length: a zero vector gives NaNs (use NormalizeSafe or
// NormalizeRobust for input that may be zero).
inline Vector3f Normalize(const Vector3f& a) { return a / Magnitude(a); }
// The unit vector, or defaultValue when the length is not above 0.00001.
inline Vector3f NormalizeSafe(const Vector3f& a, const Vector3f& defaultValue = Vector3f::zero)
{
    float length = Magnitude(a);
    return length > 0.00001f ? a / length : defaultValue;
}
inline Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t) { return from + (to - from) * t; }
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
}
inline Vector3f Abs(const Vector3f& a) { return Vector3f(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)); }
inline bool IsFinite(const Vector3f& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// True when the distance between a and b is at most epsilon.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = 0.00001f)
{
    return SqrMagnitude(a - b) <= epsilon * epsilon;
}

// Direction-vector helpers. Pure functions, any thread; they never log.

// Spherical interpolation of the directions of a and b with linear
// interpolation of their lengths. Nearly parallel or tiny inputs interpolate
// linearly; opposite directions turn about a perpendicular of a.
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t);

// Makes a a unit vector ((1, 0, 0) when it is tiny) and b a unit vector
// perpendicular to it (an arbitrary perpendicular when b is parallel to a).
void OrthoNormalize(Vector3f& a, Vector3f& b);

// A unit vector perpendicular to the unit vector n. n must not be zero.
Vector3f OrthoNormalVectorFast(const Vector3f& n);

// Normalises v without overflow or loss for tiny components: components of
// magnitude at most epsilon count as 0, a zero vector gives (0, 1, 0) with
// invLength 0. invLength receives 1/|v| of the thresholded vector.
Vector3f NormalizeRobust(const Vector3f& v, float& invLength, float epsilon);
