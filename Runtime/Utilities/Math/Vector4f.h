// Four-component float vector: homogeneous points, shader constants, borders.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

#include <cmath>

// Plain value type (16 bytes, x, y, z, w), copied by value. A
// default-constructed vector is uninitialised; Vector4f{} is zero.
struct Vector4f
{
    // GetPtr and operator[] reach y, z and w by their offset from x, so these four must stay
    // contiguous and in this order.
    float x, y, z, w;

    // Being defaulted is what lets Vector4f{} zero the members; a hand-written empty body would
    // leave them unset there too.
    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // For a homogeneous position inW is usually 1, so that a 4x4 matrix applies its translation; 0
    // makes a direction that ignores it.
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}
    // Reads four floats from v, which must not be null. Explicit, so a float pointer never turns
    // into a vector unasked.
    explicit Vector4f(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

    void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 to 3.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    Vector3f xyz() const { return Vector3f(x, y, z); }

    Vector4f& operator+=(const Vector4f& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    Vector4f& operator-=(const Vector4f& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    Vector4f& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    // s is a copy, so v /= v.w divides all four components by the original w even though w itself
    // changes.
    Vector4f& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    // Exact comparison; see CompareApproximately for a tolerance.
    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    // A vector holding a NaN is unequal even to itself.
    bool operator!=(const Vector4f& v) const { return !(*this == v); }

    // The type is still incomplete inside its own body, so the constants are only declared here
    // and get their constexpr definitions below.
    static const Vector4f zero;
    static const Vector4f one;
};

inline constexpr Vector4f Vector4f::zero(0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr Vector4f Vector4f::one(1.0f, 1.0f, 1.0f, 1.0f);

static_assert(sizeof(Vector4f) == 16, "Vector4f is four packed floats");

inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator-(const Vector4f& a) { return Vector4f(-a.x, -a.y, -a.z, -a.w); }
inline Vector4f operator*(const Vector4f& a, float s) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Vector4f operator*(float s, const Vector4f& a) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
inline Vector4f operator/(const Vector4f& a, float s) { return Vector4f(a.x / s, a.y / s, a.z / s, a.w / s); }

// Component-wise product.
inline Vector4f Scale(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
// w takes part like any other component: two points with w = 1 get 1 more than the Vector3f
// product of their x, y and z.
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Vector4f& a) { return Dot(a, a); }
// Squaring overflows to infinity once a component passes about 1.8e19, and the length is then
// infinite too.
inline float Magnitude(const Vector4f& a) { return std::sqrt(SqrMagnitude(a)); }
// Divides by the length: a zero vector gives NaNs.
inline Vector4f Normalize(const Vector4f& a) { return a / Magnitude(a); }
// t is not clamped, so values outside 0 to 1 extrapolate. Rounding can leave the result at t = 1
// slightly off to.
inline Vector4f Lerp(const Vector4f& from, const Vector4f& to, float t) { return from + (to - from) * t; }
// std::fmin returns the other operand when one is NaN, so a NaN survives only where both inputs
// have it; Max behaves alike.
inline Vector4f Min(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z), std::fmin(a.w, b.w));
}
inline Vector4f Max(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), std::fmax(a.w, b.w));
}

// True when the distance between a and b is at most epsilon.
inline bool CompareApproximately(const Vector4f& a, const Vector4f& b, float epsilon = 0.00001f)
{
    // Comparing squares saves the root. A NaN component makes the result false.
    return SqrMagnitude(a - b) <= epsilon * epsilon;
}
