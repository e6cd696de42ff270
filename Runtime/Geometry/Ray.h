// A ray as an origin and a direction (not necessarily of unit length).
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

// Plain value type (24 bytes: origin, then direction).
struct Ray
{
    Vector3f origin;
    Vector3f direction;

    Ray() = default;
    constexpr Ray(const Vector3f& o, const Vector3f& d) : origin(o), direction(d) {}

    Vector3f GetPoint(float t) const { return origin + direction * t; }
};

static_assert(sizeof(Ray) == 24, "Ray is an origin and a direction");
