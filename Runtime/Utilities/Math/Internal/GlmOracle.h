// Test-only conversions between the engine's math types and glm, the
// independent reference the math tests compare against.
#pragma once

#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace oracle
{
// Both store column-major: glm's m[c][r] is element (r, c).
inline glm::mat4 ToGlm(const Matrix4x4f& m)
{
    glm::mat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            g[c][r] = m.Get(r, c);
    return g;
}

inline glm::mat3 ToGlm(const Matrix3x3f& m)
{
    glm::mat3 g;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            g[c][r] = m.Get(r, c);
    return g;
}

inline glm::vec3 ToGlm(const Vector3f& v)
{
    return glm::vec3(v.x, v.y, v.z);
}

// glm's constructor takes w first.
inline glm::quat ToGlm(const Quaternionf& q)
{
    return glm::quat(q.w, q.x, q.y, q.z);
}

inline Quaternionf FromGlm(const glm::quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

inline float MaxDifference(const Matrix4x4f& a, const glm::mat4& b)
{
    float d = 0.0f;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            d = std::fmax(d, std::fabs(a.Get(r, c) - b[c][r]));
    return d;
}

inline float MaxDifference(const Matrix3x3f& a, const glm::mat3& b)
{
    float d = 0.0f;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            d = std::fmax(d, std::fabs(a.Get(r, c) - b[c][r]));
    return d;
}

// The largest element difference relative to the larger magnitude (at least 1).
inline float MaxRelativeDifference(const Matrix4x4f& a, const glm::mat4& b)
{
    float d = 0.0f;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float scale = std::fmax(1.0f, std::fmax(std::fabs(a.Get(r, c)), std::fabs(b[c][r])));
            d = std::fmax(d, std::fabs(a.Get(r, c) - b[c][r]) / scale);
        }
    return d;
}

// The same rotation: q and -q are equal.
inline float RotationDifference(const Quaternionf& a, const glm::quat& b)
{
    float same = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w);
    float flipped = std::fabs(a.x + b.x) + std::fabs(a.y + b.y) + std::fabs(a.z + b.z) + std::fabs(a.w + b.w);
    return std::fmin(same, flipped);
}
}
