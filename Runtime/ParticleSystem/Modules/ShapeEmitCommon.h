// Pieces every emission shape shares: the four-lane draws and the finishing
// step (direction blending, the shape matrix, alignment and rotation axes).
#pragma once

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>

namespace ShapeEmit
{
constexpr float kTwoPi = 6.2831853071795864f;

// One draw of the four lanes: the raw values and as uniform numbers in 0..1,
// both ends included.
struct LaneDraw
{
    float u[4];
    uint32_t raw[4];
    void Next(Rand4& random)
    {
        random.Get(raw);
        for (int i = 0; i < 4; ++i)
            u[i] = static_cast<float>(raw[i] & 0x7FFFFFU) / 8388607.0f;
    }
};

inline Vector3f NormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float lengthSq = Dot(v, v);
    return lengthSq > 1e-30f ? v / std::sqrt(lengthSq) : fallback;
}

// A random unit vector from two uniform numbers.
inline Vector3f RandomUnit(float u1, float u2)
{
    const float z = 1.0f - 2.0f * u1;
    const float psi = kTwoPi * (1.0f - u2);
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(s * std::cos(psi), s * std::sin(psi), z);
}

// The shape matrix and the emitter basis of one emission call.
struct Frame
{
    Matrix4x4f shape;
    Vector3f b0, b1, b2;
    float randomDirection;
    float sphericalDirection;
    float randomPosition;
    bool alignRotation;
    bool writeAxes;

    Frame(const ShapeModule& module, const ParticleSystemParticles& ps, const Matrix4x4f& frame,
          const Vector3f& shapeScale, float finishRandom, bool assignAxes)
    {
        const float degToRad = 0.017453292f;
        shape.SetTRS(module.m_Position, EulerToQuaternion(module.m_Rotation * degToRad),
                     Vector3f(module.m_Scale.x * shapeScale.x, module.m_Scale.y * shapeScale.y,
                              module.m_Scale.z * shapeScale.z));
        b0 = frame.GetAxisX();
        b1 = frame.GetAxisY();
        b2 = frame.GetAxisZ();
        randomDirection = finishRandom;
        sphericalDirection = module.sphericalDirectionAmount;
        randomPosition = module.randomPositionAmount;
        alignRotation = ps.has3DRotation && module.alignToDirection;
        writeAxes = assignAxes && ps.hasRotationAxis;
    }
};

// Finishes one group of four: all lanes draw, the first `lanes` are written
// to the particles from q.
inline void FinishGroup(const Frame& f, Rand4& random, ParticleSystemParticles& ps, size_t q, size_t lanes,
                        Vector3f p[4], Vector3f d[4])
{
    for (int i = 0; i < 4; ++i)
        d[i] = NormalizedOr(d[i], Vector3f(0.0f, 0.0f, 1.0f));
    if (f.randomDirection > 0.0f)
    {
        LaneDraw u1, u2;
        u1.Next(random);
        u2.Next(random);
        for (int i = 0; i < 4; ++i)
            d[i] = d[i] + (RandomUnit(u1.u[i], u2.u[i]) - d[i]) * f.randomDirection;
    }
    if (f.sphericalDirection > 0.0f)
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f n = NormalizedOr(p[i], Vector3f(0.0f, 0.0f, 1.0f));
            d[i] = d[i] + (n - d[i]) * f.sphericalDirection;
        }
    if (f.randomPosition > 0.0f)
    {
        LaneDraw u1, u2;
        u1.Next(random);
        u2.Next(random);
        for (int i = 0; i < 4; ++i)
            p[i] = p[i] + RandomUnit(u1.u[i], u2.u[i]) * f.randomPosition;
    }
    for (size_t i = 0; i < lanes; ++i)
    {
        const size_t k = q + i;
        const Vector3f local = f.shape.MultiplyPoint3(p[i]);
        const Vector3f P = f.b0 * local.x + f.b1 * local.y + f.b2 * local.z;
        const Vector3f dl = NormalizedOr(f.shape.MultiplyVector3(d[i]), Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f D = f.b0 * dl.x + f.b1 * dl.y + f.b2 * dl.z;
        ps.position[0][k] += P.x;
        ps.position[1][k] += P.y;
        ps.position[2][k] += P.z;
        ps.velocity[0][k] = D.x;
        ps.velocity[1][k] = D.y;
        ps.velocity[2][k] = D.z;
        const Vector3f& s = d[i];
        if (f.alignRotation)
        {
            const float h = std::sqrt(s.x * s.x + s.z * s.z);
            ps.rotation[0][k] += std::atan2(-s.y, h);
            ps.rotation[1][k] += h * h > 1e-30f ? std::atan2(s.x, -s.z) : (-s.y < 0.0f ? -1.5707964f : 1.5707964f);
        }
        if (f.writeAxes)
        {
            Vector3f axis(-s.y, s.x, 0.0f);
            if (Dot(axis, axis) <= 0.01f)
                axis = Vector3f(-P.y, P.x, 0.0f);
            if (Dot(axis, axis) <= 0.01f)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
            else
                axis = axis / std::sqrt(Dot(axis, axis));
            ps.rotationAxis[0][k] = axis.x;
            ps.rotationAxis[1][k] = axis.y;
            ps.rotationAxis[2][k] = axis.z;
        }
    }
}
} // namespace ShapeEmit
