// The solver's single-precision value types and the small operations on them.
// The solver is compiled without floating-point contraction, so every result
// here is the same on every run and every machine of one build.
#pragma once

#include <cmath>
#include <cstdint>

#include "Modules/Physics2D/Solver/rb2Settings.h"

// Whether x is neither NaN nor infinite.
inline bool rb2IsValid(float x)
{
    return std::isfinite(x);
}

// The one sine-and-cosine evaluation of the solver: every rotation is built
// through it.
void rb2SinCos(float angle, float* s, float* c);

struct rb2Vec2
{
    rb2Vec2() = default;
    constexpr rb2Vec2(float xIn, float yIn) : x(xIn), y(yIn) {}

    void SetZero() { x = 0.0f; y = 0.0f; }
    void Set(float xIn, float yIn) { x = xIn; y = yIn; }

    rb2Vec2 operator-() const { return rb2Vec2(-x, -y); }
    float operator()(int32_t i) const { return i == 0 ? x : y; }
    float& operator()(int32_t i) { return i == 0 ? x : y; }
    void operator+=(const rb2Vec2& v) { x += v.x; y += v.y; }
    void operator-=(const rb2Vec2& v) { x -= v.x; y -= v.y; }
    void operator*=(float a) { x *= a; y *= a; }

    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }

    // Scales to unit length and returns the old length; a vector shorter
    // than rb2_epsilon is left as it is and 0 is returned.
    float Normalize()
    {
        float length = Length();
        if (length < rb2_epsilon)
            return 0.0f;
        float inv = 1.0f / length;
        x *= inv;
        y *= inv;
        return length;
    }

    bool IsValid() const { return rb2IsValid(x) && rb2IsValid(y); }

    // The vector turned by +90 degrees: (-y, x).
    rb2Vec2 Skew() const { return rb2Vec2(-y, x); }

    float x, y;
};

struct rb2Vec3
{
    rb2Vec3() = default;
    constexpr rb2Vec3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}

    void SetZero() { x = 0.0f; y = 0.0f; z = 0.0f; }
    void Set(float xIn, float yIn, float zIn) { x = xIn; y = yIn; z = zIn; }

    rb2Vec3 operator-() const { return rb2Vec3(-x, -y, -z); }
    void operator+=(const rb2Vec3& v) { x += v.x; y += v.y; z += v.z; }
    void operator-=(const rb2Vec3& v) { x -= v.x; y -= v.y; z -= v.z; }
    void operator*=(float s) { x *= s; y *= s; z *= s; }

    float x, y, z;
};

// A 2x2 matrix stored by columns.
struct rb2Mat22
{
    rb2Mat22() = default;
    rb2Mat22(const rb2Vec2& c1, const rb2Vec2& c2) : ex(c1), ey(c2) {}
    rb2Mat22(float a11, float a12, float a21, float a22) : ex(a11, a21), ey(a12, a22) {}

    void Set(const rb2Vec2& c1, const rb2Vec2& c2) { ex = c1; ey = c2; }
    void SetIdentity() { ex.Set(1.0f, 0.0f); ey.Set(0.0f, 1.0f); }
    void SetZero() { ex.SetZero(); ey.SetZero(); }

    // The inverse; a singular matrix gives the zero matrix.
    rb2Mat22 GetInverse() const;
    // Solves A * x = b; a singular matrix gives zero.
    rb2Vec2 Solve(const rb2Vec2& b) const;

    rb2Vec2 ex, ey;
};

// A 3x3 matrix stored by columns.
struct rb2Mat33
{
    rb2Mat33() = default;
    rb2Mat33(const rb2Vec3& c1, const rb2Vec3& c2, const rb2Vec3& c3) : ex(c1), ey(c2), ez(c3) {}

    void SetZero() { ex.SetZero(); ey.SetZero(); ez.SetZero(); }

    // Solves A * x = b by Cramer's rule; a zero determinant gives zero.
    rb2Vec3 Solve33(const rb2Vec3& b) const;
    // Solves the upper-left 2x2 block; a zero determinant gives zero.
    rb2Vec2 Solve22(const rb2Vec2& b) const;
    // The inverse of the upper-left 2x2 block, third row and column zero.
    void GetInverse22(rb2Mat33* out) const;
    // The inverse of this symmetric matrix.
    void GetSymInverse33(rb2Mat33* out) const;

    rb2Vec3 ex, ey, ez;
};

// A rotation: the sine and cosine of its angle.
struct rb2Rot
{
    rb2Rot() = default;
    explicit rb2Rot(float angle) { rb2SinCos(angle, &s, &c); }

    void Set(float angle) { rb2SinCos(angle, &s, &c); }
    void SetIdentity() { s = 0.0f; c = 1.0f; }
    float GetAngle() const { return std::atan2(s, c); }
    rb2Vec2 GetXAxis() const { return rb2Vec2(c, s); }
    rb2Vec2 GetYAxis() const { return rb2Vec2(-s, c); }

    float s, c;
};

// A placement: translation p and rotation q.
struct rb2Transform
{
    rb2Transform() = default;
    rb2Transform(const rb2Vec2& position, const rb2Rot& rotation) : p(position), q(rotation) {}

    void SetIdentity() { p.SetZero(); q.SetIdentity(); }
    void Set(const rb2Vec2& position, float angle) { p = position; q.Set(angle); }

    rb2Vec2 p;
    rb2Rot q;
};

// The motion of a body over a step, for continuous collision.
struct rb2Sweep
{
    // The transform at fraction beta of the interval [alpha0, 1].
    void GetTransform(rb2Transform* xf, float beta) const;
    // Moves c0 and a0 forward to the step fraction alpha.
    void Advance(float alpha);
    // Brings a0 into [0, 2pi), moving a by the same amount.
    void Normalize();

    rb2Vec2 localCenter;
    rb2Vec2 c0, c;
    float a0, a;
    float alpha0;
};

// An axis-aligned box.
struct rb2AABB
{
    bool IsValid() const;
    rb2Vec2 GetCenter() const;
    rb2Vec2 GetExtents() const;
    float GetPerimeter() const;
    void Combine(const rb2AABB& aabb);
    void Combine(const rb2AABB& aabb1, const rb2AABB& aabb2);
    bool Contains(const rb2AABB& aabb) const;

    rb2Vec2 lowerBound;
    rb2Vec2 upperBound;
};

inline rb2Vec2 operator+(const rb2Vec2& a, const rb2Vec2& b) { return rb2Vec2(a.x + b.x, a.y + b.y); }
inline rb2Vec2 operator-(const rb2Vec2& a, const rb2Vec2& b) { return rb2Vec2(a.x - b.x, a.y - b.y); }
inline rb2Vec2 operator*(float s, const rb2Vec2& a) { return rb2Vec2(s * a.x, s * a.y); }
inline bool operator==(const rb2Vec2& a, const rb2Vec2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const rb2Vec2& a, const rb2Vec2& b) { return a.x != b.x || a.y != b.y; }
inline rb2Vec3 operator+(const rb2Vec3& a, const rb2Vec3& b) { return rb2Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline rb2Vec3 operator-(const rb2Vec3& a, const rb2Vec3& b) { return rb2Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline rb2Vec3 operator*(float s, const rb2Vec3& a) { return rb2Vec3(s * a.x, s * a.y, s * a.z); }

inline float rb2Dot(const rb2Vec2& a, const rb2Vec2& b) { return a.x * b.x + a.y * b.y; }
inline float rb2Cross(const rb2Vec2& a, const rb2Vec2& b) { return a.x * b.y - a.y * b.x; }
inline rb2Vec2 rb2Cross(const rb2Vec2& a, float s) { return rb2Vec2(s * a.y, -s * a.x); }
inline rb2Vec2 rb2Cross(float s, const rb2Vec2& a) { return rb2Vec2(-s * a.y, s * a.x); }
inline float rb2Dot(const rb2Vec3& a, const rb2Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline rb2Vec3 rb2Cross(const rb2Vec3& a, const rb2Vec3& b)
{
    return rb2Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float rb2Distance(const rb2Vec2& a, const rb2Vec2& b) { return (a - b).Length(); }
inline float rb2DistanceSquared(const rb2Vec2& a, const rb2Vec2& b) { return (a - b).LengthSquared(); }

inline float rb2Abs(float a) { return a > 0.0f ? a : -a; }
inline rb2Vec2 rb2Abs(const rb2Vec2& a) { return rb2Vec2(rb2Abs(a.x), rb2Abs(a.y)); }
inline float rb2Min(float a, float b) { return a < b ? a : b; }
inline float rb2Max(float a, float b) { return a > b ? a : b; }
inline rb2Vec2 rb2Min(const rb2Vec2& a, const rb2Vec2& b) { return rb2Vec2(rb2Min(a.x, b.x), rb2Min(a.y, b.y)); }
inline rb2Vec2 rb2Max(const rb2Vec2& a, const rb2Vec2& b) { return rb2Vec2(rb2Max(a.x, b.x), rb2Max(a.y, b.y)); }
inline float rb2Clamp(float a, float low, float high) { return rb2Max(low, rb2Min(a, high)); }

// Matrix times vector, and transposed matrix times vector.
inline rb2Vec2 rb2Mul(const rb2Mat22& A, const rb2Vec2& v) { return rb2Vec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y); }
inline rb2Vec2 rb2MulT(const rb2Mat22& A, const rb2Vec2& v) { return rb2Vec2(rb2Dot(v, A.ex), rb2Dot(v, A.ey)); }
inline rb2Vec3 rb2Mul(const rb2Mat33& A, const rb2Vec3& v) { return v.x * A.ex + v.y * A.ey + v.z * A.ez; }
inline rb2Vec2 rb2Mul22(const rb2Mat33& A, const rb2Vec2& v) { return rb2Vec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y); }

// Rotations: q * r, qT * r, and rotating a vector.
inline rb2Rot rb2Mul(const rb2Rot& q, const rb2Rot& r)
{
    rb2Rot qr;
    qr.s = q.s * r.c + q.c * r.s;
    qr.c = q.c * r.c - q.s * r.s;
    return qr;
}
inline rb2Rot rb2MulT(const rb2Rot& q, const rb2Rot& r)
{
    rb2Rot qr;
    qr.s = q.c * r.s - q.s * r.c;
    qr.c = q.c * r.c + q.s * r.s;
    return qr;
}
inline rb2Vec2 rb2Mul(const rb2Rot& q, const rb2Vec2& v) { return rb2Vec2(q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y); }
inline rb2Vec2 rb2MulT(const rb2Rot& q, const rb2Vec2& v) { return rb2Vec2(q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y); }

// Transforms: q * v + p, and its inverse qT * (v - p).
inline rb2Vec2 rb2Mul(const rb2Transform& T, const rb2Vec2& v)
{
    return rb2Vec2((T.q.c * v.x - T.q.s * v.y) + T.p.x, (T.q.s * v.x + T.q.c * v.y) + T.p.y);
}
inline rb2Vec2 rb2MulT(const rb2Transform& T, const rb2Vec2& v)
{
    float px = v.x - T.p.x;
    float py = v.y - T.p.y;
    return rb2Vec2(T.q.c * px + T.q.s * py, -T.q.s * px + T.q.c * py);
}
inline rb2Transform rb2Mul(const rb2Transform& A, const rb2Transform& B)
{
    return rb2Transform(rb2Mul(A.q, B.p) + A.p, rb2Mul(A.q, B.q));
}
inline rb2Transform rb2MulT(const rb2Transform& A, const rb2Transform& B)
{
    return rb2Transform(rb2MulT(A.q, B.p - A.p), rb2MulT(A.q, B.q));
}

inline bool rb2TestOverlap(const rb2AABB& a, const rb2AABB& b)
{
    if (b.lowerBound.x - a.upperBound.x > 0.0f || b.lowerBound.y - a.upperBound.y > 0.0f)
        return false;
    if (a.lowerBound.x - b.upperBound.x > 0.0f || a.lowerBound.y - b.upperBound.y > 0.0f)
        return false;
    return true;
}
