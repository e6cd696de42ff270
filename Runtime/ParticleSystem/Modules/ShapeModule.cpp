/*
 * Gives the shape settings their defaults and brings loaded or edited values back into the ranges
 * that emission relies on. The constructor goes through Reset, so a new module and a reset one
 * share the same settings, while the object references are set by the constructor alone.
 * CheckConsistency belongs after values change and before Emit, which uses them without checking
 * the ranges again.
 */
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
    // With speed 1 the arc loop makes one turn, and the radius loop moves one distance unit, per
    // unit of dt.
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
    // NaN fails the comparison below and would pass through unchanged, so it is caught first: a
    // NaN radius becomes 1, while -3 becomes 0.01.
    if (!std::isfinite(v))
        return fallback;
    return v <= lo ? lo : v;
}
} // namespace

void ShapeModule::CheckConsistency()
{
    // Legacy shell types lie inside this range and stay as they are; Emit ignores them.
    type = std::clamp(type, 0, static_cast<int32_t>(kShapeDonut));
    placementMode = std::clamp(placementMode, 0, 2);
    angle = ClampOrDefault(angle, 0.0f, 90.0f, 25.0f);
    // The positive minimum also keeps the edge's loop modes from dividing by zero. The mode itself
    // is not limited, since the sampler treats values other than 1 to 3 as Random.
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

