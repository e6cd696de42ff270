// A sphere as a centre and a radius.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

// Plain value type (16 bytes: centre, then radius).
struct Sphere
{
    Vector3f center;
    float radius;

    Sphere() = default;
    constexpr Sphere(const Vector3f& c, float r) : center(c), radius(r) {}
};

static_assert(sizeof(Sphere) == 16, "Sphere is a centre and a radius");
