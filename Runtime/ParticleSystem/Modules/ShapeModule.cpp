#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>

void MultiModeParameter::Reset(float v)
{
    value = v;
    mode = 0;
    spread = 0.0f;
    speed.Reset(kMMCScalar, 1.0f);
}

ShapeModule::ShapeModule()
    : m_Mesh(kInstanceIDNone)
    , m_MeshRenderer(kInstanceIDNone)
    , m_SkinnedMeshRenderer(kInstanceIDNone)
    , random(MakeUniformZeroSeededRand4())
{
    Reset();
}

void ShapeModule::Reset()
{
    enabled = true;
    type = kShapeCone;
    radius.Reset(1.0f);
    angle = 25.0f;
    length = 5.0f;
    radiusThickness = 1.0f;
    donutRadius = 0.2f;
    boxThickness = Vector3f(0.0f, 0.0f, 0.0f);
    arc.Reset(360.0f);
    m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    m_Rotation = Vector3f(0.0f, 0.0f, 0.0f);
    m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    placementMode = 0;
    m_MeshMaterialIndex = 0;
    m_MeshNormalOffset = 0.0f;
    randomDirectionAmount = 0.0f;
    sphericalDirectionAmount = 0.0f;
    randomPositionAmount = 0.0f;
    alignToDirection = false;
    m_UseMeshMaterialIndex = false;
    m_UseMeshColors = true;
}

namespace
{
float Unit(float v, float fallback)
{
    return ClampOrDefault(v, 0.0f, 1.0f, fallback);
}
// Not greater than lo gives lo.
float Above(float v, float lo, float fallback)
{
    if (!std::isfinite(v))
        return fallback;
    return v <= lo ? lo : v;
}
} // namespace

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, static_cast<int32_t>(kShapeDonut));
    placementMode = std::clamp(placementMode, 0, 2);
    angle = ClampOrDefault(angle, 0.0f, 90.0f, 25.0f);
    radius.value = Above(radius.value, 0.01f, 1.0f);
    donutRadius = Above(donutRadius, 0.01f, 0.2f);
    radius.spread = Unit(radius.spread, 0.0f);
    arc.spread = Unit(arc.spread, 0.0f);
    radiusThickness = Unit(radiusThickness, 1.0f);
    boxThickness.x = Unit(boxThickness.x, 0.0f);
    boxThickness.y = Unit(boxThickness.y, 0.0f);
    boxThickness.z = Unit(boxThickness.z, 0.0f);
    randomDirectionAmount = Unit(randomDirectionAmount, 0.0f);
    sphericalDirectionAmount = Unit(sphericalDirectionAmount, 0.0f);
    arc.value = ClampOrDefault(arc.value, 0.0f, 360.0f, 360.0f);
    length = Above(length, 0.0f, 5.0f);
    randomPositionAmount = Above(randomPositionAmount, 0.0f, 0.0f);
    m_Scale.x = Above(m_Scale.x, 0.0f, 1.0f);
    m_Scale.y = Above(m_Scale.y, 0.0f, 1.0f);
    m_Scale.z = Above(m_Scale.z, 0.0f, 1.0f);
    // The material index is clamped against the resolved mesh, which the
    // mesh cache of the emission code holds; without one it stays as read.
    RebuildCurve(radius.speed);
    RebuildCurve(arc.speed);
}

namespace
{
constexpr float kShapeTwoPi = 6.2831853071795864f;

// One draw of the four lanes as uniform numbers in 0..1, both ends included.
struct ShapeLaneDraw
{
    float u[4];
    void Next(Rand4& random)
    {
        uint32_t raw[4];
        random.Get(raw);
        for (int i = 0; i < 4; ++i)
            u[i] = static_cast<float>(raw[i] & 0x7FFFFFU) / 8388607.0f;
    }
};

Vector3f ShapeNormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float lengthSq = Dot(v, v);
    return lengthSq > 1e-30f ? v / std::sqrt(lengthSq) : fallback;
}

// A random unit vector from two uniform numbers.
Vector3f ShapeRandomUnit(float u1, float u2)
{
    const float z = 1.0f - 2.0f * u1;
    const float psi = kShapeTwoPi * (1.0f - u2);
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(s * std::cos(psi), s * std::sin(psi), z);
}
} // namespace

void ShapeModule::Emit(ParticleSystemParticles& ps, size_t first, const Matrix4x4f& frame, const Vector3f& shapeScale,
                       size_t batchCount)
{
    const size_t end = ps.count();
    if (first >= end)
        return;
    const bool sphere = type == kShapeSphere || type == kShapeHemisphere;
    if (!sphere && type != kShapeCone)
        return;

    const float degToRad = 0.017453292f;
    Matrix4x4f shape;
    shape.SetTRS(m_Position, EulerToQuaternion(m_Rotation * degToRad),
                 Vector3f(m_Scale.x * shapeScale.x, m_Scale.y * shapeScale.y, m_Scale.z * shapeScale.z));
    const Vector3f b0 = frame.GetAxisX();
    const Vector3f b1 = frame.GetAxisY();
    const Vector3f b2 = frame.GetAxisZ();

    const float R = radius.value;
    const float T = radiusThickness;
    const float A = angle / 360.0f * kShapeTwoPi;
    const float arcRadians = arc.value / 360.0f * kShapeTwoPi;
    const float spreadStep = arcRadians * arc.spread;
    // The cone blends its own random direction; the finishing step gets 0.
    const float coneRandom = type == kShapeCone ? randomDirectionAmount : 0.0f;
    const float finishRandom = type == kShapeCone ? 0.0f : randomDirectionAmount;
    const bool alignRotation = ps.has3DRotation && alignToDirection;

    ShapeLaneDraw draw;
    for (size_t q = first; q < end; q += 4)
    {
        const size_t lanes = std::min<size_t>(4, end - q);
        Vector3f p[4], d[4];
        if (sphere)
        {
            ShapeLaneDraw u1, u2, u3;
            u1.Next(random);
            u2.Next(random);
            u3.Next(random);
            for (int i = 0; i < 4; ++i)
            {
                const float c = 1.0f - 2.0f * u1.u[i];
                const float phi = kShapeTwoPi * (1.0f - u2.u[i]);
                const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
                const float inner = std::max(1.0f - T, 0.01f);
                const float r = std::cbrt(1.0f + (inner - 1.0f) * u3.u[i]);
                p[i] = Vector3f(s * std::cos(phi), s * std::sin(phi), c) * (R * r);
                if (type == kShapeHemisphere)
                    p[i].z = std::abs(p[i].z);
                d[i] = p[i];
            }
        }
        else
        {
            // The arc position: a random place on the arc (snapped to the
            // spread), or the burst's even spacing. The loop modes, whose
            // positions advance with the playback, start at the arc's origin
            // here and take a random place like the first mode.
            float theta[4];
            if (arc.mode == 3)
            {
                const size_t n = std::max<size_t>(batchCount, 1);
                const float N = arc.value == 360.0f ? static_cast<float>(n) : (n == 1 ? 1.0f : static_cast<float>(n - 1));
                for (int i = 0; i < 4; ++i)
                {
                    const float k = static_cast<float>(q - first + static_cast<size_t>(i));
                    theta[i] = arcRadians * k / N;
                    if (spreadStep > 0.0f)
                        theta[i] = spreadStep * std::floor(theta[i] / spreadStep);
                }
            }
            else
            {
                draw.Next(random);
                for (int i = 0; i < 4; ++i)
                {
                    if (spreadStep > 0.0f)
                    {
                        const float n = std::ceil(arcRadians / spreadStep);
                        theta[i] = spreadStep * std::floor(n * (1.0f - draw.u[i]));
                    }
                    else
                        theta[i] = arcRadians * (1.0f - draw.u[i]);
                }
            }
            ShapeLaneDraw u1;
            u1.Next(random);
            ShapeLaneDraw u2, u3;
            if (coneRandom > 0.0f)
            {
                u2.Next(random);
                u3.Next(random);
            }
            const float inner = std::max(1.0f - T, 0.01f);
            for (int i = 0; i < 4; ++i)
            {
                const float r = std::sqrt(1.0f + (inner - 1.0f) * u1.u[i]);
                const float cx = r * std::cos(theta[i]);
                const float cy = r * std::sin(theta[i]);
                p[i] = Vector3f(cx, cy, 0.0f) * R;
                float dx = cx, dy = cy;
                if (coneRandom > 0.0f)
                {
                    const float psi = kShapeTwoPi * (1.0f - u2.u[i]);
                    const float rq = std::sqrt(1.0f + (0.01f - 1.0f) * u3.u[i]);
                    dx = cx + coneRandom * (rq * std::cos(psi) - cx);
                    dy = cy + coneRandom * (rq * std::sin(psi) - cy);
                }
                d[i] = Vector3f(std::sin(A) * dx, std::sin(A) * dy, std::cos(A));
            }
        }

        // The finishing step every shape shares.
        for (int i = 0; i < 4; ++i)
            d[i] = ShapeNormalizedOr(d[i], Vector3f(0.0f, 0.0f, 1.0f));
        if (finishRandom > 0.0f)
        {
            ShapeLaneDraw u1, u2;
            u1.Next(random);
            u2.Next(random);
            for (int i = 0; i < 4; ++i)
                d[i] = d[i] + (ShapeRandomUnit(u1.u[i], u2.u[i]) - d[i]) * finishRandom;
        }
        if (sphericalDirectionAmount > 0.0f)
            for (int i = 0; i < 4; ++i)
            {
                const Vector3f n = ShapeNormalizedOr(p[i], Vector3f(0.0f, 0.0f, 1.0f));
                d[i] = d[i] + (n - d[i]) * sphericalDirectionAmount;
            }
        if (randomPositionAmount > 0.0f)
        {
            ShapeLaneDraw u1, u2;
            u1.Next(random);
            u2.Next(random);
            for (int i = 0; i < 4; ++i)
                p[i] = p[i] + ShapeRandomUnit(u1.u[i], u2.u[i]) * randomPositionAmount;
        }
        for (size_t i = 0; i < lanes; ++i)
        {
            const size_t k = q + i;
            const Vector3f local = shape.MultiplyPoint3(p[i]);
            const Vector3f P = b0 * local.x + b1 * local.y + b2 * local.z;
            const Vector3f dl = ShapeNormalizedOr(shape.MultiplyVector3(d[i]), Vector3f(0.0f, 0.0f, 1.0f));
            const Vector3f D = b0 * dl.x + b1 * dl.y + b2 * dl.z;
            ps.position[0][k] += P.x;
            ps.position[1][k] += P.y;
            ps.position[2][k] += P.z;
            ps.velocity[0][k] = D.x;
            ps.velocity[1][k] = D.y;
            ps.velocity[2][k] = D.z;
            if (alignRotation)
            {
                const Vector3f& s = d[i];
                const float h = std::sqrt(s.x * s.x + s.z * s.z);
                ps.rotation[0][k] += std::atan2(-s.y, h);
                ps.rotation[1][k] += h * h > 1e-30f ? std::atan2(s.x, -s.z) : (-s.y < 0.0f ? -1.5707964f : 1.5707964f);
            }
        }
    }
}
