// The 3×3 conversions that carry a module's vectors between the space the
// module works in and the system's simulation space, the speed-range mapping
// of the by-speed modules, and the four-lane range widening of the bounds.
#pragma once

#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <algorithm>
#include <utility>

// The upper-left 3×3 of a 4×4 matrix.
inline Matrix3x3f UpperLeft3x3(const Matrix4x4f& m)
{
    Matrix3x3f r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r.Get(row, c) = m.Get(row, c);
    return r;
}

// The matrix M a velocity or force module applies to its vector v
// (M·v = v.x·column0 + v.y·column1 + v.z·column2).
inline Matrix3x3f ModuleToSimulationMatrix(bool systemInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld,
                                           const Matrix4x4f& worldToLocal, const Vector3f& particleScale)
{
    Matrix3x3f m;
    m.SetIdentity();
    if (systemInWorld && !moduleInWorld)
        return UpperLeft3x3(localToWorld);
    if (!systemInWorld && moduleInWorld)
    {
        m = UpperLeft3x3(worldToLocal);
        const float s[3] = {particleScale.x, particleScale.y, particleScale.z};
        for (int c = 0; c < 3; ++c)
            m.SetColumn(c, m.GetColumn(c) * s[c]);
        return m;
    }
    if (systemInWorld && moduleInWorld)
    {
        m.Get(0, 0) = particleScale.x;
        m.Get(1, 1) = particleScale.y;
        m.Get(2, 2) = particleScale.z;
    }
    return m;
}

// The pair that expresses a simulation-space velocity in the module's space
// and takes it back; no scale. converted is false (both identity) when the
// two spaces are the same.
struct SimulationModuleMatrices
{
    Matrix3x3f toModule;
    Matrix3x3f toSimulation;
    bool converted;
};

inline SimulationModuleMatrices SimulationToModuleMatrices(bool systemInWorld, bool moduleInWorld,
                                                           const Matrix4x4f& localToWorld,
                                                           const Matrix4x4f& worldToLocal)
{
    SimulationModuleMatrices r;
    r.toModule.SetIdentity();
    r.toSimulation.SetIdentity();
    r.converted = systemInWorld != moduleInWorld;
    if (systemInWorld && !moduleInWorld)
    {
        r.toModule = UpperLeft3x3(worldToLocal);
        r.toSimulation = UpperLeft3x3(localToWorld);
    }
    else if (!systemInWorld && moduleInWorld)
    {
        r.toModule = UpperLeft3x3(localToWorld);
        r.toSimulation = UpperLeft3x3(worldToLocal);
    }
    return r;
}

// (scale, offset) with speed·scale + offset 0 at range.x and 1 at range.y.
inline std::pair<float, float> SpeedRangeToScaleOffset(const Vector2f& range)
{
    const float scale = 1.0f / (range.y - range.x);
    return {scale, -range.x * scale};
}

// Widens (min, max) to hold the four values.
inline void ExpandRange4(std::pair<float, float>& range, const float values[4])
{
    range.first = std::min({range.first, values[0], values[1], values[2], values[3]});
    range.second = std::max({range.second, values[0], values[1], values[2], values[3]});
}

// What the motion modules read of their system's space: whether it simulates
// in world space, its matrices and its scale for the current scaling mode.
struct ParticleSimulationSpace
{
    bool systemInWorld = false;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    Vector3f particleScale = Vector3f(1.0f, 1.0f, 1.0f);
};
