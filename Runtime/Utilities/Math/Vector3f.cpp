/*
 * Implements the longer direction helpers: interpolation, basis building and overflow-proof
 * normalisation. Slerp rotates one input towards the other with a Matrix3x3f and sets the length
 * separately. Both it and OrthoNormalize fall back on OrthoNormalVectorFast when their two vectors
 * span no plane, while NormalizeRobust uses none of the others.
 */
#include "Runtime/Utilities/Math/Vector3f.h"

#include "Runtime/Utilities/Math/Matrix3x3f.h"

#include <cmath>

Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    float la = Magnitude(a);
    float lb = Magnitude(b);
    if (la < 0.00001f || lb < 0.00001f)
        return Lerp(a, b, t);

    float cs = Dot(a, b) / (la * lb);
    // Near-parallel inputs leave a cross product too short to give a reliable axis, and rounding
    // could push cs above 1, where acos returns NaN.
    if (cs > 0.99999f)
        return Lerp(a, b, t);

    float length = (1.0f - t) * la + t * lb;
    Matrix3x3f rotation;
    if (cs < -0.99999f)
    {
        // Opposite directions span no plane: turn about any perpendicular.
        Vector3f unitA = a / la;
        rotation.SetAxisAngle(OrthoNormalVectorFast(unitA), t * kPI);
        return rotation.MultiplyVector3(a) * (length / la);
    }
    // For a = (2, 0, 0), b = (0, 5, 0) and t = 1/3 the axis is +z, the angle 30 degrees and the
    // length 3.
    rotation.SetAxisAngle(Normalize(Cross(a, b)), t * std::acos(cs));
    return rotation.MultiplyVector3(a / la) * length;
}

void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    float la = Magnitude(a);
    if (la > 0.00001f)
        a /= la;
    else
        a = Vector3f(1.0f, 0.0f, 0.0f);

    // Removing the projection relies on a already being a unit vector: with a = (1, 0, 0), b = (1,
    // 2, 0) becomes (0, 2, 0).
    b -= a * Dot(a, b);
    float lb = Magnitude(b);
    if (lb < 0.00001f)
        b = OrthoNormalVectorFast(a);
    else
        b /= lb;
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    if (std::fabs(n.z) > 0.70710677f)
    {
        // Perpendicular in the y-z plane, well conditioned since z dominates.
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    // For a unit n, x and y hold at least about half the squared length here, so the root stays
    // well away from 0.
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength, float epsilon)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= epsilon ? 0.0f : v[i];

    // Dividing by the largest magnitude first keeps the squares away from
    // overflow and underflow.
    int pivot = 0;
    if (std::fabs(c[1]) > std::fabs(c[0]))
        pivot = 1;
    if (std::fabs(c[2]) > std::fabs(c[pivot]))
        pivot = 2;
    float m = std::fabs(c[pivot]);
    if (m == 0.0f)
    {
        invLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int i1 = (pivot + 1) % 3;
    int i2 = (pivot + 2) % 3;
    float p = c[i1] / m;
    float q = c[i2] / m;
    // (0, -4, 3) has pivot 1 and m = 4, so p = 0.75, q = 0 and k = 0.8; the result is (0, -0.8,
    // 0.6) with invLength 0.8 / 4 = 0.2.
    float k = static_cast<float>(1.0 / std::sqrt(1.0 + static_cast<double>(p) * p + static_cast<double>(q) * q));

    Vector3f result;
    result[pivot] = c[pivot] < 0.0f ? -k : k;
    result[i1] = p * k;
    result[i2] = q * k;
    invLength = k / m;
    return result;
}
