// A plane as a normal and a distance, facing inwards: the signed distance of
// a point p is n·p + d, and p is inside (in front) when that is >= 0.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

// Plain value type (16 bytes: normal, then distance). Plane arrays are
// contiguous, so that culling code can hand them around as one block.
struct Plane
{
    Vector3f normal;
    float distance;

    Plane() = default;
    constexpr Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    constexpr Plane(float nx, float ny, float nz, float d) : normal(nx, ny, nz), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    bool GetSide(const Vector3f& p) const { return GetDistanceToPoint(p) >= 0.0f; }

    // The plane through p with normal n.
    void SetNormalAndPosition(const Vector3f& n, const Vector3f& p)
    {
        normal = n;
        distance = -Dot(n, p);
    }
    // Divides normal and distance by the normal's length (no check for 0).
    void Normalize()
    {
        const float inverse = 1.0f / Magnitude(normal);
        normal *= inverse;
        distance *= inverse;
    }

    bool operator==(const Plane& p) const { return normal == p.normal && distance == p.distance; }
    bool operator!=(const Plane& p) const { return !(*this == p); }
};

static_assert(sizeof(Plane) == 16, "Plane is a normal and a distance, four packed floats");
