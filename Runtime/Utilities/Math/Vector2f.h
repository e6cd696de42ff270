// Two-component float vector: points, texture coordinates, UI sizes.
#pragma once

#include "Runtime/Utilities/Math/MathUtils.h"

#include <cmath>

// Plain value type (8 bytes, x then y), copied by value. A default-constructed
// vector is uninitialised; Vector2f{} is zero.
struct Vector2f
{
    float x, y;

    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}
    explicit Vector2f(const float* v) : x(v[0]), y(v[1]) {}

    void Set(float inX, float inY) { x = inX; y = inY; }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // i must be 0 or 1.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }

    // Exact comparison; see CompareApproximately for a tolerance.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const Vector2f zero;
    static const Vector2f one;
};

inline constexpr Vector2f Vector2f::zero(0.0f, 0.0f);
inline constexpr Vector2f Vector2f::one(1.0f, 1.0f);

static_assert(sizeof(Vector2f) == 8, "Vector2f is two packed floats");

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator-(const Vector2f& a) { return Vector2f(-a.x, -a.y); }
inline Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator/(const Vector2f& a, float s) { return Vector2f(a.x / s, a.y / s); }

// Component-wise product.
inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& a) { return Dot(a, a); }
inline float Magnitude(const Vector2f& a) { return std::sqrt(SqrMagnitude(a)); }
// Divides by the length: a zero vector gives NaNs (use NormalizeSafe for input
// that may be zero).
inline Vector2f Normalize(const Vector2f& a) { return a / Magnitude(a); }
// The unit vector, or defaultValue when the length is not above 0.00001.
inline Vector2f NormalizeSafe(const Vector2f& a, const Vector2f& defaultValue = Vector2f::zero)
{
    float length = Magnitude(a);
    return length > 0.00001f ? a / length : defaultValue;
}
inline Vector2f Lerp(const Vector2f& from, const Vector2f& to, float t) { return from + (to - from) * t; }
inline Vector2f Min(const Vector2f& a, const Vector2f& b) { return Vector2f(std::fmin(a.x, b.x), std::fmin(a.y, b.y)); }
inline Vector2f Max(const Vector2f& a, const Vector2f& b) { return Vector2f(std::fmax(a.x, b.x), std::fmax(a.y, b.y)); }
inline Vector2f Abs(const Vector2f& a) { return Vector2f(std::fabs(a.x), std::fabs(a.y)); }

// True when the distance between a and b is at most epsilon.
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = 0.00001f)
{
    return SqrMagnitude(a - b) <= epsilon * epsilon;
}
