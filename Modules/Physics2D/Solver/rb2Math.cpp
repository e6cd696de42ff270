/*
 * Implements the closed-form matrix solves, the sweep interpolation and the box operations behind
 * the solver's value types. The matrix methods share one pattern: compute the determinant, invert
 * it only if it is not zero, then scale the cofactors by it, so a zero determinant turns the
 * result into zeros instead of dividing. A sweep tracks the centre of mass, and GetTransform
 * converts that back to the body origin. Nothing here keeps state outside the objects passed in.
 */
#include "Modules/Physics2D/Solver/rb2Math.h"

void rb2SinCos(float angle, float* s, float* c)
{
    *s = std::sin(angle);
    *c = std::cos(angle);
}

rb2Mat22 rb2Mat22::GetInverse() const
{
    // Here b and c are the off-diagonal terms of the first and second row. Columns (2, 0) and (0,
    // 4) give det 8, and the inverse has 0.5 and 0.25 on its diagonal.
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    float det = a * d - b * c;
    if (det != 0.0f)
        det = 1.0f / det;
    rb2Mat22 B;
    B.ex.x = det * d;
    B.ey.x = -det * b;
    B.ex.y = -det * c;
    B.ey.y = det * a;
    return B;
}

rb2Vec2 rb2Mat22::Solve(const rb2Vec2& b) const
{
    float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
    float det = a11 * a22 - a12 * a21;
    if (det != 0.0f)
        det = 1.0f / det;
    return rb2Vec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
}

rb2Vec3 rb2Mat33::Solve33(const rb2Vec3& b) const
{
    float det = rb2Dot(ex, rb2Cross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;
    return rb2Vec3(det * rb2Dot(b, rb2Cross(ey, ez)), det * rb2Dot(ex, rb2Cross(b, ez)), det * rb2Dot(ex, rb2Cross(ey, b)));
}

rb2Vec2 rb2Mat33::Solve22(const rb2Vec2& b) const
{
    float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
    float det = a11 * a22 - a12 * a21;
    if (det != 0.0f)
        det = 1.0f / det;
    return rb2Vec2(det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x));
}

void rb2Mat33::GetInverse22(rb2Mat33* out) const
{
    // The four inputs are copied before the first write, so out may be this same matrix.
    float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    float det = a * d - b * c;
    if (det != 0.0f)
        det = 1.0f / det;
    out->ex.x = det * d;
    out->ey.x = -det * b;
    out->ex.z = 0.0f;
    out->ex.y = -det * c;
    out->ey.y = det * a;
    out->ey.z = 0.0f;
    out->ez.x = 0.0f;
    out->ez.y = 0.0f;
    out->ez.z = 0.0f;
}

void rb2Mat33::GetSymInverse33(rb2Mat33* out) const
{
    float det = rb2Dot(ex, rb2Cross(ey, ez));
    if (det != 0.0f)
        det = 1.0f / det;

    // Only the upper triangle is read; the lower half of the result is mirrored from it.
    float a11 = ex.x, a12 = ey.x, a13 = ez.x;
    float a22 = ey.y, a23 = ez.y;
    float a33 = ez.z;

    out->ex.x = det * (a22 * a33 - a23 * a23);
    out->ex.y = det * (a13 * a23 - a12 * a33);
    out->ex.z = det * (a12 * a23 - a13 * a22);

    out->ey.x = out->ex.y;
    out->ey.y = det * (a11 * a33 - a13 * a13);
    out->ey.z = det * (a13 * a12 - a11 * a23);

    out->ez.x = out->ex.z;
    out->ez.y = out->ey.z;
    out->ez.z = det * (a11 * a22 - a12 * a12);
}

void rb2Sweep::GetTransform(rb2Transform* xf, float beta) const
{
    xf->p = (1.0f - beta) * c0 + beta * c;
    float angle = (1.0f - beta) * a0 + beta * a;
    xf->q.Set(angle);
    // Needs the rotation set above: p still holds the centre of mass, and the rotated local centre
    // leads back to the origin.
    xf->p -= rb2Mul(xf->q, localCenter);
}

void rb2Sweep::Advance(float alpha)
{
    // Rescales alpha to the part of the step still ahead, so alpha0 must be below 1. From 0.2 to
    // 0.6, beta is 0.4 / 0.8 = 0.5.
    float beta = (alpha - alpha0) / (1.0f - alpha0);
    c0 += beta * (c - c0);
    a0 += beta * (a - a0);
    alpha0 = alpha;
}

void rb2Sweep::Normalize()
{
    // Rounding down handles negative angles too: a0 = -1 gives d = -2pi and becomes about 5.28.
    // The difference a - a0, the turn itself, is kept.
    float d = 6.2831855f * std::floor(a0 * 0.15915494f);
    a0 -= d;
    a -= d;
}

bool rb2AABB::IsValid() const
{
    rb2Vec2 d = upperBound - lowerBound;
    return d.x >= 0.0f && d.y >= 0.0f && lowerBound.IsValid() && upperBound.IsValid();
}

rb2Vec2 rb2AABB::GetCenter() const
{
    return 0.5f * (lowerBound + upperBound);
}

rb2Vec2 rb2AABB::GetExtents() const
{
    return 0.5f * (upperBound - lowerBound);
}

float rb2AABB::GetPerimeter() const
{
    float wx = upperBound.x - lowerBound.x;
    float wy = upperBound.y - lowerBound.y;
    return 2.0f * (wx + wy);
}

void rb2AABB::Combine(const rb2AABB& aabb)
{
    lowerBound = rb2Min(lowerBound, aabb.lowerBound);
    upperBound = rb2Max(upperBound, aabb.upperBound);
}

void rb2AABB::Combine(const rb2AABB& aabb1, const rb2AABB& aabb2)
{
    lowerBound = rb2Min(aabb1.lowerBound, aabb2.lowerBound);
    upperBound = rb2Max(aabb1.upperBound, aabb2.upperBound);
}

bool rb2AABB::Contains(const rb2AABB& aabb) const
{
    return lowerBound.x <= aabb.lowerBound.x && lowerBound.y <= aabb.lowerBound.y &&
           aabb.upperBound.x <= upperBound.x && aabb.upperBound.y <= upperBound.y;
}
